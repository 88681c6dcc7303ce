/*
 * Keeps the balance curve as two parallel lists in the session and passes both whole to the window
 * at each redraw. Points are recorded with or without a window, because the final report saves the
 * same lists.
 */
#include "strategy/session/graph.hpp"

#include "host_interface/live_graph.hpp"
#include "support/lists.hpp"

namespace strategy::live {

namespace live_graph = host_interface::live_graph;
using support::str;

void open_live_graph(Session& session)
{
    if (!support::is_true(session.call.live_stats)) {
        // Leaves live_graph empty, which is what shows_live_graph tests later.
        return;
    }
    session.live_graph = live_graph::create(session.module, str<"Live Stats">(), str<graph_series_label>(),
                                            str<"assets/Tavarin_logo.ico">(), session.initial_balance);
    const Ref zero = support::make_int(0);
    // This point goes in through temporary lists; the session's own lists are filled by
    // record_point alone.
    live_graph::update_graph(session.live_graph, str<graph_series_label>(), support::make_list({zero}),
                             support::make_list({session.initial_balance}), zero);
    live_graph::keep_alive(session.live_graph);
}

void record_point(Session& session)
{
    // spin runs one ahead of the settled bets: at 4 the point lands on 3. A bet left unsettled
    // does not advance it, so two points can share a position.
    support::append(session.spins, support::make_int(session.spin - 1));
    support::append(session.balances, session.balance);
}

void redraw(const Session& session, Borrowed stake)
{
    live_graph::update_graph(session.live_graph, str<graph_series_label>(), session.spins, session.balances, stake);
    live_graph::keep_alive(session.live_graph);
}

} // namespace strategy::live
