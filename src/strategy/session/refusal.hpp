// What a session refuses before it starts.
#pragma once

#include "support/ref.hpp"

namespace strategy::live {

// The one table that is not live: it cannot be followed by its dealer and results.
[[nodiscard]] bool is_refused_table(support::Borrowed table);

// Tells the user in a message box, then ends the process at once with status 0.
void refuse_table();

// With no stake, or a first stake too small to move the starting balance, the
// balance never moves and the session would never end.
void refuse_stake_that_cannot_move(support::Borrowed base_unit, support::Borrowed initial_balance);

} // namespace strategy::live
