#include "strategy/simulator.hpp"

#include "host_interface/percentages.hpp"
#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

// A result that is not a plain int is compared with 1 and 18 as the interpreter
// compares it. Out of line, so that the test of a plain int fits in the spin loop.
[[gnu::noinline]] bool is_winning_object(Borrowed result)
{
    const Ref one = ObjectArithmetic::small_int(1);
    const Ref eighteen = ObjectArithmetic::small_int(18);
    return support::compares(one, Py_LE, result) && support::compares(result, Py_LE, eighteen);
}

// A spin is won when 1 <= result <= 18.
bool is_winning_number(Borrowed result)
{
    if (!PyLong_CheckExact(result.get())) {
        return is_winning_object(result);
    }
    // An int of more than one digit is far outside 1 to 18.
    const auto* number = reinterpret_cast<const PyLongObject*>(result.get());
    if (!PyUnstable_Long_IsCompact(number)) {
        return false;
    }
    const Py_ssize_t value = PyUnstable_Long_CompactValue(number);
    return value >= 1 && value <= 18;
}

template <class Arithmetic> struct Settings {
    typename Arithmetic::Money base_unit;
    typename Arithmetic::Money initial_balance;
    typename Arithmetic::Money goal;
    typename Arithmetic::Money max_loss;
};

// The lowest balance a lost stake may leave (initial_balance - max_loss) and
// the balance that reaches the goal (initial_balance + goal). Native amounts
// are plain values, worked out once; the interpreter's objects may be of any
// type, so their operations run at each use, as they would in the interpreter.
template <class Arithmetic> class Bounds {
public:
    using Money = typename Arithmetic::Money;

    explicit Bounds(const Settings<Arithmetic>& s)
        : floor_(Arithmetic::subtract(s.initial_balance, s.max_loss)),
          goal_balance_(Arithmetic::add(s.initial_balance, s.goal))
    {}

    [[nodiscard]] Money floor(const Settings<Arithmetic>& /*settings*/) const { return floor_; }
    [[nodiscard]] Money goal_balance(const Settings<Arithmetic>& /*settings*/) const { return goal_balance_; }

private:
    Money floor_;
    Money goal_balance_;
};

template <> class Bounds<ObjectArithmetic> {
public:
    explicit Bounds(const Settings<ObjectArithmetic>& /*settings*/) {}

    static Ref floor(const Settings<ObjectArithmetic>& s)
    {
        return ObjectArithmetic::subtract(s.initial_balance, s.max_loss);
    }
    static Ref goal_balance(const Settings<ObjectArithmetic>& s)
    {
        return ObjectArithmetic::add(s.initial_balance, s.goal);
    }
};

template <class Arithmetic> class SimulatedSession {
public:
    using A = Arithmetic;
    using Money = typename A::Money;

    // Native arithmetic throws NativeOverflow here when the bounds leave its range.
    explicit SimulatedSession(Settings<A> settings)
        : settings_(std::move(settings)), bounds_(settings_), balance_(settings_.initial_balance),
          progression_(settings_.initial_balance)
    {}

    SimulatedSession(Settings<A> settings, Money balance, Progression<A> progression, bool started)
        : settings_(std::move(settings)), bounds_(settings_), balance_(std::move(balance)),
          progression_(std::move(progression)), started_(started)
    {}

    // The guard before every spin: the whole stake can still be lost without
    // going below the floor, and the goal is not reached yet.
    [[nodiscard]] bool may_play() const
    {
        return A::at_least(balance_, A::add(bounds_.floor(settings_), stake())) &&
               A::below(balance_, bounds_.goal_balance(settings_));
    }

    [[nodiscard]] bool reached_goal() const { return A::at_least(balance_, bounds_.goal_balance(settings_)); }

    // With a zero base unit every stake is zero and the guard would hold forever.
    void refuse_zero_base_unit_once()
    {
        if (started_) {
            return;
        }
        if (A::is_zero(settings_.base_unit)) {
            support::raise(PyExc_ValueError, "base_unit must not be 0: with no stake the simulated session never ends");
        }
        started_ = true;
    }

    // The stake is taken after the draw; nothing changes when the arithmetic throws.
    void play(Borrowed result)
    {
        Money after_stake = A::subtract(balance_, stake());
        if (is_winning_number(result)) {
            balance_ = progression_.win(after_stake, settings_.base_unit);
        } else {
            progression_.lose();
            balance_ = std::move(after_stake);
        }
    }

    [[nodiscard]] SimulatedSession<ObjectArithmetic> with_objects(const Settings<ObjectArithmetic>& originals) const
    {
        return {originals, A::to_object(balance_), progression_.with_objects(), started_};
    }

private:
    [[nodiscard]] Money stake() const { return A::stake(18, progression_.multiplier(), settings_.base_unit); }

    Settings<A> settings_;
    Bounds<A> bounds_;
    Money balance_;
    Progression<A> progression_;
    bool started_ = false;
};

template <class Arithmetic> bool play_to_end(SimulatedSession<Arithmetic>& session, Ref& pending_result)
{
    if (pending_result) {
        session.play(pending_result);
        pending_result.reset();
    }
    while (session.may_play()) {
        session.refuse_zero_base_unit_once();
        pending_result = host_interface::percentages::spin_wheel();
        session.play(pending_result);
        pending_result.reset();
    }
    return session.reached_goal();
}

// Plays with native arithmetic; when an int leaves 64 bits, the same session
// goes on with interpreter arithmetic from the state before the failed step.
template <class Arithmetic>
bool play_natively(SimulatedSession<Arithmetic>& session, const Settings<ObjectArithmetic>& originals)
{
    Ref pending_result;
    try {
        return play_to_end(session, pending_result);
    } catch (const NativeOverflow&) {
        SimulatedSession<ObjectArithmetic> lifted = session.with_objects(originals);
        return play_to_end(lifted, pending_result);
    }
}

std::optional<Settings<IntArithmetic>> as_ints(const Settings<ObjectArithmetic>& s)
{
    Settings<IntArithmetic> ints{};
    std::int64_t* targets[] = {&ints.base_unit, &ints.initial_balance, &ints.goal, &ints.max_loss};
    const Borrowed sources[] = {s.base_unit, s.initial_balance, s.goal, s.max_loss};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!PyLong_CheckExact(sources[i].get())) {
            return std::nullopt;
        }
        int overflow = 0;
        *targets[i] = PyLong_AsLongLongAndOverflow(sources[i].get(), &overflow);
        if (overflow != 0) {
            return std::nullopt;
        }
    }
    return ints;
}

std::optional<Settings<FloatArithmetic>> as_floats(const Settings<ObjectArithmetic>& s)
{
    for (Borrowed value :
         {Borrowed(s.base_unit), Borrowed(s.initial_balance), Borrowed(s.goal), Borrowed(s.max_loss)}) {
        if (!PyFloat_CheckExact(value.get())) {
            return std::nullopt;
        }
    }
    return Settings<FloatArithmetic>{PyFloat_AS_DOUBLE(s.base_unit.get()), PyFloat_AS_DOUBLE(s.initial_balance.get()),
                                     PyFloat_AS_DOUBLE(s.goal.get()), PyFloat_AS_DOUBLE(s.max_loss.get())};
}

// Calls `use` with the arguments in the first arithmetic their types allow:
// native ints, native floats, else the interpreter's.
template <class Use> auto in_own_arithmetic(const Settings<ObjectArithmetic>& originals, Use&& use)
{
    if (auto ints = as_ints(originals)) {
        return use(*ints);
    }
    if (auto floats = as_floats(originals)) {
        return use(*floats);
    }
    return use(originals);
}

template <class Arithmetic> constexpr bool is_native = !std::is_same_v<Arithmetic, ObjectArithmetic>;

// A fresh native session, unless its bounds leave native range: that would
// send it to interpreter arithmetic before its first spin, so it starts there.
template <class Arithmetic>
std::optional<SimulatedSession<Arithmetic>> native_session(const Settings<Arithmetic>& settings)
{
    try {
        return SimulatedSession<Arithmetic>(settings);
    } catch (const NativeOverflow&) {
        return std::nullopt;
    }
}

template <class Arithmetic>
bool play_one(const Settings<Arithmetic>& settings, const Settings<ObjectArithmetic>& originals)
{
    if constexpr (is_native<Arithmetic>) {
        if (auto session = native_session(settings)) {
            return play_natively(*session, originals);
        }
    }
    SimulatedSession<ObjectArithmetic> session(originals);
    Ref no_pending_result;
    return play_to_end(session, no_pending_result);
}

} // namespace

class SimulatedSessions::Player {
public:
    Player() = default;
    virtual ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    virtual bool reaches_goal() = 0;
};

namespace {

// Each session starts as a copy of the fresh one, so the progression's list
// keeps the storage it grew in earlier sessions.
template <class Arithmetic> class NativePlayer final : public SimulatedSessions::Player {
public:
    NativePlayer(SimulatedSession<Arithmetic> fresh, Settings<ObjectArithmetic> originals)
        : originals_(std::move(originals)), fresh_(std::move(fresh)), session_(fresh_)
    {}

    bool reaches_goal() override
    {
        session_ = fresh_;
        return play_natively(session_, originals_);
    }

private:
    Settings<ObjectArithmetic> originals_;
    const SimulatedSession<Arithmetic> fresh_;
    SimulatedSession<Arithmetic> session_;
};

class ObjectPlayer final : public SimulatedSessions::Player {
public:
    explicit ObjectPlayer(Settings<ObjectArithmetic> originals) : originals_(std::move(originals)) {}

    bool reaches_goal() override { return play_one(originals_, originals_); }

private:
    Settings<ObjectArithmetic> originals_;
};

template <class Arithmetic>
std::unique_ptr<SimulatedSessions::Player> player_of(const Settings<Arithmetic>& settings,
                                                     const Settings<ObjectArithmetic>& originals)
{
    if constexpr (is_native<Arithmetic>) {
        if (auto fresh = native_session(settings)) {
            return std::make_unique<NativePlayer<Arithmetic>>(std::move(*fresh), originals);
        }
    }
    return std::make_unique<ObjectPlayer>(originals);
}

Settings<ObjectArithmetic> originals_of(Borrowed base_unit, Borrowed initial_balance, Borrowed goal, Borrowed max_loss)
{
    return {Ref::own(base_unit), Ref::own(initial_balance), Ref::own(goal), Ref::own(max_loss)};
}

} // namespace

SimulatedSessions::SimulatedSessions(Borrowed base_unit, Borrowed initial_balance, Borrowed goal, Borrowed max_loss)
{
    const Settings<ObjectArithmetic> originals = originals_of(base_unit, initial_balance, goal, max_loss);
    player_ = in_own_arithmetic(originals, [&](const auto& settings) { return player_of(settings, originals); });
}

SimulatedSessions::~SimulatedSessions() = default;

bool SimulatedSessions::reaches_goal() { return player_->reaches_goal(); }

Ref simulator_body(support::Arguments arguments)
{
    const Settings<ObjectArithmetic> originals = originals_of(arguments[0], arguments[1], arguments[2], arguments[3]);
    const bool reached =
        in_own_arithmetic(originals, [&](const auto& settings) { return play_one(settings, originals); });
    return Ref::own(reached ? support::str<"yes">() : support::str<"no">());
}

} // namespace strategy
