// The Fibonacci stake progression: the multiplier list (starting 1, 2), the
// index of the next multiplier, the count of wins since the last loss or
// reset, and the high-water mark of the balance; and every amount worked out
// from the multiplier and the base unit, each in its own order of operations.
// The simulator, the live session, the refusal's chain and the analysis's
// solver move it and take its amounts; nothing else holds a multiplier.
#pragma once

#include "strategy/arithmetic.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace strategy {

template <MoneyArithmetic Arithmetic> class Progression {
public:
    using Money = typename Arithmetic::Money;
    using Multiplier = typename Arithmetic::Multiplier;

    explicit Progression(Money starting_balance) : high_water_(std::move(starting_balance)), fibonacci_(fresh_list()) {}

    [[nodiscard]] const Multiplier& multiplier() const { return fibonacci_[index_]; }

    // The stake of the next bet, 18 × multiplier × base unit in that order,
    // unrounded: what the simulator takes, and what both sessions' stop rules
    // compare with.
    template <class Base> [[nodiscard]] Money next_stake(const Base& base_unit) const
    {
        return Arithmetic::stake(18, multiplier(), base_unit);
    }

    // The same in cents: a live bet's stake as its graph shows it, and what
    // the live outcome compares with.
    template <class Base>
    [[nodiscard]] Money next_stake_in_cents(const Arithmetic& arithmetic, const Base& base_unit) const
    {
        return arithmetic.round_cents(next_stake(base_unit));
    }

    // The stake on one number, multiplier × base unit, unrounded: what the
    // table's limit for one number is compared with.
    template <class Base> [[nodiscard]] Money stake_per_number(const Base& base_unit) const
    {
        return Arithmetic::multiply(multiplier(), base_unit);
    }

    // A live bet as the table takes it: per number first, then on 18
    // numbers, in cents. With floats it can differ from next_stake_in_cents.
    template <class Base> [[nodiscard]] Money placed_stake(const Arithmetic& arithmetic, const Base& base_unit) const
    {
        return arithmetic.round_cents(Arithmetic::multiply(stake_per_number(base_unit), Arithmetic::multiplier(18)));
    }

    // What a won bet pays: 36 times the stake per number, in cents.
    template <class Base> [[nodiscard]] Money payout(const Arithmetic& arithmetic, const Base& base_unit) const
    {
        return arithmetic.round_cents(Arithmetic::stake(36, multiplier(), base_unit));
    }

    // The balance after a won bet: the payout of 36 times the stake per
    // number is added in place (`+=`), both rounded to cents; a new high or a
    // second win in a row resets the progression, a single win steps it back.
    // Nothing changes when the arithmetic throws.
    Money win(const Arithmetic& arithmetic, const Money& balance_after_stake, const Money& base_unit)
    {
        Money balance =
            arithmetic.round_cents(Arithmetic::add_in_place(balance_after_stake, payout(arithmetic, base_unit)));
        ++successive_wins_;
        if (Arithmetic::above(balance, high_water_)) {
            high_water_ = balance;
            successive_wins_ = 2;
        }
        if (successive_wins_ == 2) {
            reset();
        } else if (successive_wins_ == 1) {
            step_back();
        }
        return balance;
    }

    // A lost bet moves to the next multiplier, growing the list when needed.
    // Nothing changes when the arithmetic throws.
    void lose()
    {
        if (index_ + 1 >= fibonacci_.size()) {
            Multiplier next = Arithmetic::add(fibonacci_.back(), fibonacci_[fibonacci_.size() - 2]);
            fibonacci_.push_back(std::move(next));
        }
        successive_wins_ = 0;
        ++index_;
    }

    // As a fresh progression from `starting_balance`, keeping the list's storage.
    void restart(const Money& starting_balance)
    {
        high_water_ = starting_balance;
        reset();
    }

    // The same progression with interpreter arithmetic, to continue where
    // native arithmetic can no longer be exact.
    [[nodiscard]] Progression<ObjectArithmetic> with_objects() const
    {
        Progression<ObjectArithmetic> lifted(Arithmetic::to_object(high_water_));
        lifted.fibonacci_.clear();
        for (const Multiplier& multiplier : fibonacci_) {
            lifted.fibonacci_.push_back(Arithmetic::to_object(multiplier));
        }
        lifted.index_ = index_;
        lifted.successive_wins_ = successive_wins_;
        return lifted;
    }

private:
    template <MoneyArithmetic> friend class Progression;

    static std::vector<Multiplier> fresh_list()
    {
        std::vector<Multiplier> list;
        list.push_back(Arithmetic::multiplier(1));
        list.push_back(Arithmetic::multiplier(2));
        return list;
    }

    // The list only ever grows at its end, so its first two entries are the fresh 1, 2.
    void reset() noexcept
    {
        fibonacci_.erase(fibonacci_.begin() + 2, fibonacci_.end());
        successive_wins_ = 0;
        index_ = 0;
    }

    void step_back() noexcept
    {
        if (index_ == 0) {
            successive_wins_ = 0;
            return;
        }
        --index_;
        if (index_ == 0) {
            successive_wins_ = 0;
        }
    }

    Money high_water_;
    std::vector<Multiplier> fibonacci_;
    std::size_t index_ = 0;
    int successive_wins_ = 0;
};

} // namespace strategy
