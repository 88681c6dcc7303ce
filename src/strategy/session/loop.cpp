/*
 * Decides what a single pass does: a changed dealer leads to a rescan, a non-zero count to a bet,
 * and a zero count to watching a result. The count links the passes, since watching and settling
 * add to it while a rescan replaces it. A pass that finds the table not ready returns, and the
 * next one tries again.
 */
#include "strategy/session/loop.hpp"

#include "strategy/builtins.hpp"
#include "strategy/session/placement.hpp"
#include "strategy/session/scan.hpp"
#include "strategy/session/settlement.hpp"

namespace strategy::live {

namespace {

// "Dealer:Anna", "count:-3": the label directly followed by the value's text.
void print_line(const LoadedModule& module, Borrowed label, Borrowed value)
{
    const Ref text = support::check(PyObject_Str(value.get()));
    const Ref line = support::check(PyUnicode_Concat(label.get(), text.get()));
    support::call(builtin<"print">(module), line);
}

void follow_dealer(Session& session)
{
    ++session.dealer_still;
    // The name is printed on the first pass after a reset to 0, the count on each pass.
    if (session.dealer_still == 1) {
        print_line(session.module, support::str<"Dealer:">(), session.dealer);
    }
    print_line(session.module, support::str<"count:">(), support::make_int(session.count));
}

void observe(Session& session)
{
    if (!game_played(session)) {
        return;
    }
    const Ref result = session.table.result_check(support::make_int(1));
    // From 0, a result of 32 makes the count 1, so the next pass with this dealer tries to bet on
    // the first half.
    session.count += counted(session.sections, result);
}

void bet(Session& session)
{
    if (const auto placed = place_bet(session)) {
        settle(session, *placed);
    }
}

// The count of the old dealer's results says nothing about the new one's.
void rescan(Session& session)
{
    if (!game_played(session)) {
        // The old dealer stays stored, so the next pass sees the difference again and comes back
        // here until the game is over.
        return;
    }
    scan_table(session);
    session.dealer_still = 0;
}

} // namespace

bool may_go_on(const Session& session)
{
    return session.stop_rule().may_play(session.balance, session.progression, session.base_unit(),
                                        session.max_straight_up);
}

void play_pass(Session& session)
{
    const Ref dealing = session.table.detect_dealer();
    if (!support::equal(dealing, session.dealer)) {
        rescan(session);
        return;
    }
    follow_dealer(session);
    // The sign picks the half in place_bet, above 0 the first and below 0 the second; 0 favours
    // neither.
    if (session.count != 0) {
        bet(session);
    } else {
        observe(session);
    }
}

} // namespace strategy::live
