// quillan_tools.odds_chain: the analysis command's fast solver of a session's
// chain. It computes in doubles and hands back, beside every value, how many
// roundings it went through; the command turns those into its error bound.
#include "solver.hpp"

#include "support/error.hpp"
#include "support/numbers.hpp"
#include "support/ref.hpp"

#include <Python.h>

#include <cstdint>

namespace {

using support::check;
using support::Ref;

Ref counted(const odds::Counted& value)
{
    return check(Py_BuildValue("(dK)", value.value, static_cast<unsigned long long>(value.rounds)));
}

void put(const Ref& dictionary, const char* key, const Ref& value)
{
    support::check_status(PyDict_SetItemString(dictionary.get(), key, value.get()));
}

Ref ends_list(const std::vector<odds::End>& ends)
{
    Ref list = check(PyList_New(0));
    for (const odds::End& end : ends) {
        Ref item = check(Py_BuildValue("(ddK)", end.balance, end.probability.value,
                                       static_cast<unsigned long long>(end.probability.rounds)));
        support::check_status(PyList_Append(list.get(), item.get()));
    }
    return list;
}

Ref outcome_dictionary(const odds::Outcome& outcome)
{
    Ref dictionary = check(PyDict_New());
    put(dictionary, "ends", ends_list(outcome.ends));
    put(dictionary, "goal", counted(outcome.goal));
    put(dictionary, "below", counted(outcome.below));
    put(dictionary, "final_balance", counted(outcome.final_balance));
    put(dictionary, "final_magnitude", counted(outcome.final_magnitude));
    put(dictionary, "spins", counted(outcome.spins));
    put(dictionary, "staked", counted(outcome.staked));
    put(dictionary, "states", check(PyLong_FromUnsignedLongLong(outcome.states)));
    put(dictionary, "levels", check(PyLong_FromUnsignedLongLong(outcome.levels)));
    put(dictionary, "underflowed", Ref::own(outcome.underflowed ? Py_True : Py_False));
    return dictionary;
}

// A refusal is an answer, not an error: (None, kind, reason).
Ref refusal(const char* kind, const char* reason) { return check(Py_BuildValue("(Oss)", Py_None, kind, reason)); }

Ref solve_settings(const odds::Settings& settings, std::uint64_t state_limit)
{
    bool interrupted = false;
    try {
        const odds::Outcome outcome = odds::solve(settings, state_limit, [&interrupted] {
            interrupted = PyErr_CheckSignals() != 0;
            return interrupted;
        });
        return check(Py_BuildValue("(NOO)", outcome_dictionary(outcome).release(), Py_None, Py_None));
    } catch (const odds::Interrupted&) {
        support::throw_python_error();
    } catch (const odds::OutOfRange& error) {
        return refusal("range", error.what());
    } catch (const odds::Cyclic& error) {
        return refusal("cycles", error.what());
    } catch (const odds::TooManyStates& error) {
        return refusal("states", error.what());
    }
}

PyObject* solve(PyObject* /*module*/, PyObject* arguments)
{
    return support::at_boundary([arguments] {
        odds::Settings settings{};
        unsigned long long state_limit = 0;
        if (PyArg_ParseTuple(arguments, "ddddK:solve", &settings.base_unit, &settings.initial_balance, &settings.goal,
                             &settings.max_loss, &state_limit) == 0) {
            support::throw_python_error();
        }
        if (!(settings.base_unit > 0.0)) {
            support::raise(PyExc_ValueError, "the base unit must be above 0");
        }
        return solve_settings(settings, state_limit);
    });
}

PyMethodDef methods[] = {
    {"solve", solve, METH_VARARGS,
     "solve(base_unit, initial_balance, goal, max_loss, state_limit) -> (outcome, None, None) or (None, kind, "
     "reason)"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef_Slot slots[] = {
    {Py_mod_multiple_interpreters, Py_MOD_PER_INTERPRETER_GIL_SUPPORTED},
    {0, nullptr},
};

PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    "odds_chain",
    "The analysis command's fast solver of a session's chain.",
    0,
    methods,
    slots,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

PyMODINIT_FUNC PyInit_odds_chain() { return PyModuleDef_Init(&definition); }
