// Whether a session would end in a time anyone could wait for. It ends when
// its balance reaches the goal or its next stake could no longer be lost
// above the loss floor. With a base unit small enough, a win rounds the
// balance back to the cent it left: the balance keeps to a few values, and
// the session ends only once the progression climbs far enough for a run of
// losses to reach the floor or for a win to move the balance, which may take
// longer than anyone could wait.
//
// The chain follows the session from its start, in its own arithmetic and
// order: every run of losses from every index, from every balance a win
// leaves, while there are at most balances_kept of them. Those balances, with
// the index, the win count and the high-water mark, are the states of a small
// Markov chain; a win leaving another balance leaves it. The expected number
// of spins before a session ends or leaves the chain is solved exactly from
// each state it reaches, and settings whose longest passes longest_spins are
// refused. It is a lower bound on a session's length, as leaving the chain
// does not end a session; where the balance moves freely the chain is left at
// once and the session plays. tools/ending.py is the same rule in plain Python.
#pragma once

#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"
#include "support/pending_error.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace strategy {

// How a session's money moves: the simulator takes each stake unrounded and
// rounds only after a win; a live table takes each stake as the bet placed,
// in cents, and keeps the balance in cents.
enum class MoneyRules { simulated, live };

// More raise the figure slowly (1e-14 on 1000.0: 3.4e9 spins with 8, 8.2e9
// with 64) at many times the cost.
inline constexpr std::size_t balances_kept = 8;
// A session whose balance a win puts back, and which nothing ends on the way,
// takes about 8e13 spins on average to climb this far from a reset; reaching
// it leaves the chain, which keeps the figure a lower bound.
inline constexpr std::size_t deepest_index = 80;
// Over a decade of play at a table, and days for an estimate's 10000
// simulated sessions.
inline constexpr double longest_spins = 1e7;

// What a win at each spin of a run of losses leaves: the position of a kept
// balance, or no_balance where it leaves the chain.
inline constexpr std::size_t no_balance = static_cast<std::size_t>(-1);

struct ChainShape {
    // [kept balance][first index of the run][spin of the run]
    std::vector<std::vector<std::vector<std::size_t>>> runs;
    // [a][b]: whether kept balance a is above kept balance b.
    std::vector<std::vector<bool>> higher;
};

// The longest expected stay in the chain, from any state the session reaches.
struct Stay {
    std::size_t balance; // position among the kept balances
    double spins;
};

// The highest expected spins before the session ends or leaves the chain,
// from any state it reaches from the start, where it passes longest_spins.
[[nodiscard]] std::optional<Stay> stay_too_long(const ChainShape& chain);

template <MoneyArithmetic A, MoneyRules rules> class EndingChain {
public:
    using Money = typename A::Money;

    EndingChain(const A& arithmetic, Money base_unit, const Money& initial_balance, const Money& goal,
                const Money& max_loss)
        : arithmetic_(arithmetic), base_unit_(std::move(base_unit)), walk_(initial_balance)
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

    // A floor of minus infinity and a goal's balance of infinity: no balance fails the guard.
    [[nodiscard]] bool has_no_bounds() const
    {
        if constexpr (std::is_same_v<A, ObjectArithmetic>) {
            return A::equal(floor_, support::make_float(-HUGE_VAL)) && A::equal(top_, support::make_float(HUGE_VAL));
        } else if constexpr (std::is_same_v<Money, double>) {
            return floor_ == -HUGE_VAL && top_ == HUGE_VAL;
        } else {
            return false;
        }
    }

    // The runs from every balance kept, the list growing as wins leave new ones.
    [[nodiscard]] ChainShape shape()
    {
        ChainShape chain;
        for (std::size_t reached = 0; reached < kept_.size(); ++reached) {
            chain.runs.push_back(runs_from(Money(kept_[reached])));
        }
        chain.higher.assign(kept_.size(), std::vector<bool>(kept_.size(), false));
        for (std::size_t a = 0; a < kept_.size(); ++a) {
            for (std::size_t b = 0; b < kept_.size(); ++b) {
                chain.higher[a][b] = a != b && A::above(kept_[a], kept_[b]);
            }
        }
        return chain;
    }

    [[nodiscard]] const Money& kept(std::size_t position) const { return kept_[position]; }

private:
    // For one multiplier: the lowest balance that may play it (the guard),
    // the stake taken and the payout of a win.
    struct Step {
        Money lowest;
        Money stake;
        Money payout;
    };

    // For each index a run may start at, what a win at each of its spins
    // leaves; a run stops where the guard fails or at deepest_index, and an
    // index the guard fails at from the start ends the list.
    std::vector<std::vector<std::size_t>> runs_from(const Money& balance)
    {
        std::vector<std::vector<std::size_t>> runs;
        for (std::size_t first = 0; first < deepest_index; ++first) {
            std::vector<std::size_t> run;
            Money playing = balance;
            for (std::size_t index = first; index < deepest_index; ++index) {
                const Step& step = step_at(index);
                if (!(A::at_least(playing, step.lowest) && A::below(playing, top_))) {
                    break;
                }
                playing = take(playing, step.stake);
                run.push_back(position_of(arithmetic_.round_cents(A::add_in_place(playing, step.payout))));
            }
            if (run.empty()) {
                break;
            }
            runs.push_back(std::move(run));
        }
        return runs;
    }

    [[nodiscard]] Money take(const Money& balance, const Money& stake) const
    {
        if constexpr (rules == MoneyRules::live) {
            return arithmetic_.round_cents(A::subtract(balance, stake));
        } else {
            return A::subtract(balance, stake);
        }
    }

    // Kept while there is room.
    std::size_t position_of(Money balance)
    {
        for (std::size_t position = 0; position < kept_.size(); ++position) {
            if (A::equal(balance, kept_[position])) {
                return position;
            }
        }
        if (kept_.size() == balances_kept) {
            return no_balance;
        }
        kept_.push_back(std::move(balance));
        return kept_.size() - 1;
    }

    // Worked out when first needed, in order: the runs need them one by one,
    // and the walk's losses step it to each multiplier in turn.
    const Step& step_at(std::size_t index)
    {
        if (index == steps_.size()) {
            if (index > 0) {
                walk_.lose();
            }
            steps_.push_back(step_of(walk_));
        }
        return steps_[index];
    }

    Step step_of(const Progression<A>& at) const
    {
        Money stake = at.next_stake(base_unit_);
        Money lowest = A::add(floor_, stake);
        if constexpr (rules == MoneyRules::live) {
            // The bet placed, rounded once more as the session takes it off the balance.
            stake = arithmetic_.round_cents(at.placed_stake(arithmetic_, base_unit_));
        }
        Money payout = at.payout(arithmetic_, base_unit_);
        return {std::move(lowest), std::move(stake), std::move(payout)};
    }

    A arithmetic_;
    Money base_unit_;
    Money floor_{};
    Money top_{};
    Progression<A> walk_; // at the multiplier of the last step worked out
    std::vector<Step> steps_;
    std::vector<Money> kept_;
};

enum class EndingKind { possible, no_stake, no_bounds, too_long };

struct Ending {
    EndingKind kind = EndingKind::possible;
    support::Ref balance{}; // too_long: the balance of the longest stay
    double spins = 0;       // too_long: its expected spins
};

// Whether a session with these amounts, under these rules, would end.
template <MoneyArithmetic A, MoneyRules rules>
[[nodiscard]] Ending ending_of(const A& arithmetic, typename A::Money base_unit,
                               const typename A::Money& initial_balance, const typename A::Money& goal,
                               const typename A::Money& max_loss)
{
    if (A::is_zero(base_unit)) {
        return {EndingKind::no_stake};
    }
    // An error that the session would meet on its own (a type it cannot take,
    // a value out of range) is cleared: the session is left to raise it where
    // it first uses the amounts.
    Ending ending;
    support::suppressing({PyExc_TypeError, PyExc_ValueError, PyExc_ArithmeticError}, [&] {
        EndingChain<A, rules> chain(arithmetic, std::move(base_unit), initial_balance, goal, max_loss);
        if (chain.has_no_bounds()) {
            ending = {EndingKind::no_bounds};
            return;
        }
        if (const std::optional<Stay> stay = stay_too_long(chain.shape())) {
            ending = {EndingKind::too_long, A::to_object(chain.kept(stay->balance)), stay->spins};
        }
    });
    return ending;
}

// The texts a caller refuses with. too_long has a %S for the balance and a %s
// for the expected spins ("3.4e+09").
struct EndingRefusals {
    const char* no_stake;
    const char* no_bounds;
    const char* too_long;
};

// ValueError with the caller's text when the session would not end.
void refuse_session_that_cannot_end(const Ending& ending, const EndingRefusals& refusals);

} // namespace strategy
