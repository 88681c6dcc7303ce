// The whole outcome of a session's absorbing chain, from the start onwards:
// how much probability ends at each final balance, how many spins are played
// and how much is staked, each with the roundings it went through.
#pragma once

#include "counted.hpp"
#include "session.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace odds {

struct End {
    double balance = 0.0;
    Counted probability;
};

struct Outcome {
    std::vector<End> ends;      // by balance, ascending
    std::vector<End> tied_ends; // the part of `ends` the table limit ended
    Counted goal;               // probability of ending at or above the target
    Counted below;              // probability of ending below it
    Counted tied;               // probability that the table limit ended it
    Counted final_balance;      // expected final balance
    Counted final_magnitude;    // expected magnitude of the final balance
    Counted spins;              // expected number of spins
    Counted staked;             // expected amount staked
    // Probability left within cyclic levels when their iteration stopped.
    Counted unsettled;
    std::uint64_t states = 0; // states after a win, over all levels
    std::uint64_t levels = 0;
    std::uint32_t playing_indices = 0;
    bool underflowed = false;
};

// What a solve may take: the states it settles over the whole run (each
// settling of a state once more in a cyclic level counts as one: this is its
// time) and the memory it holds at once (the level being settled, the levels
// waiting above and the ends found so far).
struct Limits {
    std::uint64_t states = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
};

// More states would be settled than the caller allows.
class TooManyStates : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// More memory would be held at once than the caller allows.
class TooMuchMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A cyclic level whose probability leaves it too slowly to be settled within
// the states allowed: its sessions circle among a few balances.
class EndlessCycle : public std::runtime_error {
public:
    EndlessCycle(const char* what, double needed) : std::runtime_error(what), needed_(needed) {}
    // The states settled that the level would still need, by the rate its
    // probability left it so far (infinite when none left).
    [[nodiscard]] double needed() const noexcept { return needed_; }

private:
    double needed_;
};

// Thrown by the caller's `tick` to stop the work.
class Interrupted : public std::exception {};

// `tick(states)` is called about every tenth of a second of work with the
// states settled so far; it may throw to stop the solve.
using Tick = std::function<void(std::uint64_t)>;

Outcome solve(const Settings& settings, const Limits& limits, const Tick& tick);

// The states after a win of the one level entered at `mark`; more than
// `state_limit` when there would be more.
std::uint64_t level_states(const Settings& settings, double mark, std::uint64_t state_limit, const Tick& tick);

} // namespace odds
