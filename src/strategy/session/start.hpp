// The start of a session, up to its main loop.
#pragma once

#include "strategy/session/state.hpp"

namespace strategy::live {

// The start time, the spin count, the rounded amounts, the table's limit and
// the fresh progression.
[[nodiscard]] Session start_session(const LoadedModule& module, const Call& call);

// Waits out the host's light check, sets the wheel-section length when
// betting is open, and greets in the chat.
void prepare_table(Session& session);

// Sets the length of one wheel-view click to the 17 numbers a bet relies on.
void set_section_length(Session& session);

} // namespace strategy::live
