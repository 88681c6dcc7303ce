#include "solver.hpp"

#include "state_table.hpp"

#include "support/compiler.hpp"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>
#include <type_traits>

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

// A level's moves are recorded once, when it is discovered, as words: for
// each state the end of its run of losses, then one word per spin of the run
// for where a win leads. A word with the flag leads to a level above (a
// waiting mark's number), one without to a state of this level; an end word
// with the flag has the number of the same end among the tied ones last.
constexpr std::uint32_t flag = std::uint32_t{1} << 31;

// What an end costs until it has been handed to the interpreter as a tuple.
constexpr std::uint64_t bytes_per_end = 200;
// How often what is held is measured: every so many states, marks or ends made.
constexpr std::uint64_t made_between_checks = 4096;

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

// Balances numbered once each, with the probability gathered at each.
class Tally {
public:
    // The number of `balance`; `added(number)` is called when it is new.
    template <class Added> std::uint32_t number_of(double balance, Added&& added)
    {
        return table_.find_or_add(balance, [&](std::uint32_t number) {
            add(balance);
            added(number);
        });
    }

    Counted& operator[](std::uint32_t number) noexcept { return entries_[number].probability; }
    [[nodiscard]] const End& entry(std::uint32_t number) const noexcept { return entries_[number]; }
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }

    // The balances that gathered any probability, ascending.
    std::vector<End> in_order() &&
    {
        std::vector<End> ends;
        ends.reserve(entries_.size());
        for (const End& end : entries_) {
            if (!end.probability.empty) {
                ends.push_back(end);
            }
        }
        entries_ = std::vector<End>{};
        std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.balance < b.balance; });
        return ends;
    }

private:
    SUPPORT_NOINLINE void add(double balance)
    {
        if (entries_.size() == flag - 1) {
            throw TooManyStates("more balances than the solver numbers");
        }
        entries_.push_back(End{balance, Counted{}});
    }

    std::vector<End> entries_;
    Numbering<double> table_;
};

class Solver {
public:
    Solver(const Settings& settings, const Limits& limits, const Tick& tick)
        : rules_(settings), limits_(limits), pacer_(tick)
    {
        least_factor_ = 1.0;
        for (std::uint32_t index = 0; index < rules_.playing_indices(); ++index) {
            if (rules_.stake(index) > 0.0) {
                least_factor_ = std::min(least_factor_, rules_.stake(index));
            }
        }
        marks_[add_mark(settings.initial_balance)].add(Counted{1.0, 0, false});
    }

    std::uint64_t level_states(double mark)
    {
        discover(mark);
        return keys_.size();
    }

    Outcome run()
    {
        // Every move to a higher mark goes up, so a level's entry has all its
        // probability once the levels below it are settled.
        while (!waiting_marks_.empty()) {
            std::pop_heap(waiting_marks_.begin(), waiting_marks_.end(), std::greater<>{});
            const double mark = waiting_marks_.back().first;
            const Counted entry = marks_[waiting_marks_.back().second];
            waiting_marks_.pop_back();
            // A mark found within a cyclic level that its iteration never
            // passed probability to is no level at all.
            if (entry.empty) {
                continue;
            }
            discover(mark);
            settle(entry);
            ++outcome_.levels;
        }
        return finish();
    }

private:
    std::uint32_t add_mark(double mark)
    {
        return marks_.number_of(mark, [&](std::uint32_t number) { wait_for(mark, number); });
    }

    // A new mark waits for the levels below it.
    SUPPORT_NOINLINE void wait_for(double mark, std::uint32_t number)
    {
        waiting_marks_.emplace_back(mark, number);
        std::push_heap(waiting_marks_.begin(), waiting_marks_.end(), std::greater<>{});
        made();
    }

    std::uint32_t add_end(Tally& ends, double balance)
    {
        // 0.0 and -0.0 are one end: adding 0.0 makes both 0.0.
        return ends.number_of(balance + 0.0, [&](std::uint32_t /*number*/) { made(); });
    }

    std::uint32_t number_of(const Key& key)
    {
        return table_.find_or_add(key, [&](std::uint32_t /*number*/) { add_state(key); });
    }

    void add_state(const Key& key)
    {
        // A level's states are numbered in 31 bits.
        if (keys_.size() == flag - 1) {
            throw TooMuchMemory("a level has more states than the solver numbers");
        }
        keys_.push_back(key);
        waiting_.push_back(0);
        ++outcome_.states;
        count_settled();
        made();
    }

    // A state settled once more: the states allowed bound the time.
    void count_settled()
    {
        if (++settled_ > limits_.states) {
            throw TooManyStates("a session needs more states than the limit");
        }
    }

    void made()
    {
        if (++made_ % made_between_checks == 0) {
            check_held();
        }
    }

    // What the solver holds now, measured on its containers.
    [[nodiscard]] std::uint64_t held() const noexcept
    {
        const auto bytes = [](const auto& vector) {
            return std::uint64_t{vector.capacity()} * sizeof(typename std::decay_t<decltype(vector)>::value_type);
        };
        return bytes(keys_) + bytes(masses_) + bytes(waiting_) + bytes(first_word_) + bytes(words_) + bytes(ready_) +
               bytes(work_) + table_.bytes() + bytes(waiting_marks_) +
               bytes_per_end * (marks_.size() + ends_.size() + tied_ends_.size());
    }

    void check_held() const
    {
        if (held() > limits_.bytes) {
            throw TooMuchMemory("a session needs more memory than the limit");
        }
    }

    // Numbers every state after a win within the level, counts the wins that
    // lead into each and records its moves.
    void discover(double mark)
    {
        keys_.clear();
        waiting_.clear();
        first_word_.clear();
        words_used_ = 0;
        table_.clear();
        check_held();
        number_of(Key{mark, 0, 0});
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            record_moves(keys_[i], mark);
            pacer_.step(outcome_.states);
        }
        first_word_.push_back(words_used());
        masses_.assign(keys_.size(), Counted{});
    }

    [[nodiscard]] std::uint32_t words_used() const
    {
        if (words_used_ >= flag) {
            throw TooMuchMemory("a level has more moves than the solver numbers");
        }
        return static_cast<std::uint32_t>(words_used_);
    }

    // Room for the most words a state's moves take: its end, one for each
    // playing index and a tied end.
    void make_room_for_words()
    {
        const std::size_t needed = words_used_ + rules_.playing_indices() + 2;
        if (needed > words_.size()) [[unlikely]] {
            grow_words(needed);
        }
    }

    SUPPORT_NOINLINE void grow_words(std::size_t needed) { words_.resize(std::max(needed, 2 * words_.size())); }

    // Follows one state through its run of losses: where it ends, and at each
    // spin where a win would lead. The state is a copy: numbering the states
    // its wins reach may move the level's keys.
    void record_moves(const Key from, double mark)
    {
        first_word_.push_back(words_used());
        make_room_for_words();
        std::uint32_t* const end_word = words_.data() + words_used_;
        std::uint32_t* word = end_word + 1;
        double balance = from.balance;
        std::uint32_t index = from.index;
        bool stepped_back = from.stepped_back != 0;
        while (rules_.plays(balance, index)) {
            const double taken = rules_.after_loss(balance, index);
            const double won = rules_.after_win_from(taken, index);
            if (won > mark) {
                *word++ = flag | add_mark(won);
            } else {
                const std::uint32_t number =
                    number_of(stepped_back || index <= 1 ? Key{won, 0, 0} : Key{won, index - 1, 1});
                ++waiting_[number];
                *word++ = number;
            }
            balance = taken;
            ++index;
            stepped_back = false;
        }
        const bool tied = rules_.tied(balance, index);
        *end_word = add_end(ends_, balance) | (tied ? flag : 0);
        if (tied) {
            *word++ = add_end(tied_ends_, balance);
        }
        words_used_ = static_cast<std::size_t>(word - words_.data());
    }

    // Spreads the level's probability in an order where each state comes
    // after every state that can win into it; where rounding closes a cycle,
    // no such order exists and the rest is iterated.
    void settle(const Counted& entry)
    {
        masses_[0] = entry;
        // Each state is ready once at most: with room for all of them, making
        // one ready never reallocates in the midst of a spread.
        ready_.resize(keys_.size());
        ready_count_ = 0;
        if (waiting_[0] == 0) {
            ready_[ready_count_++] = 0;
        }
        std::size_t settled = 0;
        while (ready_count_ != 0) {
            const std::uint32_t number = ready_[--ready_count_];
            ++settled;
            spread<false>(number);
        }
        if (settled != keys_.size()) {
            iterate(entry.value);
        }
    }

    // Passes on the probability of each state holding any, again whenever
    // more arrives, until what is left is negligible; that rest is counted
    // as unsettled for the error bound.
    void iterate(double entry)
    {
        threshold_ = std::max(entry * negligible_share, negligible_mass);
        work_.clear();
        work_head_ = 0;
        for (std::uint32_t number = 0; number < keys_.size(); ++number) {
            waiting_[number] = 0;
            queue_if_worth(number);
        }
        CycleWatch watch(*this);
        while (work_head_ != work_.size()) {
            const std::uint32_t number = work_[work_head_++];
            if (work_head_ == work_.size()) {
                work_.clear();
                work_head_ = 0;
            } else if (work_head_ > work_.size() / 2 && work_head_ >= made_between_checks) {
                work_.erase(work_.begin(), work_.begin() + static_cast<std::ptrdiff_t>(work_head_));
                work_head_ = 0;
            }
            waiting_[number] = 0;
            spread<true>(number);
            watch.step();
        }
        for (const Counted& mass : masses_) {
            outcome_.unsettled.add(mass);
        }
    }

    // Gives up on a cyclic level whose probability leaves it too slowly to
    // settle within the states allowed: measured over rounds of passes, the
    // share that stays predicts how many more are needed.
    class CycleWatch {
    public:
        explicit CycleWatch(Solver& solver)
            : solver_(solver), period_(std::max<std::uint64_t>(16 * solver.keys_.size(), 65536)),
              left_(solver.level_mass())
        {}

        void step()
        {
            solver_.count_settled();
            if (++passes_ % period_ != 0) {
                return;
            }
            const double before = left_;
            left_ = solver_.level_mass();
            const double allowed = static_cast<double>(solver_.limits_.states - solver_.settled_);
            // Each period keeps `left / before` of what it started with; the
            // iteration ends about when the whole level holds no more than
            // one state's threshold.
            const double kept = left_ / before;
            double needed = std::numeric_limits<double>::infinity();
            if (kept < 1.0) {
                const double periods = std::log(solver_.threshold_ / left_) / std::log(kept);
                needed = std::max(periods, 0.0) * static_cast<double>(period_);
            }
            if (needed > allowed) {
                throw EndlessCycle("a session circles among a few balances", needed);
            }
        }

    private:
        Solver& solver_;
        const std::uint64_t period_;
        std::uint64_t passes_ = 0;
        double left_;
    };

    [[nodiscard]] double level_mass() const noexcept
    {
        double total = 0.0;
        for (const Counted& mass : masses_) {
            total += mass.value;
        }
        return total;
    }

    void queue_if_worth(std::uint32_t number)
    {
        const Counted& mass = masses_[number];
        if (waiting_[number] == 0 && !mass.empty && mass.value > threshold_) {
            waiting_[number] = 1;
            work_.push_back(number);
        }
    }

    // Passes a state's probability along its recorded moves: spin by spin
    // the stake, where a win leads, then on to the next loss; last the end.
    // Along a run the count of roundings follows from the spin's place: the
    // j-th spin's probability has been through 2j products more than the
    // state's own, and each sum takes one more than its latest term.
    template <bool Iterating> void spread(std::uint32_t number)
    {
        const Counted start = masses_[number];
        masses_[number] = Counted{};
        const std::uint32_t* word = words_.data() + first_word_[number];
        const std::uint32_t* last = words_.data() + first_word_[number + 1];
        const std::uint32_t end_word = *word++;
        const std::uint32_t tied_word = (end_word & flag) != 0 ? *--last : 0;
        const auto spins = static_cast<std::uint32_t>(last - word);
        if (start.empty) {
            pass_nothing<Iterating>(word, spins);
            return;
        }
        const std::uint32_t first_index = keys_[number].index;
        const std::uint64_t rounds = start.rounds;
        double mass = start.value;
        double spins_sum = 0.0;
        double staked_sum = 0.0;
        double last_win = 0.0;
        for (std::uint32_t j = 0; j < spins; ++j) {
            spins_sum += mass;
            staked_sum += mass * rules_.stake(first_index + j);
            last_win = mass * win_chance;
            const std::uint64_t won_rounds = rounds + 2 * std::uint64_t{j} + 2;
            const std::uint32_t to = word[j];
            if ((to & flag) != 0) {
                marks_[to & ~flag].add(last_win, won_rounds);
            } else {
                masses_[to].add(last_win, won_rounds);
                after_arrival<Iterating>(to);
            }
            mass *= loss_chance;
        }
        ends_[end_word & ~flag].add(mass, rounds + 2 * std::uint64_t{spins});
        if ((end_word & flag) != 0) {
            tied_ends_[tied_word].add(mass, rounds + 2 * std::uint64_t{spins});
        }
        if (spins != 0) {
            const bool one = spins == 1;
            outcome_.spins.add(spins_sum, rounds + (one ? 0 : 2 * std::uint64_t{spins} - 1));
            outcome_.staked.add(staked_sum, rounds + (one ? 1 : 2 * std::uint64_t{spins}));
            watch_underflow(start.value, last_win, first_index, spins);
        }
        pacer_.step(outcome_.states);
    }

    // A state reached by no probability passes none on, but its wins still arrive.
    template <bool Iterating> void pass_nothing(const std::uint32_t* word, std::uint32_t spins)
    {
        for (std::uint32_t j = 0; j < spins; ++j) {
            if ((word[j] & flag) == 0) {
                after_arrival<Iterating>(word[j]);
            }
        }
    }

    template <bool Iterating> void after_arrival(std::uint32_t to)
    {
        if constexpr (Iterating) {
            queue_if_worth(to);
        } else if (--waiting_[to] == 0) {
            ready_[ready_count_++] = to;
        }
    }

    // Whether a product along the run left the normal doubles. The
    // probabilities only fall along a run and rounding keeps their order, so
    // the last win's is the least of them, and no product of the run is below
    // it times the least factor; only where that is below the normal doubles
    // are the products checked one by one.
    void watch_underflow(double start, double last_win, std::uint32_t first_index, std::uint32_t spins)
    {
        if (last_win * least_factor_ >= DBL_MIN) {
            return;
        }
        double mass = start;
        for (std::uint32_t j = 0; j < spins; ++j) {
            watch_.scaled(Counted{mass, 0, false}, rules_.stake(first_index + j), 0);
            watch_.scaled(Counted{mass, 0, false}, win_chance, 1);
            mass = watch_.scaled(Counted{mass, 0, false}, loss_chance, 1).value;
        }
    }

    Outcome finish()
    {
        outcome_.ends = std::move(ends_).in_order();
        outcome_.tied_ends = std::move(tied_ends_).in_order();
        for (const End& end : outcome_.ends) {
            (end.balance >= rules_.target() ? outcome_.goal : outcome_.below).add(end.probability);
            outcome_.final_balance.add(watch_.scaled(end.probability, end.balance, 0));
            outcome_.final_magnitude.add(watch_.scaled(end.probability, std::fabs(end.balance), 0));
        }
        for (const End& end : outcome_.tied_ends) {
            outcome_.tied.add(end.probability);
        }
        outcome_.playing_indices = rules_.playing_indices();
        outcome_.underflowed = watch_.underflowed();
        return std::move(outcome_);
    }

    const ChainRules rules_;
    const Limits limits_;
    Pacer pacer_;
    // The least of 1 and the stakes above 0.
    double least_factor_;
    // The level being settled, by the numbers of its states.
    std::vector<Key> keys_;
    std::vector<Counted> masses_;
    std::vector<std::uint32_t> waiting_; // ordered pass: wins still to arrive; iteration: 1 while queued
    std::vector<std::uint32_t> first_word_;
    std::vector<std::uint32_t> words_; // the level's moves are its first `words_used_`
    std::size_t words_used_ = 0;
    Numbering<Key> table_;
    std::vector<std::uint32_t> ready_; // the ordered pass's states whose wins have all arrived
    std::size_t ready_count_ = 0;
    std::vector<std::uint32_t> work_;
    std::size_t work_head_ = 0;
    double threshold_ = 0.0;
    // The levels' entries by mark, and the marks still waiting, lowest first.
    Tally marks_;
    std::vector<std::pair<double, std::uint32_t>> waiting_marks_;
    Tally ends_;
    Tally tied_ends_;
    std::uint64_t made_ = 0;
    std::uint64_t settled_ = 0;
    UnderflowWatch watch_;
    Outcome outcome_;
};

} // namespace

Outcome solve(const Settings& settings, const Limits& limits, const Tick& tick)
{
    return Solver(settings, limits, tick).run();
}

std::uint64_t level_states(const Settings& settings, double mark, std::uint64_t state_limit, const Tick& tick)
{
    try {
        return Solver(settings, Limits{state_limit}, tick).level_states(mark);
    } catch (const TooManyStates&) {
        return state_limit + 1;
    }
}

} // namespace odds
