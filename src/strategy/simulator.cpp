#include "strategy/simulator.hpp"

#include "host_interface/percentages.hpp"
#include "strategy/arithmetic.hpp"
#include "strategy/builtins.hpp"
#include "strategy/ending.hpp"
#include "strategy/progression.hpp"
#include "strategy/stop_rule.hpp"
#include "support/compiler.hpp"
#include "support/python_compat.hpp"

#include <optional>
#include <utility>
#include <variant>

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

// A result that is not a plain int is compared with 1 and 18 as the interpreter
// compares it. Out of line, so that the test of a plain int fits in the spin loop.
SUPPORT_NOINLINE bool is_winning_object(Borrowed result)
{
    return support::compares(support::make_int(1), Py_LE, result) &&
           support::compares(result, Py_LE, support::make_int(18));
}

// A spin is won when 1 <= result <= 18.
bool is_winning_number(Borrowed result)
{
    if (!PyLong_CheckExact(result.get())) {
        return is_winning_object(result);
    }
    // An int too large for one machine word is far outside 1 to 18.
    const std::optional<Py_ssize_t> value = support::compact_int_value(result.get());
    return value && *value >= 1 && *value <= 18;
}

template <MoneyArithmetic Arithmetic> struct Settings {
    typename Arithmetic::Money base_unit;
    typename Arithmetic::Money initial_balance;
    typename Arithmetic::Money goal;
    typename Arithmetic::Money max_loss;
};

using Originals = Settings<ObjectArithmetic>;

template <MoneyArithmetic A> class SimulatedSession {
public:
    using Money = typename A::Money;

    // Throws NativeOverflow when native bounds leave native range.
    SimulatedSession(Settings<A> settings, A arithmetic)
        : settings_(std::move(settings)), arithmetic_(std::move(arithmetic)), balance_(settings_.initial_balance),
          progression_(settings_.initial_balance), stop_rule_(stop_rule_of(settings_))
    {}

    // A session that goes on from another one's state.
    SimulatedSession(Settings<A> settings, A arithmetic, Money balance, Progression<A> progression)
        : settings_(std::move(settings)), arithmetic_(std::move(arithmetic)), balance_(std::move(balance)),
          progression_(std::move(progression)), stop_rule_(stop_rule_of(settings_))
    {}

    [[nodiscard]] bool may_play() const { return stop_rule_.may_play(balance_, progression_, settings_.base_unit); }

    [[nodiscard]] bool reached_goal() const { return stop_rule_.reached_goal(balance_); }

    // As a fresh session; the progression's list keeps the storage it grew in earlier sessions.
    void restart()
    {
        balance_ = settings_.initial_balance;
        progression_.restart(settings_.initial_balance);
    }

    // Whether a session with these settings can end, on the session's own
    // arithmetic; where native arithmetic cannot hold the walk's amounts, on
    // the interpreter's with the arguments as given. Out of line: the walk is
    // far larger than the spin loop it is asked from, once.
    [[nodiscard]] SUPPORT_NOINLINE Ending ending(const Originals& originals, const ObjectArithmetic& objects) const
    {
        if constexpr (is_native<A>) {
            try {
                return ending_of<A, MoneyRules::simulated>(arithmetic_, settings_.base_unit, settings_.initial_balance,
                                                           settings_.goal, settings_.max_loss);
            } catch (const NativeOverflow&) {
            }
        }
        return ending_of<ObjectArithmetic, MoneyRules::simulated>(
            objects, originals.base_unit, originals.initial_balance, originals.goal, originals.max_loss);
    }

    // The stake is taken after the draw; nothing changes when the arithmetic throws.
    void play(Borrowed result)
    {
        Money after_stake = A::subtract(balance_, progression_.next_stake(settings_.base_unit));
        if (is_winning_number(result)) {
            balance_ = progression_.win(arithmetic_, after_stake, settings_.base_unit);
        } else {
            progression_.lose();
            balance_ = std::move(after_stake);
        }
    }

    [[nodiscard]] SimulatedSession<ObjectArithmetic> with_objects(const Originals& originals,
                                                                  const ObjectArithmetic& objects) const
    {
        return {originals, objects, A::to_object(balance_), progression_.with_objects()};
    }

private:
    static StopRule<A> stop_rule_of(const Settings<A>& settings)
    {
        return {settings.initial_balance, settings.goal, settings.max_loss};
    }

    Settings<A> settings_;
    A arithmetic_;
    Money balance_;
    Progression<A> progression_;
    StopRule<A> stop_rule_;
};

constexpr EndingRefusals refusals{
    "base_unit must not be 0: with no stake the simulated session never ends",
    "goal and max_loss leave nothing to stop it: the simulated session never ends",
    "base_unit is too small: from a balance of %S its sessions would last about %s spins on average, so the simulated "
    "session never ends in practice",
};

// What the sessions of one set of arguments share: the arguments as given,
// the module whose call plays them and its arithmetic on them, and whether
// they can end, worked out once the first of them gets to play a spin.
struct Shared {
    Originals originals;
    const support::LoadedModule& module;
    ObjectArithmetic objects;
    std::optional<Ending> ending = std::nullopt;
};

template <class A> void refuse_if_never_ends(const SimulatedSession<A>& session, Shared& shared)
{
    if (!shared.ending) {
        shared.ending = session.ending(shared.originals, shared.objects);
    }
    refuse_session_that_cannot_end(*shared.ending, refusals);
}

// A result drawn before native arithmetic overflowed is played again, once, by
// the session that goes on with the interpreter's arithmetic. The refusal
// before the first draw is decided once for all sessions of the arguments.
template <class A> bool play_to_end(SimulatedSession<A>& session, Ref& pending_result, Pacer& pacer, Shared& shared)
{
    if (pending_result) {
        session.play(pending_result);
        pending_result.reset();
    }
    if (!session.may_play()) {
        return session.reached_goal();
    }
    refuse_if_never_ends(session, shared);
    do {
        pacer.tick();
        pending_result = host_interface::percentages::spin_wheel(shared.module);
        session.play(pending_result);
        pending_result.reset();
    } while (session.may_play());
    return session.reached_goal();
}

// Native arithmetic goes on with the interpreter's from the state before the
// step that left its range.
template <class A> bool play(SimulatedSession<A>& session, Pacer& pacer, Shared& shared)
{
    Ref pending_result;
    if constexpr (is_native<A>) {
        try {
            return play_to_end(session, pending_result, pacer, shared);
        } catch (const NativeOverflow&) {
            SimulatedSession<ObjectArithmetic> lifted = session.with_objects(shared.originals, shared.objects);
            return play_to_end(lifted, pending_result, pacer, shared);
        }
    } else {
        return play_to_end(session, pending_result, pacer, shared);
    }
}

template <class A> std::optional<Settings<A>> as_native(const Originals& o)
{
    Settings<A> s{};
    if (A::from_object(o.base_unit, s.base_unit) && A::from_object(o.initial_balance, s.initial_balance) &&
        A::from_object(o.goal, s.goal) && A::from_object(o.max_loss, s.max_loss)) {
        return s;
    }
    return std::nullopt;
}

using AnySession = std::variant<SimulatedSession<IntArithmetic>, SimulatedSession<FloatArithmetic>,
                                SimulatedSession<MixedArithmetic>, SimulatedSession<ObjectArithmetic>>;

// The first native arithmetic that holds every argument as given; the
// interpreter's when none does, or when the bounds leave native range: that
// would send every session there before its first spin.
AnySession session_of(const Originals& originals, const ObjectArithmetic& objects)
{
    try {
        if (const auto ints = as_native<IntArithmetic>(originals)) {
            return SimulatedSession<IntArithmetic>(*ints, IntArithmetic{});
        }
        if (const auto floats = as_native<FloatArithmetic>(originals)) {
            return SimulatedSession<FloatArithmetic>(*floats, FloatArithmetic{});
        }
        if (const auto mixed = as_native<MixedArithmetic>(originals)) {
            return SimulatedSession<MixedArithmetic>(*mixed, MixedArithmetic{});
        }
    } catch (const NativeOverflow&) {
    }
    return SimulatedSession<ObjectArithmetic>(originals, objects);
}

} // namespace

struct SimulatedSessions::Choice {
    Shared shared;
    AnySession session;
};

SimulatedSessions::SimulatedSessions(const support::LoadedModule& module, const SimulatorParameters& money)
{
    Originals originals{Ref::own(money.base_unit), Ref::own(money.initial_balance), Ref::own(money.goal),
                        Ref::own(money.max_loss)};
    const ObjectArithmetic objects(builtin<"round">(module));
    AnySession session = session_of(originals, objects);
    choice_ = std::make_unique<Choice>(Choice{{std::move(originals), module, objects}, std::move(session)});
}

SimulatedSessions::~SimulatedSessions() = default;

bool SimulatedSessions::reaches_goal(Pacer& pacer)
{
    return std::visit(
        [&](auto& session) {
            session.restart();
            return play(session, pacer, choice_->shared);
        },
        choice_->session);
}

Ref simulator_body(const support::LoadedModule& module, const SimulatorParameters& arguments)
{
    SimulatedSessions sessions(module, arguments);
    Pacer pacer;
    return Ref::own(sessions.reaches_goal(pacer) ? support::str<"yes">() : support::str<"no">());
}

} // namespace strategy
