// Whether a session can end at all. It ends when its balance reaches the goal
// or its next stake could no longer be lost above the loss floor; with a base
// unit small enough, no stake and no win changes the balance once it is
// rounded to cents, and it would play on forever.
//
// The walk follows the progression from every balance the session can be at,
// for every multiplier up to the one at last_index: each run of losses from
// one multiplier to a later one, then a win. A walk that fails the session's
// own guard shows it can end; one that meets more than balances_kept
// balances shows its balance moves, and it is left to play. Otherwise every
// balance it can reach is among the few kept, none of them an end, until the
// multiplier passes the one at last_index, which takes 31 losses more than
// wins since the progression last reset: in practice a run of 31 losses in a
// row, which a fair single-zero wheel gives about once in two billion spins.
//
// Every amount is computed with the session's own operations, operands and
// order, so the verdict holds for the numbers as given; tools/ending.py is
// the same walk in plain Python.
#pragma once

#include "strategy/arithmetic.hpp"
#include "support/pending_error.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace strategy {

// How a session's money moves: the simulator takes each stake unrounded and
// rounds only after a win; a live table takes each stake as the bet placed,
// in cents, and keeps the balance in cents.
enum class MoneyRules { simulated, live };

enum class Ending { possible, no_stake, stake_too_small };

inline constexpr std::size_t last_index = 30;
// The balances a stuck session keeps to are its start and its neighbours a
// cent away: never more than 4 in thousands of random settings.
inline constexpr std::size_t balances_kept = 8;

template <class A, MoneyRules rules> class EndingWalk {
public:
    using Money = typename A::Money;
    using Multiplier = typename A::Multiplier;

    EndingWalk(const A& arithmetic, Money base_unit, const Money& initial_balance, const Money& goal,
               const Money& max_loss)
        : arithmetic_(arithmetic), base_unit_(std::move(base_unit)), fibonacci_{A::multiplier(1), A::multiplier(2)}
    {
        if constexpr (rules == MoneyRules::live) {
            const Money rounded_balance = arithmetic_.round_cents(initial_balance);
            kept_.push_back(arithmetic_.round_cents(rounded_balance));
            const Money rounded_loss = arithmetic_.round_cents(max_loss);
            const Money rounded_goal = arithmetic_.round_cents(goal);
            floor_ = A::subtract(rounded_balance, rounded_loss);
            top_ = A::add(rounded_balance, rounded_goal);
        } else {
            kept_.push_back(initial_balance);
            floor_ = A::subtract(initial_balance, max_loss);
            top_ = A::add(initial_balance, goal);
        }
    }

    // Whether the balance keeps to a few values, none of them an end.
    [[nodiscard]] bool is_confined()
    {
        for (std::size_t reached = 0; reached < kept_.size(); ++reached) {
            for (std::size_t first = 0; first <= last_index; ++first) {
                if (!runs_stay(kept_[reached], first)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    // For one multiplier: the lowest balance that may play it (the guard),
    // the stake taken and the payout of a win.
    struct Step {
        Money lowest;
        Money stake;
        Money payout;
    };

    // Whether each run of losses from the multiplier at `first`, and the win
    // after it, leaves the balance among the kept; new ones are kept while
    // there is room. The balance is a copy: keeping may move the kept ones.
    bool runs_stay(Money balance, std::size_t first)
    {
        for (std::size_t index = first; index <= last_index; ++index) {
            const Step& step = step_at(index);
            if (!(A::at_least(balance, step.lowest) && A::below(balance, top_))) {
                return false;
            }
            balance = take(balance, step.stake);
            Money won = arithmetic_.round_cents(A::add_in_place(balance, step.payout));
            if (!is_kept(won)) {
                if (kept_.size() == balances_kept) {
                    return false;
                }
                kept_.push_back(std::move(won));
            }
        }
        return true;
    }

    [[nodiscard]] Money take(const Money& balance, const Money& stake) const
    {
        if constexpr (rules == MoneyRules::live) {
            return arithmetic_.round_cents(A::subtract(balance, stake));
        } else {
            return A::subtract(balance, stake);
        }
    }

    [[nodiscard]] bool is_kept(const Money& balance) const
    {
        for (const Money& kept : kept_) {
            if (A::equal(balance, kept)) {
                return true;
            }
        }
        return false;
    }

    // Worked out when first needed, in order: the first walk needs them one by one.
    const Step& step_at(std::size_t index)
    {
        if (index == steps_.size()) {
            if (index == fibonacci_.size()) {
                Multiplier next = A::add(fibonacci_.back(), fibonacci_[index - 2]);
                fibonacci_.push_back(std::move(next));
            }
            steps_.push_back(step_of(fibonacci_[index]));
        }
        return steps_[index];
    }

    Step step_of(const Multiplier& multiplier) const
    {
        Money stake = A::stake(18, multiplier, base_unit_);
        Money lowest = A::add(floor_, stake);
        if constexpr (rules == MoneyRules::live) {
            // The bet placed: per number first, then on 18 numbers, in cents, as the table takes it.
            const Money placed = A::multiply(A::multiply(multiplier, base_unit_), A::multiplier(18));
            stake = arithmetic_.round_cents(arithmetic_.round_cents(placed));
        }
        Money payout = arithmetic_.round_cents(A::stake(36, multiplier, base_unit_));
        return {std::move(lowest), std::move(stake), std::move(payout)};
    }

    A arithmetic_;
    Money base_unit_;
    Money floor_{};
    Money top_{};
    std::vector<Multiplier> fibonacci_;
    std::vector<Step> steps_;
    std::vector<Money> kept_;
};

// Whether a session with these amounts, under these rules, can end.
template <class A, MoneyRules rules>
[[nodiscard]] Ending ending_of(const A& arithmetic, typename A::Money base_unit,
                               const typename A::Money& initial_balance, const typename A::Money& goal,
                               const typename A::Money& max_loss)
{
    if (A::is_zero(base_unit)) {
        return Ending::no_stake;
    }
    // An error that the session would meet on its own (a type it cannot take,
    // a value out of range) is cleared: the session is left to raise it where
    // it first uses the amounts.
    Ending ending = Ending::possible;
    support::suppressing({PyExc_TypeError, PyExc_ValueError, PyExc_ArithmeticError}, [&] {
        EndingWalk<A, rules> walk(arithmetic, std::move(base_unit), initial_balance, goal, max_loss);
        ending = walk.is_confined() ? Ending::stake_too_small : Ending::possible;
    });
    return ending;
}

// The texts a caller refuses with; stake_too_small has a %d for last_index.
struct EndingRefusals {
    const char* no_stake;
    const char* stake_too_small;
};

// ValueError with the caller's text when the session cannot end.
void refuse_session_that_cannot_end(Ending ending, const EndingRefusals& refusals);

} // namespace strategy
