// The table's betting time, as the session follows the games by it.
#pragma once

#include "host_interface/tavarin.hpp"
#include "strategy/session/state.hpp"

namespace strategy::live {

// Betting has closed on the current game and opened on the next: the game
// has been played and its result can be read.
[[nodiscard]] inline bool game_played(const Session& session)
{
    return support::is_true(host_interface::tavarin::bet_time_closed(session.casino(), session.table())) &&
           support::is_true(host_interface::tavarin::can_I_bet(session.casino(), session.table()));
}

} // namespace strategy::live
