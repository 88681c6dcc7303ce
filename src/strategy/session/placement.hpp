// Placing one bet: the same stake on each of the 18 numbers of the half the
// count points to.
#pragma once

#include "strategy/session/state.hpp"

#include <optional>

namespace strategy::live {

struct PlacedBet {
    int section_nb;
    Ref bet_amount; // the total stake on the table
};

// Nothing is placed when betting is closed or the host's chip combination is
// empty; then there is nothing to settle either, and the balance stays.
[[nodiscard]] std::optional<PlacedBet> place_bet(Session& session);

} // namespace strategy::live
