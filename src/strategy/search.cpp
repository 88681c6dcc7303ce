#include "strategy/search.hpp"

#include "host_interface/tavarin.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/frame.hpp"
#include "support/iteration.hpp"
#include "support/lists.hpp"
#include "support/numbers.hpp"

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

// A candidate is estimated only when it fits within the goal, the starting
// balance and the loss limit, tested in that order.
bool is_eligible(Borrowed base_unit, const Limits& limits)
{
    return support::compares(base_unit, Py_LE, limits.goal) &&
           support::compares(base_unit, Py_LE, limits.initial_balance) &&
           support::compares(base_unit, Py_LE, limits.max_loss);
}

Ref estimate_of(Borrowed base_unit, const Limits& limits)
{
    if (!is_eligible(base_unit, limits)) {
        return support::make_float(0.0);
    }
    return support::call(support::global<"Quillan_Percentage">(), base_unit, limits.initial_balance, limits.goal,
                         limits.max_loss, limits.username, Borrowed(Py_True));
}

Ref estimates_of(Borrowed base_units, const Limits& limits)
{
    Ref percentages = support::make_list({});
    const Ref candidates = support::iterator_of(base_units);
    while (const Ref base_unit = support::next_item(candidates)) {
        support::append(percentages, estimate_of(base_unit, limits));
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

    support::call(support::captured_builtin("print"),
                  support::str<"Please wait while calculating the optimal base unit ...">());
    const Ref base_units = host_interface::tavarin::get_base_units(casino, table, currency);
    const Ref percentages = estimates_of(base_units, limits);
    const Ref max_percentage = support::call(support::captured_builtin("max"), percentages);
    const Ref index = support::call_method(percentages, support::str<"index">(), max_percentage);
    const Ref chosen = support::check(PyObject_GetItem(base_units.get(), index.get()));
    return support::check(PyTuple_Pack(2, chosen.get(), max_percentage.get()));
}

} // namespace strategy
