#include "strategy/estimate.hpp"

#include "strategy/frame.hpp"
#include "strategy/simulator.hpp"
#include "support/call.hpp"

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

constexpr long repetition = 10000;

// One run through whatever Quillan_Simulator is bound to now; the module's own
// simulator is run natively, which is the same as calling it.
bool run_reaches_goal(support::Arguments money)
{
    const Ref simulator_now = global<"Quillan_Simulator">();
    if (support::is_function<simulator>(simulator_now)) {
        return simulate_session(money[0], money[1], money[2], money[3]);
    }
    const Ref answer = support::call(simulator_now, money[0], money[1], money[2], money[3]);
    return support::is_true(support::check(PyObject_RichCompare(answer.get(), support::str<"yes">().get(), Py_EQ)));
}

} // namespace

Ref estimate_body(support::Arguments arguments)
{
    if (!support::is_true(arguments[5])) {
        support::call(frame.captured("print"), support::str<"Please wait while calculating the probability ...">());
    }
    const support::Arguments money = arguments.first(4);
    long result = 0;
    for (long run = 0; run < repetition; ++run) {
        result += run_reaches_goal(money) ? 1 : 0;
    }
    return support::check(PyFloat_FromDouble(static_cast<double>(result * 100) / static_cast<double>(repetition)));
}

} // namespace strategy
