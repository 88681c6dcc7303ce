// When a session stops: once its next stake could no longer be lost without
// going below the loss floor (the initial balance minus the loss limit), or
// once its balance reaches the goal (the initial balance plus the goal). A
// live session also stops when its stake per number is over the table's limit
// for one number. The simulator, the live loop and the live outcome all judge
// by this one rule.
//
// The interpreter's objects may run code of their own at every operation, so
// with them the floor and the goal's balance are worked out at each use, in
// the formulas' order, as the plain loop does; native ones are worked out once.
#pragma once

#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"

#include <utility>

namespace strategy {

template <MoneyArithmetic A> class StopRule {
public:
    using Money = typename A::Money;

    // Throws NativeOverflow when a native bound leaves native range.
    StopRule(Money initial_balance, Money goal, Money max_loss)
        : initial_balance_(std::move(initial_balance)), goal_(std::move(goal)), max_loss_(std::move(max_loss))
    {
        if constexpr (is_native<A>) {
            floor_ = A::subtract(initial_balance_, max_loss_);
            goal_balance_ = A::add(initial_balance_, goal_);
        }
    }

    // The guard before every bet, in the order written:
    // balance >= (initial_balance - max_loss) + 18 * multiplier * base_unit and balance < initial_balance + goal
    template <class Base>
    [[nodiscard]] bool may_play(const Money& balance, const Progression<A>& progression, const Base& base_unit) const
    {
        const Money floor = this->floor();
        const Money lowest_before_stake = A::add(floor, progression.next_stake(base_unit));
        return A::at_least(balance, lowest_before_stake) && A::below(balance, goal_balance());
    }

    // The live guard: the same, and then multiplier * base_unit <= the table's limit for one number.
    template <class Base>
    [[nodiscard]] bool may_play(const Money& balance, const Progression<A>& progression, const Base& base_unit,
                                const Money& table_limit) const
    {
        return may_play(balance, progression, base_unit) &&
               A::at_most(progression.stake_per_number(base_unit), table_limit);
    }

    // balance >= initial_balance + goal
    [[nodiscard]] bool reached_goal(const Money& balance) const { return A::at_least(balance, goal_balance()); }

    // balance < (initial_balance - max_loss) + round(18 * multiplier * base_unit, 2): the live outcome's
    // loss side, which compares with the stake in cents where the guard compares with the unrounded one.
    template <class Base>
    [[nodiscard]] bool cannot_lose_in_cents(const A& arithmetic, const Money& balance,
                                            const Progression<A>& progression, const Base& base_unit) const
    {
        const Money floor = this->floor();
        const Money lowest_before_stake = A::add(floor, progression.next_stake_in_cents(arithmetic, base_unit));
        return A::below(balance, lowest_before_stake);
    }

private:
    [[nodiscard]] Money floor() const
    {
        if constexpr (is_native<A>) {
            return floor_;
        } else {
            return A::subtract(initial_balance_, max_loss_);
        }
    }

    [[nodiscard]] Money goal_balance() const
    {
        if constexpr (is_native<A>) {
            return goal_balance_;
        } else {
            return A::add(initial_balance_, goal_);
        }
    }

    Money initial_balance_;
    Money goal_;
    Money max_loss_;
    Money floor_{};
    Money goal_balance_{};
};

} // namespace strategy
