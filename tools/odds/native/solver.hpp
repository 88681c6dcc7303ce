// The whole outcome of a session's absorbing chain, from the start onwards:
// how much probability ends at each final balance, how many spins are played
// and how much is staked, each with the roundings it went through.
#pragma once

#include "counted.hpp"
#include "session.hpp"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace odds {

struct End {
    double balance = 0.0;
    Counted probability;
};

struct Outcome {
    std::vector<End> ends;   // by balance, ascending
    Counted goal;            // probability of ending at or above the target
    Counted below;           // probability of ending below it
    Counted final_balance;   // expected final balance
    Counted final_magnitude; // expected magnitude of the final balance
    Counted spins;           // expected number of spins
    Counted staked;          // expected amount staked
    std::uint64_t states = 0;
    std::uint64_t levels = 0;
    bool underflowed = false;
};

// Rounding after a win closes a cycle of states; the settle-in-order pass
// does not apply.
class Cyclic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TooManyStates : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown when the caller's check, asked between levels, answers true.
class Interrupted : public std::exception {};

Outcome solve(const Settings& settings, std::uint64_t state_limit, const std::function<bool()>& interrupted);

} // namespace odds
