// One simulated session's moves, in the simulator's own double arithmetic:
// the same operations on the same operands in the same order, and the
// interpreter's two-decimal rounding after a win.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace odds {

struct Settings {
    double base_unit;
    double initial_balance;
    double goal;
    double max_loss;
};

// The amounts of the settings or of a stake are too large, or the
// progression too long, for every amount to be the simulator's own double.
class OutOfRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Session {
public:
    explicit Session(const Settings& settings);

    [[nodiscard]] bool plays(double balance, std::uint32_t index) const noexcept
    {
        return index < guards_.size() && balance >= guards_[index] && balance < target_;
    }
    [[nodiscard]] double stake(std::uint32_t index) const noexcept { return stakes_[index]; }
    [[nodiscard]] double after_loss(double balance, std::uint32_t index) const noexcept
    {
        return balance - stakes_[index];
    }
    [[nodiscard]] double after_win(double balance, std::uint32_t index) const noexcept;
    [[nodiscard]] double target() const noexcept { return target_; }

private:
    double target_;
    // Per index of the progression, for every index at which some balance
    // below the target can still play: the stake, the payout rounded to
    // cents, and the least balance that may play.
    std::vector<double> stakes_;
    std::vector<double> payouts_;
    std::vector<double> guards_;
};

} // namespace odds
