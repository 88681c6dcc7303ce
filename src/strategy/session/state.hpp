// The state of one live session: the call's module, arguments and table, the
// amounts rounded at the start, and everything that moves while it plays; and
// the clock and the betting time it follows the table by. Nothing outlives the
// call.
#pragma once

#include "host_interface/tavarin.hpp"
#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"
#include "strategy/session/sections.hpp"
#include "strategy/session/session.hpp"
#include "strategy/stop_rule.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/loaded_module.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"
#include "support/ref.hpp"

#include <cstdint>

namespace strategy::live {

using support::Borrowed;
using support::LoadedModule;
using support::Ref;
using Money = ObjectArithmetic;
// The host's values as the call passed them; the call keeps them alive.
using Call = SessionParameters;

// The strategy's name as the user sees it: in the refusal's message box, the
// session record and the e-mail report; the live graph labels its series
// with the host's own spelling.
inline constexpr support::Literal strategy_name = "Corvane Mark";
inline constexpr support::Literal graph_series_label = "Corvane mark";

// What the session knows and keeps while it plays.
struct Session {
    const LoadedModule& module;
    const Call& call;
    host_interface::tavarin::Table table;
    Money money; // the interpreter's arithmetic with the module's round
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

// The session's clock: the module-level `time`, looked up at each use so that
// a replaced clock takes effect at once.
[[nodiscard]] inline Ref now(const LoadedModule& module)
{
    return support::call_method(support::global<"time">(module), support::str<"time">());
}

inline void sleep(const LoadedModule& module, Borrowed seconds)
{
    support::call_method(support::global<"time">(module), support::str<"sleep">(), seconds);
}

inline void sleep(const LoadedModule& module, int whole_seconds) { sleep(module, support::make_int(whole_seconds)); }
inline void sleep(const LoadedModule& module, double seconds) { sleep(module, support::make_float(seconds)); }

// Betting has closed on the current game and opened on the next: the game
// has been played and its result can be read.
[[nodiscard]] inline bool game_played(const Session& session)
{
    return support::is_true(session.table.bet_time_closed()) && support::is_true(session.table.can_I_bet());
}

} // namespace strategy::live
