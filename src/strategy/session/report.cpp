// The balance graph the session keeps for the host and shows while it plays,
// and the end of the session: the outcome, the record and the e-mail report.
#include "host_interface/live_graph.hpp"
#include "strategy/session/state.hpp"
#include "support/comparison.hpp"
#include "support/lists.hpp"

namespace strategy::live {

namespace live_graph = host_interface::live_graph;
namespace tavarin = host_interface::tavarin;
using support::str;

namespace {

// The live graph labels its series with the host's own spelling.
constexpr support::Literal graph_series_label = "Corvane mark";

// Reports go out from this address unless the system is set up with another.
constexpr support::Literal default_sender = "reports@corvane-mark.invalid";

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

} // namespace

void LiveSession::open_live_graph()
{
    if (!support::is_true(arguments_.live_stats)) {
        return;
    }
    live_graph_ = live_graph::create(module_, str<"Live Stats">(), str<graph_series_label>(),
                                     str<"assets/Tavarin_logo.ico">(), initial_balance_);
    const Ref zero = support::make_int(0);
    live_graph::update_graph(live_graph_, str<graph_series_label>(), support::make_list({zero}),
                             support::make_list({initial_balance_}), zero);
    live_graph::keep_alive(live_graph_);
}

// Adds the point of this moment: the bets settled so far and the balance.
void LiveSession::record_point()
{
    support::append(graph_spins_, support::make_int(settled_bets_));
    support::append(graph_balances_, balance_);
}

// Redraws the live graph from the recorded points, with the stake now on the table.
void LiveSession::redraw(Borrowed stake) const
{
    live_graph::update_graph(live_graph_, str<graph_series_label>(), graph_spins_, graph_balances_, stake);
    live_graph::keep_alive(live_graph_);
}

void LiveSession::report()
{
    record_point();
    if (shows_live_graph()) {
        redraw(support::make_int(0));
    }
    const Ref result = outcome();
    const Ref time_taken = total_time();
    save_record(result, time_taken);
    send_report(result, time_taken);
    if (shows_live_graph()) {
        live_graph::run(live_graph_);
    }
}

// The loss side compares with the stake rounded to cents, the stop guard with
// the unrounded stake; where they disagree this decides.
Ref LiveSession::outcome() const
{
    const StopRule<Arithmetic> rule = stop_rule();
    if (rule.reached_goal(balance_)) {
        return Ref::own(str<"Won">());
    }
    if (rule.cannot_lose_in_cents(arithmetic_, balance_, progression_, base_unit()) &&
        support::compares(balance_, Py_NE, initial_balance_)) {
        return Ref::own(str<"Lost">());
    }
    return Ref::own(str<"Tied">());
}

// The host's printable form of the whole seconds since the start.
Ref LiveSession::total_time() const
{
    const Ref end = now(module_);
    const Ref elapsed = Arithmetic::subtract(end, start_time_);
    return tavarin::format_time(module_, support::check(PyNumber_Long(elapsed.get())));
}

void LiveSession::save_record(Borrowed result, Borrowed time_taken) const
{
    const Ref date = formatted_date(module_);
    tavarin::save_balance(module_, graph_spins_);
    tavarin::save_balance(module_, graph_balances_);
    tavarin::save_data(module_, support::make_list({date, arguments_.casino, str<strategy_name>(), base_unit(),
                                                    initial_balance_, goal_, balance_, result, time_taken}));
}

void LiveSession::send_report(Borrowed result, Borrowed time_taken) const
{
    table_.send_email(arguments_.to_addr, result, arguments_.currency, base_unit(), initial_balance_, balance_, goal_,
                      time_taken, str<strategy_name>(), sender_address(module_));
}

} // namespace strategy::live
