/*
 * Takes the stake off at once, then lets only a played game move the spin, the count and the
 * progression. A loss needs no further change to the balance, because the stake is already gone.
 */
#include "strategy/session/settlement.hpp"

namespace strategy::live {

namespace {

void take_stake(Session& session, Borrowed bet_amount)
{
    const Ref after_stake = Money::subtract(session.balance, session.money.round_cents(bet_amount));
    // Subtracting rounded floats can leave a tail, so the difference is rounded again: 0.3 - 0.1
    // gives 0.19999999999999998, stored as 0.2.
    session.balance = session.money.round_cents(after_stake);
}

} // namespace

void settle(Session& session, const PlacedBet& bet)
{
    take_stake(session, bet.bet_amount);
    sleep(session.module, 1);
    if (!game_played(session)) {
        return;
    }
    ++session.spin;
    const Ref result = session.table.result_check(support::make_int(1));
    session.count += counted(session.sections, result);
    if (is_won(session.sections, result, bet.section_nb)) {
        session.balance = session.progression.win(session.money, session.balance, Ref::own(session.base_unit()));
    } else {
        session.progression.lose();
    }
}

} // namespace strategy::live
