// The state of one live session: the call's arguments, the amounts rounded at
// the start, and everything that moves while it plays. Nothing outlives the call.
#pragma once

#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"
#include "strategy/session/sections.hpp"
#include "strategy/stop_rule.hpp"
#include "support/binder.hpp"
#include "support/error.hpp"
#include "support/ref.hpp"

#include <cstdint>

namespace strategy::live {

using support::Borrowed;
using support::Ref;
using Money = ObjectArithmetic;

// The host's values as the call passed them; the call keeps them alive.
struct Call {
    explicit Call(support::Arguments arguments)
        : casino(arguments[0]), table(arguments[1]), currency(arguments[2]), base_unit(arguments[3]),
          initial_balance(arguments[4]), goal(arguments[5]), max_loss(arguments[6]), number(arguments[7]),
          to_addr(arguments[8]), version(arguments[9]), live_stats(arguments[10])
    {}

    Borrowed casino;
    Borrowed table;
    Borrowed currency;
    Borrowed base_unit;
    Borrowed initial_balance;
    Borrowed goal;
    Borrowed max_loss;
    Borrowed number;
    Borrowed to_addr;
    Borrowed version;
    Borrowed live_stats;
};

// What the session knows and keeps while it plays.
struct Session {
    const Call& call;
    Ref start;
    Ref number;          // the spin count of every scan
    Ref initial_balance; // rounded at the start, like goal and max_loss, then fixed
    Ref goal;
    Ref max_loss;
    Ref balance;
    Progression<Money> progression;
    Ref max_straight_up;
    Sections sections;
    std::int64_t dealer_still = 0;
    std::int64_t spin = 1; // one more than the number of settled bets
    Ref spins;             // the balance graph: bets settled before each bet, then in all
    Ref balances;          // the balance before each bet, then at the end
    Ref dealer = {};
    std::int64_t count = 0;
    Ref live_graph = {}; // only while the live statistics are shown
    bool section_length_set = false;

    [[nodiscard]] Borrowed casino() const { return call.casino; }
    [[nodiscard]] Borrowed table() const { return call.table; }
    [[nodiscard]] Borrowed base_unit() const { return call.base_unit; }
    [[nodiscard]] const Ref& multiplier() const { return progression.multiplier(); }

    // Where the session stops, by the amounts rounded at the start.
    [[nodiscard]] StopRule<Money> stop_rule() const { return {initial_balance, goal, max_loss}; }

    // multiplier × base unit, unrounded.
    [[nodiscard]] Ref stake_per_number() const
    {
        return support::check(PyNumber_Multiply(multiplier().get(), base_unit().get()));
    }
};

} // namespace strategy::live
