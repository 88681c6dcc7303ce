#include "strategy/estimate.hpp"

#include "strategy/frame.hpp"
#include "strategy/simulator.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/numbers.hpp"
#include "support/pending_error.hpp"

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

constexpr long repetition = 10000;

// A simulator written in C runs no Python code that would let signals and
// other threads in, so each call of one is a turn of the pacer; the module's
// own sessions count their spins themselves.
bool answers_yes(Borrowed simulator_now, support::Arguments money, Pacer& pacer)
{
    pacer.tick();
    const Ref answer = support::call(simulator_now, money[0], money[1], money[2], money[3]);
    return support::equal(answer, support::str<"yes">());
}

// One run through whatever Quillan_Simulator is bound to now; the module's own
// simulator is run natively, which is the same as calling it. Every run pays
// for this lookup, so the binding is read straight from the namespace (the
// builtins only when it is missing there) and borrowed while it is only compared.
bool run_reaches_goal(Borrowed globals, support::Arguments money, SimulatedSessions& own_sessions, Pacer& pacer)
{
    const Borrowed bound = support::item_if_present(globals, support::str<"Quillan_Simulator">());
    if (!bound) {
        return answers_yes(support::global<"Quillan_Simulator">(), money, pacer);
    }
    if (support::is_function<frame, simulator>(bound)) {
        return own_sessions.reaches_goal(pacer);
    }
    return answers_yes(Ref::own(bound), money, pacer);
}

} // namespace

Ref estimate_body(support::Arguments arguments)
{
    if (!support::is_true(arguments[5])) {
        support::call(support::captured_builtin("print"),
                      support::str<"Please wait while calculating the probability ...">());
    }
    const support::Arguments money = arguments.first(4);
    SimulatedSessions own_sessions(money[0], money[1], money[2], money[3]);
    Pacer pacer;
    const Borrowed globals = support::current_module().globals();
    long result = 0;
    for (long run = 0; run < repetition; ++run) {
        result += run_reaches_goal(globals, money, own_sessions, pacer) ? 1 : 0;
    }
    return support::make_float(static_cast<double>(result * 100) / static_cast<double>(repetition));
}

} // namespace strategy
