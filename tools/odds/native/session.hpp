// One session's moves, in the session's own double arithmetic: the same
// operations on the same operands in the same order, and the interpreter's
// two-decimal rounding wherever the session rounds (after a win; under the
// live rules also the stake and the balance after each deduction).
#pragma once

#include "strategy/rounding.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace odds {

struct Settings {
    double base_unit = 0.0;
    double initial_balance = 0.0;
    double goal = 0.0;
    double max_loss = 0.0;
    // The largest stake on one number; a session whose next one would pass it
    // stops. Infinite when the table has none.
    double table_limit = std::numeric_limits<double>::infinity();
    bool live = false;
};

// The amounts of the settings or of a stake are too large, or the
// progression too long, for every amount to be the session's own double.
class OutOfRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A session's rules as the chain solver plays them: which states still bet,
// what a loss takes and a win gives back, in the session's doubles.
class ChainRules {
public:
    explicit ChainRules(const Settings& settings);

    [[nodiscard]] bool plays(double balance, std::uint32_t index) const noexcept
    {
        // Every playing index has its guard.
        return index < playing_indices_ && balance >= guards_[index] && balance < target_;
    }
    // Whether the table limit, and nothing else, stops a session there.
    [[nodiscard]] bool tied(double balance, std::uint32_t index) const noexcept
    {
        return index >= playing_indices_ && affords_below_target(balance, index);
    }
    // What a spin at `index` takes off the balance.
    [[nodiscard]] double stake(std::uint32_t index) const noexcept { return stakes_[index]; }
    [[nodiscard]] double after_loss(double balance, std::uint32_t index) const noexcept
    {
        const double taken = balance - stakes_[index];
        return live_ ? strategy::round_to_cents(taken) : taken;
    }
    // From the balance the stake left: the payout added, then the whole rounded.
    [[nodiscard]] double after_win_from(double taken, std::uint32_t index) const noexcept
    {
        return strategy::round_to_cents(taken + payouts_[index]);
    }
    [[nodiscard]] double target() const noexcept { return target_; }
    // So many losses in a row end a session from any state.
    [[nodiscard]] std::uint32_t playing_indices() const noexcept { return playing_indices_; }

private:
    [[nodiscard]] bool affords_below_target(double balance, std::uint32_t index) const noexcept
    {
        return index < guards_.size() && balance >= guards_[index] && balance < target_;
    }

    double target_;
    bool live_;
    // Per index of the progression, for every index at which some balance
    // below the target can still afford its stake: the stake taken, the
    // payout rounded to cents, and the least balance that may play.
    std::vector<double> stakes_;
    std::vector<double> payouts_;
    std::vector<double> guards_;
    // The indices whose stake per number is within the table limit.
    std::uint32_t playing_indices_ = 0;
};

} // namespace odds
