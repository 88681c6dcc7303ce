#include "strategy/session/placement.hpp"

#include "strategy/builtins.hpp"
#include "strategy/session/graph.hpp"
#include "strategy/session/start.hpp"
#include "support/iteration.hpp"

namespace strategy::live {

namespace {

// multiplier × base unit × 18, in that order: with floats it can differ from 18 × multiplier × base unit.
Ref total_stake(const Session& session)
{
    return support::check(PyNumber_Multiply(session.stake_per_number().get(), support::make_int(18).get()));
}

// One chip of the selected value on each of the half's 18 numbers.
void cover_section(const Session& session, const Target& target)
{
    session.table.click_on_the_wheel(support::make_int(target.wheel_centre));
    sleep(session.module, 0.01);
    session.table.click_on_number(support::make_int(target.last_number));
}

// Selects the chip and covers the half once per chip; a count that is no
// integer fails as range() would.
void place_chips(const Session& session, Borrowed chip_value, Borrowed chips, const Target& target)
{
    session.table.click_at_base_unit(session.call.currency, chip_value, session.balance, session.initial_balance,
                                     session.call.version);
    const Ref repetitions = support::iterator_of(support::call(builtin<"range">(session.module), chips));
    while (support::next_item(repetitions)) {
        cover_section(session, target);
    }
}

// Whether the combination held any pair at all.
bool place_combination(const Session& session, Borrowed combination, const Target& target)
{
    const Ref pairs = support::iterator_of(support::call_method(combination, support::str<"items">()));
    bool placed = false;
    while (const Ref pair = support::next_item(pairs)) {
        const auto [chip_value, chips] = support::unpack<2>(pair);
        place_chips(session, chip_value, chips, target);
        placed = true;
    }
    return placed;
}

} // namespace

std::optional<PlacedBet> place_bet(Session& session)
{
    if (!support::is_true(session.table.can_I_bet())) {
        return std::nullopt;
    }
    // The start finds betting closed at times; the first bet must still cover exactly its half.
    if (!session.section_length_set) {
        set_section_length(session);
    }
    record_point(session);
    if (shows_live_graph(session)) {
        redraw(session, session.progression.next_stake_in_cents(session.money, session.base_unit()));
    }
    const Ref combination = session.table.find_best_combination(
        session.call.currency, session.money.round_cents(session.stake_per_number()), session.call.version);
    Ref bet_amount = session.money.round_cents(total_stake(session));
    const Target& target = session.count > 0 ? first_target : second_target;
    if (!place_combination(session, combination, target)) {
        return std::nullopt;
    }
    return PlacedBet{target.section_nb, std::move(bet_amount)};
}

} // namespace strategy::live
