#include "strategy/ending.hpp"

#include "support/error.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>

namespace strategy {

namespace {

constexpr double win = 18.0 / 37.0;
constexpr double loss = 19.0 / 37.0;

// (kept balance, high-water mark among the kept, index, wins since the last loss or reset)
using State = std::array<std::size_t, 4>;

// The chain's states reached from the start, numbered in the order found,
// each with its expected spins in one run, the chance of ending or leaving
// the chain in that run, and the chance of each state it may go to.
class States {
public:
    explicit States(const ChainShape& chain) : chain_(chain)
    {
        number_of({0, 0, 0, 0});
        for (std::size_t found = 0; found < order_.size(); ++found) {
            follow(order_[found]);
        }
    }

    [[nodiscard]] const State& state(std::size_t number) const { return order_[number]; }
    [[nodiscard]] std::size_t size() const { return order_.size(); }

    std::vector<double> spins;
    std::vector<double> leaving;
    std::vector<std::map<std::size_t, double>> moves;

private:
    std::size_t number_of(const State& state)
    {
        const auto [found, added] = numbers_.try_emplace(state, order_.size());
        if (added) {
            order_.push_back(state);
        }
        return found->second;
    }

    void follow(State state)
    {
        const auto [balance, mark, first, wins] = state;
        const auto& runs = chain_.runs[balance];
        static const std::vector<std::size_t> no_run;
        const std::vector<std::size_t>& run = first < runs.size() ? runs[first] : no_run;
        double expected = 0;
        double left = 0;
        std::map<std::size_t, double> next;
        double reach = 1; // the chance that the run gets to this spin
        for (std::size_t step = 0; step < run.size(); ++step) {
            expected += reach;
            const double won = reach * win;
            if (run[step] == no_balance) {
                left += won;
            } else {
                next[number_of(after_win(run[step], mark, first + step, step == 0 ? wins : 0))] += won;
            }
            reach *= loss;
        }
        spins.push_back(expected);
        leaving.push_back(left + reach); // the loss after the last spin ends the session or leaves the chain
        moves.push_back(std::move(next));
    }

    // Reset on a new high or a second win in a row, else one index back.
    [[nodiscard]] State after_win(std::size_t balance, std::size_t mark, std::size_t index, std::size_t wins) const
    {
        if (chain_.higher[balance][mark]) {
            return {balance, balance, 0, 0};
        }
        if (wins == 1 || index <= 1) {
            return {balance, mark, 0, 0};
        }
        return {balance, mark, index - 1, 1};
    }

    const ChainShape& chain_;
    std::vector<State> order_;
    std::map<State, std::size_t> numbers_;
};

struct Eliminated {
    std::size_t state;
    double pivot;
    double spins;
    std::map<std::size_t, double> moves;
};

// The expected spins from each state, by eliminating the states deepest index
// first: each pivot is its chance of leaving plus its moves to others, so no
// term is a difference and a tiny chance of ending keeps its digits. No pivot
// is 0: a state's chance of leaving is at least loss^deepest_index.
std::vector<double> expected_spins(States& states)
{
    const std::size_t count = states.size();
    std::vector<std::set<std::size_t>> into(count);
    for (std::size_t state = 0; state < count; ++state) {
        for (const auto& [other, chance] : states.moves[state]) {
            into[other].insert(state);
        }
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::size_t index_a = states.state(a)[2];
        const std::size_t index_b = states.state(b)[2];
        return index_a != index_b ? index_a > index_b : a > b;
    });
    std::vector<Eliminated> eliminated;
    eliminated.reserve(count);
    for (const std::size_t state : order) {
        auto& out = states.moves[state];
        out.erase(state);
        into[state].erase(state);
        double pivot = states.leaving[state];
        for (const auto& [other, chance] : out) {
            into[other].erase(state);
            pivot += chance;
        }
        eliminated.push_back({state, pivot, states.spins[state], out});
        for (const std::size_t before : into[state]) {
            auto& before_moves = states.moves[before];
            const auto to_state = before_moves.find(state);
            const double share = to_state->second / pivot;
            before_moves.erase(to_state);
            states.spins[before] += share * states.spins[state];
            states.leaving[before] += share * states.leaving[state];
            for (const auto& [other, chance] : out) {
                before_moves[other] += share * chance;
                into[other].insert(before);
            }
        }
    }
    std::vector<double> expected(count, 0.0);
    for (auto done = eliminated.rbegin(); done != eliminated.rend(); ++done) {
        double sum = done->spins;
        for (const auto& [other, chance] : done->moves) {
            sum += chance * expected[other];
        }
        expected[done->state] = sum / done->pivot;
    }
    return expected;
}

// Each run of a state ends the session or leaves the chain with a chance of
// at least loss^length, after fewer than 1 / win spins: the stay is at most
// (1 / win) / loss^length for the longest run. Where that is within the
// line, nothing need be solved.
bool is_surely_short(const ChainShape& chain)
{
    std::size_t longest = 0;
    for (const auto& runs : chain.runs) {
        for (const auto& run : runs) {
            longest = std::max(longest, run.size());
        }
    }
    return 1 / win / std::pow(loss, static_cast<double>(longest)) <= longest_spins;
}

} // namespace

std::optional<Stay> stay_too_long(const ChainShape& chain)
{
    if (is_surely_short(chain)) {
        return std::nullopt;
    }
    States states(chain);
    const std::vector<double> spins = expected_spins(states);
    std::size_t worst = 0;
    for (std::size_t state = 1; state < spins.size(); ++state) {
        if (spins[state] > spins[worst]) {
            worst = state;
        }
    }
    if (!(spins[worst] > longest_spins)) {
        return std::nullopt;
    }
    return Stay{states.state(worst)[0], spins[worst]};
}

void refuse_session_that_cannot_end(const Ending& ending, const EndingRefusals& refusals)
{
    switch (ending.kind) {
    case EndingKind::possible:
        return;
    case EndingKind::no_stake:
        support::raise(PyExc_ValueError, "%s", refusals.no_stake);
    case EndingKind::no_bounds:
        support::raise(PyExc_ValueError, "%s", refusals.no_bounds);
    case EndingKind::too_long: {
        std::array<char, 32> spins{};
        std::snprintf(spins.data(), spins.size(), "%.2g", ending.spins);
        support::raise(PyExc_ValueError, refusals.too_long, ending.balance.get(), spins.data());
    }
    }
}

} // namespace strategy
