#include "strategy/estimate.hpp"

#include "strategy/builtins.hpp"
#include "strategy/frame.hpp"
#include "strategy/simulator.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/method.hpp"
#include "support/module_names.hpp"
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
bool answers_yes(Borrowed simulator_now, const SimulatorParameters& money, Pacer& pacer)
{
    pacer.tick();
    const Ref answer = support::call(simulator_now, money.base_unit, money.initial_balance, money.goal, money.max_loss);
    return support::equal(answer, support::str<"yes">());
}

// One run through whatever Quillan_Simulator is bound to now; the module's own
// simulator is run natively, which is the same as calling it. Every run pays
// for this lookup, so the binding is read straight from the namespace (the
// builtins only when it is missing there) and borrowed while it is only compared.
bool run_reaches_goal(const support::LoadedModule& module, const SimulatorParameters& money,
                      SimulatedSessions& own_sessions, Pacer& pacer)
{
    const Borrowed bound = support::item_if_present(module.globals(), support::str<"Quillan_Simulator">());
    if (!bound) {
        return answers_yes(support::global<"Quillan_Simulator">(module), money, pacer);
    }
    if (support::is_function<frame, simulator>(bound, module)) {
        return own_sessions.reaches_goal(pacer);
    }
    return answers_yes(Ref::own(bound), money, pacer);
}

} // namespace

Ref estimate_body(const support::LoadedModule& module, const EstimateParameters& arguments)
{
    if (!support::is_true(arguments.already_checked)) {
        support::call(builtin<"print">(module), support::str<"Please wait while calculating the probability ...">());
    }
    const SimulatorParameters money{arguments.base_unit, arguments.initial_balance, arguments.goal, arguments.max_loss};
    SimulatedSessions own_sessions(module, money);
    Pacer pacer;
    long result = 0;
    for (long run = 0; run < repetition; ++run) {
        result += run_reaches_goal(module, money, own_sessions, pacer) ? 1 : 0;
    }
    return support::make_float(static_cast<double>(result * 100) / static_cast<double>(repetition));
}

} // namespace strategy
