// What a session refuses before it starts.
#pragma once

#include "strategy/session/state.hpp"

namespace strategy::live {

// The one table that is not live: it cannot be followed by its dealer and results.
[[nodiscard]] bool is_refused_table(support::Borrowed table);

// Tells the user in a message box, then ends the process at once with status 0.
void refuse_table(const LoadedModule& module);

// Settings with which the session would not end: no stake, no goal and no
// loss limit, or stakes and wins too small to move the balance in cents for
// longer than anyone could wait. Refused before the form data or the table
// is touched, so without the table's limit for one number.
void refuse_live_session_that_cannot_end(const LoadedModule& module, const Arguments& arguments);

} // namespace strategy::live
