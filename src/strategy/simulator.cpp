#include "strategy/simulator.hpp"

#include "host_interface/percentages.hpp"
#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"

#include <optional>

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

// A spin is won when 1 <= result <= 18, compared as the interpreter does.
bool is_winning_number(Borrowed result)
{
    if (PyLong_CheckExact(result.get())) {
        int overflow = 0;
        const long number = PyLong_AsLongAndOverflow(result.get(), &overflow);
        return overflow == 0 && number >= 1 && number <= 18;
    }
    const Ref one = ObjectArithmetic::small_int(1);
    const Ref eighteen = ObjectArithmetic::small_int(18);
    return support::is_true(support::check(PyObject_RichCompare(one.get(), result.get(), Py_LE))) &&
           support::is_true(support::check(PyObject_RichCompare(result.get(), eighteen.get(), Py_LE)));
}

template <class Arithmetic>
struct Settings {
    typename Arithmetic::Money base_unit;
    typename Arithmetic::Money initial_balance;
    typename Arithmetic::Money goal;
    typename Arithmetic::Money max_loss;
};

template <class Arithmetic>
class SimulatedSession {
public:
    using A = Arithmetic;
    using Money = typename A::Money;

    explicit SimulatedSession(Settings<A> settings)
        : settings_(std::move(settings)), balance_(settings_.initial_balance), progression_(settings_.initial_balance)
    {
    }

    SimulatedSession(Settings<A> settings, Money balance, Progression<A> progression, bool started)
        : settings_(std::move(settings)), balance_(std::move(balance)), progression_(std::move(progression)),
          started_(started)
    {
    }

    // The guard before every spin: the whole stake can still be lost without
    // going below the floor, and the goal is not reached yet.
    [[nodiscard]] bool may_play() const
    {
        const Money floor = A::subtract(settings_.initial_balance, settings_.max_loss);
        return A::at_least(balance_, A::add(floor, stake())) &&
               A::below(balance_, A::add(settings_.initial_balance, settings_.goal));
    }

    [[nodiscard]] bool reached_goal() const
    {
        return A::at_least(balance_, A::add(settings_.initial_balance, settings_.goal));
    }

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
    Money balance_;
    Progression<A> progression_;
    bool started_ = false;
};

template <class Arithmetic>
bool play_to_end(SimulatedSession<Arithmetic>& session, Ref& pending_result)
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
bool play_natively(Settings<Arithmetic> settings, const Settings<ObjectArithmetic>& originals)
{
    SimulatedSession<Arithmetic> session(std::move(settings));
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
    for (Borrowed value : {Borrowed(s.base_unit), Borrowed(s.initial_balance), Borrowed(s.goal), Borrowed(s.max_loss)}) {
        if (!PyFloat_CheckExact(value.get())) {
            return std::nullopt;
        }
    }
    return Settings<FloatArithmetic>{PyFloat_AS_DOUBLE(s.base_unit.get()), PyFloat_AS_DOUBLE(s.initial_balance.get()),
                                     PyFloat_AS_DOUBLE(s.goal.get()), PyFloat_AS_DOUBLE(s.max_loss.get())};
}

} // namespace

bool simulate_session(Borrowed base_unit, Borrowed initial_balance, Borrowed goal, Borrowed max_loss)
{
    const Settings<ObjectArithmetic> originals{Ref::own(base_unit), Ref::own(initial_balance), Ref::own(goal),
                                               Ref::own(max_loss)};
    if (auto ints = as_ints(originals)) {
        return play_natively(*ints, originals);
    }
    if (auto floats = as_floats(originals)) {
        return play_natively(*floats, originals);
    }
    SimulatedSession<ObjectArithmetic> session(originals);
    Ref no_pending_result;
    return play_to_end(session, no_pending_result);
}

Ref simulator_body(support::Arguments arguments)
{
    const bool reached = simulate_session(arguments[0], arguments[1], arguments[2], arguments[3]);
    return Ref::own(reached ? support::str<"yes">() : support::str<"no">());
}

} // namespace strategy
