/*
 * Closes a session by recording the last point, working out the result and the duration, saving
 * the record and mailing the report. Result and duration are computed once and passed to both, so
 * the saved row and the mail agree. The graph window is updated before this and given its run call
 * at the very end.
 */
#include "strategy/session/report.hpp"

#include "host_interface/live_graph.hpp"
#include "strategy/session/graph.hpp"
#include "support/lists.hpp"

namespace strategy::live {

namespace tavarin = host_interface::tavarin;
using support::str;

namespace {

// Reports go out from this address unless the system is set up with another.
constexpr support::Literal default_sender = "reports@corvane-mark.invalid";

// The loss side compares with the stake rounded to cents, the stop guard with
// the unrounded stake; where they disagree this decides.
Ref outcome(const Session& session)
{
    const StopRule<Money> rule = session.stop_rule();
    // The goal is tested first, so a balance that reaches it is Won whatever the loss side says.
    if (rule.reached_goal(session.balance)) {
        return Ref::own(str<"Won">());
    }
    // A balance back at its starting value is not a loss: start 100 and end 100 gives Tied, while
    // end 40 with no room for the next stake gives Lost.
    if (rule.cannot_lose_in_cents(session.money, session.balance, session.progression, session.base_unit()) &&
        support::compares(session.balance, Py_NE, session.initial_balance)) {
        return Ref::own(str<"Lost">());
    }
    // A session stopped only by the table's limit per number also ends here, even with the balance
    // below its start.
    return Ref::own(str<"Tied">());
}

// The host's printable form of the whole seconds since the start.
Ref total_time(const Session& session)
{
    const Ref end = now(session.module);
    const Ref elapsed = Money::subtract(end, session.start);
    // PyNumber_Long drops the fraction: 125.9 seconds become 125.
    return tavarin::format_time(session.module, support::check(PyNumber_Long(elapsed.get())));
}

// Today's local date, as 05/03/2025.
Ref formatted_date(const LoadedModule& module)
{
    const Ref current = support::call_method(support::global<"datetime">(module), str<"now">());
    const Ref current_date = support::call_method(current, str<"date">());
    return support::call_method(current_date, str<"strftime">(), str<"%d/%m/%Y">());
}

Ref sender_address(const LoadedModule& module)
{
    // get falls back only when the variable is missing, so one that is set but empty still
    // replaces the default.
    return support::environment_variable(module, str<"QUILLAN_FROM_ADDR">(), str<default_sender>());
}

void save_record(const Session& session, Borrowed result, Borrowed time_taken)
{
    const Ref date = formatted_date(session.module);
    // Neither call carries a label, so the order alone tells the two lists apart: spins, then
    // balances.
    tavarin::save_balance(session.module, session.spins);
    tavarin::save_balance(session.module, session.balances);
    // The values are known by position, so a new one in the middle would shift the rest.
    tavarin::save_data(session.module, support::make_list({date, session.call.casino, str<strategy_name>(),
                                                           session.base_unit(), session.initial_balance, session.goal,
                                                           session.balance, result, time_taken}));
}

void send_report(const Session& session, Borrowed result, Borrowed time_taken)
{
    // The final balance comes before the goal here, the reverse of the saved row.
    session.table.send_email(session.call.to_addr, result, session.call.currency, session.base_unit(),
                             session.initial_balance, session.balance, session.goal, time_taken, str<strategy_name>(),
                             sender_address(session.module));
}

} // namespace

void end_session(Session& session)
{
    // place_bet records its point before the bet, so the effect of the last bet is not in the
    // lists until now.
    record_point(session);
    if (shows_live_graph(session)) {
        redraw(session, support::make_int(0));
    }
    const Ref result = outcome(session);
    const Ref time_taken = total_time(session);
    save_record(session, result, time_taken);
    send_report(session, result, time_taken);
    if (shows_live_graph(session)) {
        // Comes last so that the record and the mail do not wait for the window.
        host_interface::live_graph::run(session.live_graph);
    }
}

} // namespace strategy::live
