/*
 * Picks the base unit with the highest estimated percentage among those the table offers for a
 * currency, and returns the pair. One walk over the candidates builds a list of estimates in the
 * same order, so the position of the maximum there also selects the base unit.
 */
#include "strategy/search.hpp"

#include "host_interface/tavarin.hpp"
#include "strategy/builtins.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/iteration.hpp"
#include "support/lists.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

// A candidate is estimated only when it fits within the goal, the starting
// balance and the loss limit, tested in that order.
bool is_eligible(Borrowed base_unit, const SearchParameters& limits)
{
    // The limits are inclusive: a unit of 5 passes a goal of 5. The first failed comparison skips
    // the rest.
    return support::compares(base_unit, Py_LE, limits.goal) &&
           support::compares(base_unit, Py_LE, limits.initial_balance) &&
           support::compares(base_unit, Py_LE, limits.max_loss);
}

Ref estimate_of(const support::LoadedModule& module, Borrowed base_unit, const SearchParameters& limits)
{
    if (!is_eligible(base_unit, limits)) {
        // The zero holds the candidate's place; leaving it out would shift every later index.
        return support::make_float(0.0);
    }
    // The final True is `already_checked`, which keeps the estimate from printing its own wait
    // message for each candidate.
    return support::call(support::global<"Quillan_Percentage">(module), base_unit, limits.initial_balance, limits.goal,
                         limits.max_loss, limits.username, support::borrow(Py_True));
}

Ref estimates_of(const support::LoadedModule& module, Borrowed base_units, const SearchParameters& limits)
{
    Ref percentages = support::make_list({});
    const Ref candidates = support::iterator_of(base_units);
    while (const Ref base_unit = support::next_item(candidates)) {
        support::append(percentages, estimate_of(module, base_unit, limits));
    }
    return percentages;
}

} // namespace

Ref search_body(const support::LoadedModule& module, const SearchParameters& arguments)
{
    const host_interface::tavarin::Table table(module, arguments.casino, arguments.table);
    support::call(builtin<"print">(module), support::str<"Please wait while calculating the optimal base unit ...">());
    const Ref base_units = table.get_base_units(arguments.currency);
    const Ref percentages = estimates_of(module, base_units, arguments);
    // An empty list of base units makes `max` raise here.
    const Ref max_percentage = support::call(builtin<"max">(module), percentages);
    // Ties go to the earliest unit: estimates 0.0, 62.5, 62.5 give index 1. When no candidate is
    // eligible, the first unit is returned with 0.0.
    const Ref index = support::call_method(percentages, support::str<"index">(), max_percentage);
    const Ref chosen = support::check(PyObject_GetItem(base_units.get(), index.get()));
    return support::check(PyTuple_Pack(2, chosen.get(), max_percentage.get()));
}

} // namespace strategy
