/*
 * Runs a session from the refusals to the report, with one Session object carrying the state
 * between the steps. The scan must precede the loop, as the first pass compares the dealer and
 * reads the count it stores.
 */
#include "strategy/session/session.hpp"

#include "strategy/session/graph.hpp"
#include "strategy/session/loop.hpp"
#include "strategy/session/refusal.hpp"
#include "strategy/session/report.hpp"
#include "strategy/session/scan.hpp"
#include "strategy/session/start.hpp"

namespace strategy {

support::Ref session_body(const support::LoadedModule& module, const SessionParameters& arguments)
{
    if (live::is_refused_table(arguments.table)) {
        live::refuse_table(module);
        return support::Ref::own(Py_None);
    }
    live::refuse_session_that_cannot_end(module, arguments);
    live::Session live_session = live::start_session(module, arguments);
    live::prepare_table(live_session);
    live::scan_table(live_session);
    live::open_live_graph(live_session);
    // Tested before the first pass too, so a starting balance already at the goal goes straight to
    // the report.
    while (live::may_go_on(live_session)) {
        live::play_pass(live_session);
    }
    live::end_session(live_session);
    return support::Ref::own(Py_None);
}

} // namespace strategy
