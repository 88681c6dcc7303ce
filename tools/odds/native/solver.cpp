#include "solver.hpp"

#include "state_table.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

namespace odds {

namespace {

// The spin's probabilities as doubles, each one rounding away from 18/37 and 19/37.
constexpr double win_chance = 18.0 / 37.0;
constexpr double loss_chance = 19.0 / 37.0;

// Follows one state after a win (or the level's entry) through its run of
// losses: at each spin the visitor hears of the stake and of where a win
// would lead, and at the end of the run of the balance it stops at.
template <class Visitor> void walk(const Session& session, const Key& from, double mark, Visitor& visitor)
{
    double balance = from.balance;
    std::uint32_t index = from.index;
    bool stepped_back = from.stepped_back != 0;
    while (session.plays(balance, index)) {
        visitor.spin(index);
        const double won = session.after_win(balance, index);
        if (won > mark) {
            visitor.win_above(won);
        } else if (stepped_back || index <= 1) {
            visitor.win_within(Key{won, 0, 0});
        } else {
            visitor.win_within(Key{won, index - 1, 1});
        }
        visitor.lose();
        balance = session.after_loss(balance, index);
        ++index;
        stepped_back = false;
    }
    visitor.end(balance);
}

struct Node {
    Key key;
    std::uint32_t waiting = 0; // wins within the level still to arrive
    Counted mass;
};

class Solver {
public:
    Solver(const Settings& settings, std::uint64_t state_limit) : session_(settings), state_limit_(state_limit)
    {
        pending_[settings.initial_balance].add(Counted{1.0, 0, false});
    }

    Outcome run(const std::function<bool()>& interrupted)
    {
        // Every move to a higher mark goes up, so a level's entry has all its
        // probability once the levels below it are settled.
        while (!pending_.empty()) {
            if (interrupted()) {
                throw Interrupted();
            }
            const auto lowest = pending_.begin();
            const double mark = lowest->first;
            const Counted entry = lowest->second;
            pending_.erase(lowest);
            discover(mark);
            settle(mark, entry);
            ++outcome_.levels;
        }
        return finish();
    }

private:
    struct Discoverer {
        Solver& solver;
        void spin(std::uint32_t /*index*/) noexcept {}
        void win_above(double /*balance*/) noexcept {}
        void win_within(const Key& key)
        {
            const std::uint32_t number = solver.number_of(key);
            ++solver.nodes_[number].waiting;
        }
        void lose() noexcept {}
        void end(double /*balance*/) noexcept {}
    };

    struct Spreader {
        Solver& solver;
        Counted mass;
        Counted spins;
        Counted staked;

        void spin(std::uint32_t index)
        {
            spins.add(mass);
            staked.add(solver.watch_.scaled(mass, solver.session_.stake(index), 0));
        }
        void win_above(double balance) { solver.pending_[balance].add(solver.watch_.scaled(mass, win_chance, 1)); }
        void win_within(const Key& key)
        {
            const std::uint32_t number = solver.number_of(key);
            Node& node = solver.nodes_[number];
            node.mass.add(solver.watch_.scaled(mass, win_chance, 1));
            if (--node.waiting == 0) {
                solver.ready_.push_back(number);
            }
        }
        void lose() { mass = solver.watch_.scaled(mass, loss_chance, 1); }
        void end(double balance) { solver.ends_[balance == 0.0 ? 0.0 : balance].add(mass); }
    };

    std::uint32_t number_of(const Key& key)
    {
        const auto fresh = static_cast<std::uint32_t>(nodes_.size());
        const std::uint32_t number =
            table_.find_or_add(key, fresh, [this](std::uint32_t i) -> const Key& { return nodes_[i].key; });
        if (number == fresh) {
            // A level's states are numbered in 32 bits.
            if (++outcome_.states > state_limit_ || fresh == std::numeric_limits<std::uint32_t>::max()) {
                throw TooManyStates("a session can reach more states than the limit");
            }
            nodes_.push_back(Node{key, 0, Counted{}});
        }
        return number;
    }

    // Numbers every state after a win within the level and counts the wins
    // that lead into each.
    void discover(double mark)
    {
        nodes_.clear();
        table_.clear();
        number_of(Key{mark, 0, 0});
        Discoverer discoverer{*this};
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Key key = nodes_[i].key;
            walk(session_, key, mark, discoverer);
        }
    }

    // Spreads the level's probability in an order where each state comes
    // after every state that can win into it.
    void settle(double mark, const Counted& entry)
    {
        if (nodes_[0].waiting != 0) {
            throw Cyclic("rounding after a win leads back to the start of a level");
        }
        nodes_[0].mass = entry;
        ready_.assign(1, 0);
        std::size_t settled = 0;
        Counted spins;
        Counted staked;
        while (!ready_.empty()) {
            const std::uint32_t number = ready_.back();
            ready_.pop_back();
            ++settled;
            Spreader spreader{*this, nodes_[number].mass, Counted{}, Counted{}};
            walk(session_, nodes_[number].key, mark, spreader);
            spins.add(spreader.spins);
            staked.add(spreader.staked);
        }
        if (settled != nodes_.size()) {
            throw Cyclic("rounding after a win leads back to a state of the same level");
        }
        outcome_.spins.add(spins);
        outcome_.staked.add(staked);
    }

    Outcome finish()
    {
        outcome_.ends.reserve(ends_.size());
        for (const auto& [balance, probability] : ends_) {
            outcome_.ends.push_back(End{balance, probability});
        }
        std::sort(outcome_.ends.begin(), outcome_.ends.end(),
                  [](const End& a, const End& b) { return a.balance < b.balance; });
        for (const End& end : outcome_.ends) {
            (end.balance >= session_.target() ? outcome_.goal : outcome_.below).add(end.probability);
            outcome_.final_balance.add(watch_.scaled(end.probability, end.balance, 0));
            outcome_.final_magnitude.add(watch_.scaled(end.probability, std::fabs(end.balance), 0));
        }
        outcome_.underflowed = watch_.underflowed();
        return std::move(outcome_);
    }

    const Session session_;
    const std::uint64_t state_limit_;
    std::vector<Node> nodes_;
    StateTable table_;
    std::vector<std::uint32_t> ready_;
    std::map<double, Counted> pending_; // entries of the levels above, by mark
    std::unordered_map<double, Counted> ends_;
    UnderflowWatch watch_;
    Outcome outcome_;
};

} // namespace

Outcome solve(const Settings& settings, std::uint64_t state_limit, const std::function<bool()>& interrupted)
{
    return Solver(settings, state_limit).run(interrupted);
}

} // namespace odds
