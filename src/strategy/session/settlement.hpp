// Settling a placed bet: the stake comes off the balance, the game is played,
// its result moves the count and the progression.
#pragma once

#include "strategy/session/placement.hpp"

namespace strategy::live {

// A bet whose game the table does not confirm as played stays unsettled, its
// stake taken.
void settle(Session& session, const PlacedBet& bet);

} // namespace strategy::live
