#include "strategy/session/refusal.hpp"

#include "strategy/arithmetic.hpp"
#include "strategy/progression.hpp"
#include "strategy/session/clock.hpp"
#include "strategy/session/strategy_name.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/frame.hpp"
#include "support/numbers.hpp"

namespace strategy::live {

namespace {

using support::Borrowed;
using support::Ref;
using support::str;

// A root window that shows nothing itself but keeps the box above the host.
Ref hidden_topmost_root()
{
    Ref root = support::call_method(support::global<"tk">(), str<"Tk">());
    support::call_method(root, str<"withdraw">());
    support::call_method(root, str<"attributes">(), str<"-topmost">(), Borrowed(Py_True));
    return root;
}

void show_refusal(Borrowed root)
{
    const Ref show_error = support::attribute(support::global<"messagebox">(), str<"showerror">());
    support::call_with_keyword(show_error, str<"parent">(), root, str<strategy_name>(),
                               str<"This strategy works only on live tables. ">());
}

// This runs before the session rounds its amounts: amounts the subtraction
// cannot take are left to fail there, with the session's own first error.
bool first_stake_may_move(Borrowed base_unit, Borrowed initial_balance)
{
    try {
        return first_stake_moves<ObjectArithmetic>(base_unit, initial_balance);
    } catch (const support::PythonError&) {
        if (PyErr_ExceptionMatches(PyExc_TypeError) == 0) {
            throw;
        }
        PyErr_Clear();
        return true;
    }
}

} // namespace

bool is_refused_table(Borrowed table) { return support::equal(table, str<"Instant Roulette">()); }

void refuse_table()
{
    const Ref root = hidden_topmost_root();
    show_refusal(root);
    sleep(1);
    support::call_method(root, str<"destroy">());
    support::call_method(support::global<"os">(), str<"_exit">(), support::make_int(0));
}

void refuse_stake_that_cannot_move(Borrowed base_unit, Borrowed initial_balance)
{
    if (ObjectArithmetic::is_zero(base_unit)) {
        support::raise(PyExc_ValueError, "base_unit must not be 0: with no stake the session would never end");
    }
    if (!first_stake_may_move(base_unit, initial_balance)) {
        support::raise(PyExc_ValueError, "base_unit is too small: a stake of 18 * base_unit leaves initial_balance "
                                         "unchanged, so the session would never end");
    }
}

} // namespace strategy::live
