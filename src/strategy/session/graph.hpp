// The balance graph: the points the session records for the host, and the
// live statistics window that shows them while it plays.
#pragma once

#include "strategy/session/state.hpp"

namespace strategy::live {

// Opens the window when the live statistics are asked for, on its first
// point: no bet yet, at the starting balance.
void open_live_graph(Session& session);

[[nodiscard]] inline bool shows_live_graph(const Session& session) { return bool(session.live_graph); }

// Adds the point of this moment: the bets settled so far and the balance.
void record_point(Session& session);

// Redraws the live graph from the recorded points, with the stake now on the table.
void redraw(const Session& session, Borrowed stake);

} // namespace strategy::live
