#include "session.hpp"

#include "strategy/progression.hpp"

#include <cmath>

namespace odds {

namespace {

using Arithmetic = strategy::FloatArithmetic;
using Progression = strategy::Progression<Arithmetic>;

// Below this every integer is a double and the sums and products of the
// session's integer amounts stay exact, as the interpreter's ints are.
constexpr double exact_limit = 1125899906842624.0; // 2^50

// Multipliers past this index are no longer exact doubles.
constexpr std::uint32_t last_exact_index = 76;

void require_in_range(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= exact_limit) {
        throw OutOfRange("an amount is too large for the fast solver");
    }
}

} // namespace

ChainRules::ChainRules(const Settings& settings)
    : target_(settings.initial_balance + settings.goal), live_(settings.live)
{
    for (const double amount : {settings.base_unit, settings.initial_balance, settings.goal, settings.max_loss}) {
        require_in_range(amount);
    }
    require_in_range(target_);
    const double floor = settings.initial_balance - settings.max_loss;
    const Arithmetic arithmetic{};
    Progression walk(settings.initial_balance);
    bool within_limit = true;
    // Stakes grow with the index: once the least balance that may play is at
    // the target, no balance that is still playing can play there or beyond.
    for (std::uint32_t index = 0;; ++index) {
        if (index > last_exact_index) {
            throw OutOfRange("the progression grows too long for the fast solver");
        }
        const double guard = Arithmetic::add(floor, walk.next_stake(settings.base_unit));
        if (guard >= target_) {
            break;
        }
        const double stake =
            live_ ? walk.placed_stake(arithmetic, settings.base_unit) : walk.next_stake(settings.base_unit);
        const double payout = walk.payout(arithmetic, settings.base_unit);
        require_in_range(payout);
        within_limit = within_limit && walk.stake_per_number(settings.base_unit) <= settings.table_limit;
        playing_indices_ += within_limit ? 1 : 0;
        stakes_.push_back(stake);
        payouts_.push_back(payout);
        guards_.push_back(guard);
        walk.lose();
    }
}

} // namespace odds
