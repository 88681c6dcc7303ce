#include "strategy/search.hpp"

#include "host_interface/tavarin.hpp"
#include "strategy/frame.hpp"
#include "support/call.hpp"

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

struct Limits {
    Borrowed initial_balance;
    Borrowed goal;
    Borrowed max_loss;
    Borrowed username;
};

bool at_most(Borrowed value, Borrowed limit)
{
    return support::is_true(support::check(PyObject_RichCompare(value.get(), limit.get(), Py_LE)));
}

// A candidate is estimated only when it fits within the goal, the starting
// balance and the loss limit, tested in that order.
bool is_eligible(Borrowed base_unit, const Limits& limits)
{
    return at_most(base_unit, limits.goal) && at_most(base_unit, limits.initial_balance) &&
           at_most(base_unit, limits.max_loss);
}

Ref estimate_of(Borrowed base_unit, const Limits& limits)
{
    if (!is_eligible(base_unit, limits)) {
        return support::check(PyFloat_FromDouble(0.0));
    }
    return support::call(global<"Quillan_Percentage">(), base_unit, limits.initial_balance, limits.goal,
                         limits.max_loss, limits.username, Borrowed(Py_True));
}

Ref estimates_of(Borrowed base_units, const Limits& limits)
{
    Ref percentages = support::check(PyList_New(0));
    const Ref candidates = support::check(PyObject_GetIter(base_units.get()));
    while (PyObject* next = PyIter_Next(candidates.get())) {
        const Ref base_unit = Ref::steal(next);
        support::check_status(PyList_Append(percentages.get(), estimate_of(base_unit, limits).get()));
    }
    if (PyErr_Occurred()) {
        support::throw_python_error();
    }
    return percentages;
}

} // namespace

Ref search_body(support::Arguments arguments)
{
    const Borrowed casino = arguments[0];
    const Borrowed table = arguments[1];
    const Borrowed currency = arguments[2];
    const Limits limits{arguments[3], arguments[4], arguments[5], arguments[6]};

    support::call(frame.captured("print"), support::str<"Please wait while calculating the optimal base unit ...">());
    const Ref base_units = host_interface::tavarin::get_base_units(casino, table, currency);
    const Ref percentages = estimates_of(base_units, limits);
    const Ref max_percentage = support::call(frame.captured("max"), percentages);
    const Ref index = support::call_method(percentages, support::str<"index">(), max_percentage);
    const Ref chosen = support::check(PyObject_GetItem(base_units.get(), index.get()));
    return support::check(PyTuple_Pack(2, chosen.get(), max_percentage.get()));
}

} // namespace strategy
