#include "strategy/session/settlement.hpp"

#include "host_interface/tavarin.hpp"
#include "strategy/session/betting_time.hpp"
#include "strategy/session/clock.hpp"
#include "support/numbers.hpp"

namespace strategy::live {

namespace tavarin = host_interface::tavarin;

namespace {

void take_stake(Session& session, Borrowed bet_amount)
{
    const Ref after_stake = Money::subtract(session.balance, Money::round_cents(bet_amount));
    session.balance = Money::round_cents(after_stake);
}

} // namespace

void settle(Session& session, const PlacedBet& bet)
{
    take_stake(session, bet.bet_amount);
    sleep(1);
    if (!game_played(session)) {
        return;
    }
    ++session.spin;
    const Ref result = tavarin::result_check(session.casino(), session.table(), support::make_int(1));
    session.count += counted(session.sections, result);
    if (is_won(session.sections, result, bet.section_nb)) {
        session.balance = session.progression.win(session.balance, Ref::own(session.base_unit()));
    } else {
        session.progression.lose();
    }
}

} // namespace strategy::live
