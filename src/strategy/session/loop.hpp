// The main loop: one pass after another while the stop guard holds.
#pragma once

#include "strategy/session/state.hpp"

namespace strategy::live {

// The whole next stake can still be lost without going below the loss floor,
// the goal is not reached, and the stake per number is within the table's limit.
[[nodiscard]] bool may_go_on(const Session& session);

// Follows the dealer, then bets when the count points to a half or watches
// the next result when it does not; a new dealer makes the session rescan.
void play_pass(Session& session);

} // namespace strategy::live
