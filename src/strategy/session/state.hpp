// The live session: what it knows and keeps while it plays, private, and one
// member per step; the clock and the betting time it follows the table by.
// Nothing outlives the call.
#pragma once

#include "host_interface/tavarin.hpp"
#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"
#include "strategy/session/session.hpp"
#include "strategy/stop_rule.hpp"
#include "support/call.hpp"
#include "support/interned.hpp"
#include "support/loaded_module.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"
#include "support/ref.hpp"

#include <cstdint>
#include <optional>

namespace strategy::live {

using support::Borrowed;
using support::LoadedModule;
using support::Ref;

// The strategy's name as the user sees it: in the refusal's message box, the
// session record and the e-mail report.
inline constexpr support::Literal strategy_name = "Corvane Mark";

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

class LiveSession {
public:
    // The start: the start time, the spin count, the rounded amounts, the
    // table's limit and the fresh progression.
    LiveSession(const LoadedModule& module, const Arguments& arguments);
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;
    ~LiveSession() = default;

    // Waits out the host's light check, sets the wheel-section length when
    // betting is open, and greets in the chat.
    void prepare_table();

    // Reads the table's recent history: the dealer now at the table and the
    // count of the results read; the count so far is dropped.
    void scan();

    // Opens the live statistics window when they are asked for, on its first
    // point: no bet yet, at the starting balance.
    void open_live_graph();

    // The whole next stake can still be lost without going below the loss
    // floor, the goal is not reached, and the stake per number is within the
    // table's limit.
    [[nodiscard]] bool may_go_on() const;

    // Follows the dealer, then bets when the count points to a half or
    // watches the next result when it does not; a new dealer makes the
    // session rescan.
    void play_pass();

    // The end: the last graph point, the outcome, the record and the e-mail
    // report to the host.
    void report();

private:
    using Arithmetic = ObjectArithmetic;

    // The two halves of the wheel that the count chooses between, as lists
    // of the interpreter's ints, so that membership is its own `in`.
    class Sections {
    public:
        Sections();

        // +1 for a number of the first half, -1 for the second, 0 for the
        // zero or anything that equals no number of either.
        [[nodiscard]] int counted(Borrowed number) const;

        // A bet on the half `section_nb` is won by a result in that half.
        [[nodiscard]] bool is_won(Borrowed result, int section_nb) const;

    private:
        Ref first_;
        Ref second_;
    };

    // A bet covers a half with one wheel-view click on the centre of its
    // first 17 numbers and one click on the 18th.
    struct Target {
        int section_nb;
        long wheel_centre;
        long last_number;
    };

    static constexpr Target first_target{1, 34, 10};
    static constexpr Target second_target{2, 9, 26};

    struct PlacedBet {
        int section_nb;
        Ref bet_amount; // the total stake on the table
    };

    // The start.
    void wait_out_light_check() const;
    void greet_in_chat() const;
    // Sets the length of one wheel-view click to the 17 numbers a bet relies on.
    void set_section_length();

    // One pass.
    [[nodiscard]] bool game_played() const;
    void follow_dealer();
    void observe();
    void bet();
    void rescan();

    // Placement: nothing is placed when betting is closed or the host's chip
    // combination is empty; then there is nothing to settle either, and the
    // balance stays.
    [[nodiscard]] std::optional<PlacedBet> place_bet();
    [[nodiscard]] bool place_combination(Borrowed combination, const Target& target) const;
    void place_chips(Borrowed chip_value, Borrowed chips, const Target& target) const;
    void cover_section(const Target& target) const;

    // Settlement: a bet whose game the table does not confirm as played stays
    // unsettled, its stake taken.
    void settle(const PlacedBet& bet);
    void take_stake(Borrowed bet_amount);

    // The balance graph and the report.
    [[nodiscard]] bool shows_live_graph() const { return bool(live_graph_); }
    void record_point();
    void redraw(Borrowed stake) const;
    [[nodiscard]] StopRule<Arithmetic> stop_rule() const { return {initial_balance_, goal_, max_loss_}; }
    [[nodiscard]] Ref outcome() const;
    [[nodiscard]] Ref total_time() const;
    void save_record(Borrowed result, Borrowed time_taken) const;
    void send_report(Borrowed result, Borrowed time_taken) const;

    [[nodiscard]] Borrowed base_unit() const { return arguments_.base_unit; }

    // Declared in the order the start computes them, host calls included.
    const LoadedModule& module_;
    const Arguments& arguments_;
    host_interface::tavarin::Table table_;
    Arithmetic arithmetic_; // the interpreter's arithmetic with the module's round
    Ref start_time_;
    Ref spin_count_;      // the past spins every scan reads
    Ref initial_balance_; // rounded at the start, like max_loss and goal, then fixed
    Ref balance_;
    Ref max_loss_;
    Ref goal_;
    Progression<Arithmetic> progression_;
    Ref max_straight_up_; // the table's limit for one number
    Sections sections_;
    Ref graph_spins_;    // the balance graph: bets settled before each bet, then in all
    Ref graph_balances_; // the balance before each bet, then at the end
    Ref dealer_ = {};
    std::int64_t count_ = 0;
    std::int64_t passes_with_dealer_ = 0;
    std::int64_t settled_bets_ = 0;
    Ref live_graph_ = {}; // only while the live statistics are shown
    bool section_length_set_ = false;
};

} // namespace strategy::live
