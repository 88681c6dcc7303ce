#include "solver.hpp"

#include "state_table.hpp"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <map>

namespace odds {

namespace {

// The spin's probabilities as doubles, each one rounding away from 18/37 and 19/37.
constexpr double win_chance = 18.0 / 37.0;
constexpr double loss_chance = 19.0 / 37.0;

// Within a cyclic level a state's probability is passed on again each time
// more arrives; what is left below this share of the level's entry stays
// behind as unsettled (every later pass would move less than it).
const double negligible_share = std::ldexp(1.0, -80);
// Nor is any probability passed on that is this small, far above where a
// product would leave the normal doubles.
const double negligible_mass = DBL_MIN * std::ldexp(1.0, 64);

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
    visitor.end(balance, session.tied(balance, index));
}

struct Node {
    Key key;
    // Ordered pass: wins within the level still to arrive. Iteration: 1 while
    // the state waits in the work list.
    std::uint32_t waiting = 0;
    Counted mass;
};

// Calls the caller's tick about every tenth of a second.
class Pacer {
public:
    explicit Pacer(const Tick& tick) : tick_(&tick), next_(std::chrono::steady_clock::now() + period) {}

    void step(std::uint64_t states)
    {
        if (++steps_ % steps_between_clock_reads != 0) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= next_) {
            (*tick_)(states);
            next_ = std::chrono::steady_clock::now() + period;
        }
    }

private:
    static constexpr std::chrono::milliseconds period{100};
    static constexpr std::uint64_t steps_between_clock_reads = 256;
    const Tick* tick_;
    std::chrono::steady_clock::time_point next_;
    std::uint64_t steps_ = 0;
};

class Solver {
public:
    Solver(const Settings& settings, std::uint64_t state_limit, const Tick& tick)
        : session_(settings), state_limit_(state_limit), pacer_(tick)
    {
        add_pending(settings.initial_balance, Counted{1.0, 0, false});
    }

    std::uint64_t level_states(double mark)
    {
        discover(mark);
        return nodes_.size();
    }

    Outcome run()
    {
        // Every move to a higher mark goes up, so a level's entry has all its
        // probability once the levels below it are settled.
        while (!pending_.empty()) {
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
        void end(double /*balance*/, bool /*tied*/) noexcept {}
    };

    struct Spreader {
        Solver& solver;
        Counted mass;
        bool iterating = false;
        Counted spins;
        Counted staked;

        void spin(std::uint32_t index)
        {
            spins.add(mass);
            staked.add(solver.watch_.scaled(mass, solver.session_.stake(index), 0));
        }
        void win_above(double balance) { solver.add_pending(balance, solver.watch_.scaled(mass, win_chance, 1)); }
        void win_within(const Key& key)
        {
            const std::uint32_t number = solver.number_of(key);
            Node& node = solver.nodes_[number];
            node.mass.add(solver.watch_.scaled(mass, win_chance, 1));
            if (iterating) {
                solver.queue_if_worth(number);
            } else if (--node.waiting == 0) {
                solver.ready_.push_back(number);
            }
        }
        void lose() { mass = solver.watch_.scaled(mass, loss_chance, 1); }
        void end(double balance, bool tied)
        {
            const double at = balance == 0.0 ? 0.0 : balance;
            solver.add_end(solver.ends_, at, mass);
            if (tied) {
                solver.add_end(solver.tied_ends_, at, mass);
            }
        }
    };

    // The states settled over the whole run (each level's are held only
    // while it is settled, so this bounds the time as well), the levels
    // waiting above and the distinct ends: everything the solver holds. An
    // end costs about four states' memory by the time it has been handed to
    // the interpreter as a tuple, so it counts four times.
    void check_held() const
    {
        constexpr std::uint64_t end_weight = 4;
        if (outcome_.states + pending_.size() + end_weight * (ends_.size() + tied_ends_.size()) > state_limit_) {
            throw TooManyStates("a session needs more states than the limit");
        }
    }

    void add_pending(double mark, const Counted& mass)
    {
        const auto [at, added] = pending_.try_emplace(mark);
        at->second.add(mass);
        if (added) {
            check_held();
        }
    }

    void add_end(std::map<double, Counted>& ends, double balance, const Counted& mass)
    {
        const auto [at, added] = ends.try_emplace(balance);
        at->second.add(mass);
        if (added) {
            check_held();
        }
    }

    std::uint32_t number_of(const Key& key)
    {
        const auto fresh = static_cast<std::uint32_t>(nodes_.size());
        const std::uint32_t number =
            table_.find_or_add(key, fresh, [this](std::uint32_t i) -> const Key& { return nodes_[i].key; });
        if (number == fresh) {
            // A level's states are numbered in 32 bits.
            if (fresh == std::numeric_limits<std::uint32_t>::max()) {
                throw TooManyStates("a session needs more states than the limit");
            }
            nodes_.push_back(Node{key, 0, Counted{}});
            ++outcome_.states;
            check_held();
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
            pacer_.step(outcome_.states);
        }
    }

    // Spreads the level's probability in an order where each state comes
    // after every state that can win into it; where rounding closes a cycle,
    // no such order exists and the rest is iterated.
    void settle(double mark, const Counted& entry)
    {
        nodes_[0].mass = entry;
        ready_.clear();
        if (nodes_[0].waiting == 0) {
            ready_.push_back(0);
        }
        std::size_t settled = 0;
        while (!ready_.empty()) {
            const std::uint32_t number = ready_.back();
            ready_.pop_back();
            ++settled;
            spread(number, mark, false);
        }
        if (settled != nodes_.size()) {
            iterate(mark, entry.value);
        }
    }

    // Passes on the probability of each state holding any, again whenever
    // more arrives, until what is left is negligible; that rest is counted
    // as unsettled for the error bound.
    void iterate(double mark, double entry)
    {
        threshold_ = std::max(entry * negligible_share, negligible_mass);
        work_.clear();
        for (std::uint32_t number = 0; number < nodes_.size(); ++number) {
            nodes_[number].waiting = 0;
            queue_if_worth(number);
        }
        while (!work_.empty()) {
            const std::uint32_t number = work_.front();
            work_.pop_front();
            nodes_[number].waiting = 0;
            spread(number, mark, true);
        }
        for (Node& node : nodes_) {
            outcome_.unsettled.add(node.mass);
        }
    }

    void queue_if_worth(std::uint32_t number)
    {
        Node& node = nodes_[number];
        if (node.waiting == 0 && !node.mass.empty && node.mass.value > threshold_) {
            node.waiting = 1;
            work_.push_back(number);
        }
    }

    void spread(std::uint32_t number, double mark, bool iterating)
    {
        Spreader spreader{*this, nodes_[number].mass, iterating, Counted{}, Counted{}};
        nodes_[number].mass = Counted{};
        walk(session_, nodes_[number].key, mark, spreader);
        outcome_.spins.add(spreader.spins);
        outcome_.staked.add(spreader.staked);
        pacer_.step(outcome_.states);
    }

    Outcome finish()
    {
        outcome_.ends = ends_in_order(ends_);
        outcome_.tied_ends = ends_in_order(tied_ends_);
        for (const End& end : outcome_.ends) {
            (end.balance >= session_.target() ? outcome_.goal : outcome_.below).add(end.probability);
            outcome_.final_balance.add(watch_.scaled(end.probability, end.balance, 0));
            outcome_.final_magnitude.add(watch_.scaled(end.probability, std::fabs(end.balance), 0));
        }
        for (const End& end : outcome_.tied_ends) {
            outcome_.tied.add(end.probability);
        }
        outcome_.playing_indices = session_.playing_indices();
        outcome_.underflowed = watch_.underflowed();
        return std::move(outcome_);
    }

    std::vector<End> ends_in_order(std::map<double, Counted>& ends)
    {
        std::vector<End> in_order;
        in_order.reserve(ends.size());
        while (!ends.empty()) {
            const auto first = ends.begin();
            in_order.push_back(End{first->first, first->second});
            ends.erase(first);
            pacer_.step(outcome_.states);
        }
        return in_order;
    }

    const Session session_;
    const std::uint64_t state_limit_;
    Pacer pacer_;
    std::deque<Node> nodes_;
    StateTable table_;
    std::vector<std::uint32_t> ready_;
    std::deque<std::uint32_t> work_;
    double threshold_ = 0.0;
    std::map<double, Counted> pending_; // entries of the levels above, by mark
    std::map<double, Counted> ends_;
    std::map<double, Counted> tied_ends_;
    UnderflowWatch watch_;
    Outcome outcome_;
};

} // namespace

Outcome solve(const Settings& settings, std::uint64_t state_limit, const Tick& tick)
{
    return Solver(settings, state_limit, tick).run();
}

std::uint64_t level_states(const Settings& settings, double mark, std::uint64_t state_limit, const Tick& tick)
{
    try {
        return Solver(settings, state_limit, tick).level_states(mark);
    } catch (const TooManyStates&) {
        return state_limit + 1;
    }
}

} // namespace odds
