// quillan_tools.odds_chain: the analysis command's fast solver of a session's
// chain. It computes in doubles and hands back, beside every value, how many
// roundings it went through; the command turns those into its error bound.
//
// The solve works on its own data only, so it lets go of the interpreter's
// lock for its whole run and takes it back only to check for signals and to
// report progress, about every tenth of a second.
#include "solver.hpp"

#include "support/binder.hpp"
#include "support/compiler.hpp"
#include "support/error.hpp"
#include "support/ref.hpp"

#include <Python.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>

namespace {

using support::Borrowed;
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

// Many millions of ends take seconds to hand over: Ctrl-C is heard meanwhile.
constexpr std::size_t ends_between_signal_checks = 65536;

Ref ends_list(const std::vector<odds::End>& ends)
{
    Ref list = check(PyList_New(static_cast<Py_ssize_t>(ends.size())));
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const odds::End& end = ends[i];
        if (i % ends_between_signal_checks == 0) {
            support::check_status(PyErr_CheckSignals());
        }
        Ref item = check(Py_BuildValue("(ddK)", end.balance, end.probability.value,
                                       static_cast<unsigned long long>(end.probability.rounds)));
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item.release());
    }
    return list;
}

Ref outcome_dictionary(const odds::Outcome& outcome)
{
    Ref dictionary = check(PyDict_New());
    put(dictionary, "ends", ends_list(outcome.ends));
    put(dictionary, "tied_ends", ends_list(outcome.tied_ends));
    put(dictionary, "goal", counted(outcome.goal));
    put(dictionary, "below", counted(outcome.below));
    put(dictionary, "tied", counted(outcome.tied));
    put(dictionary, "final_balance", counted(outcome.final_balance));
    put(dictionary, "final_magnitude", counted(outcome.final_magnitude));
    put(dictionary, "spins", counted(outcome.spins));
    put(dictionary, "staked", counted(outcome.staked));
    put(dictionary, "unsettled", counted(outcome.unsettled));
    put(dictionary, "states", check(PyLong_FromUnsignedLongLong(outcome.states)));
    put(dictionary, "levels", check(PyLong_FromUnsignedLongLong(outcome.levels)));
    put(dictionary, "indices", check(PyLong_FromUnsignedLong(outcome.playing_indices)));
    put(dictionary, "underflowed", Ref::own(support::borrow(outcome.underflowed ? Py_True : Py_False)));
    return dictionary;
}

// A refusal is an answer, not an error: (None, kind, reason).
Ref refusal(const char* kind, const char* reason) { return check(Py_BuildValue("(Oss)", Py_None, kind, reason)); }

// Holds the thread state while the lock is let go. A thread that takes the
// lock back during interpreter exit is ended there by a forced unwind; no
// Python API may run on the way out then, so nothing here does it in a
// destructor.
class Released {
public:
    explicit Released(PyObject* progress) : progress_(progress) {}

    void let_go() { state_ = PyEval_SaveThread(); }
    // Not noexcept: at interpreter exit the forced unwind starts in here.
    void take_back() { PyEval_RestoreThread(state_); }

    // With the lock taken back for a moment: signals first, then progress.
    void tick(std::uint64_t states)
    {
        take_back();
        const bool failed = PyErr_CheckSignals() != 0 || !report(states);
        let_go();
        if (failed) {
            throw odds::Interrupted();
        }
    }

private:
    [[nodiscard]] bool report(std::uint64_t states) const noexcept
    {
        if (progress_ == Py_None) {
            return true;
        }
        PyObject* count = PyLong_FromUnsignedLongLong(states);
        if (count == nullptr) {
            return false;
        }
        PyObject* answer = PyObject_CallOneArg(progress_, count);
        Py_DECREF(count);
        Py_XDECREF(answer);
        return answer != nullptr;
    }

    PyObject* progress_;
    PyThreadState* state_ = nullptr;
};

// Runs `work(tick)` with the lock let go; `tick` takes it back for a moment.
template <class Work> auto run_released(PyObject* progress, const Work& work)
{
    support::prepare_thread_for_exceptions();
    Released released(progress);
    const odds::Tick tick = [&released](std::uint64_t states) { released.tick(states); };
    released.let_go();
    try {
        auto result = work(tick);
        released.take_back();
        return result;
    } catch (...) {
        if (!support::is_foreign_exception()) {
            released.take_back();
        }
        throw;
    }
}

// How many more states a cycle would need, for its refusal.
Ref cycle_refusal(const odds::EndlessCycle& cycle)
{
    if (!std::isfinite(cycle.needed())) {
        return refusal("cycles", "its sessions circle among a few balances that no probability leaves");
    }
    char reason[160];
    std::snprintf(reason, sizeof reason,
                  "its sessions circle among a few balances: settling them would need about %.3g more states",
                  cycle.needed());
    return refusal("cycles", reason);
}

Ref solve_settings(const odds::Settings& settings, const odds::Limits& limits, PyObject* progress)
{
    try {
        odds::Outcome outcome =
            run_released(progress, [&](const odds::Tick& tick) { return odds::solve(settings, limits, tick); });
        return check(Py_BuildValue("(NOO)", outcome_dictionary(outcome).release(), Py_None, Py_None));
    } catch (const odds::Interrupted&) {
        support::throw_python_error();
    } catch (const odds::OutOfRange& error) {
        return refusal("range", error.what());
    } catch (const odds::TooManyStates& error) {
        return refusal("states", error.what());
    } catch (const odds::TooMuchMemory& error) {
        return refusal("memory", error.what());
    } catch (const odds::EndlessCycle& cycle) {
        return cycle_refusal(cycle);
    }
}

// A limit given as an int: any from 0 to 2^64 - 1, None for none; OverflowError beyond.
std::uint64_t limit_of(Borrowed value)
{
    if (value.get() == Py_None) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    if (PyLong_Check(value.get()) == 0) {
        support::raise(PyExc_TypeError, "a limit must be an int or None");
    }
    const unsigned long long limit = PyLong_AsUnsignedLongLong(value.get());
    if (limit == static_cast<unsigned long long>(-1) && PyErr_Occurred() != nullptr) {
        support::throw_python_error();
    }
    return limit;
}

// A number as the interpreter's float() takes it; `fallback` when left out.
double number_of(Borrowed value, double fallback = 0.0)
{
    if (!value) {
        return fallback;
    }
    const double number = PyFloat_AsDouble(value.get());
    if (number == -1.0 && PyErr_Occurred() != nullptr) {
        support::throw_python_error();
    }
    return number;
}

// The settings every function takes, checked. The table limit and the live
// switch may be left out: no limit, simulator rules.
odds::Settings settings_of(Borrowed base_unit, Borrowed initial_balance, Borrowed goal, Borrowed max_loss,
                           Borrowed table_limit, Borrowed live)
{
    odds::Settings settings{};
    settings.base_unit = number_of(base_unit);
    settings.initial_balance = number_of(initial_balance);
    settings.goal = number_of(goal);
    settings.max_loss = number_of(max_loss);
    settings.table_limit = number_of(table_limit, std::numeric_limits<double>::infinity());
    settings.live = live && support::is_true(live);
    if (!(settings.base_unit > 0.0)) {
        support::raise(PyExc_ValueError, "the base unit must be above 0");
    }
    if (std::isnan(settings.table_limit)) {
        support::raise(PyExc_ValueError, "the table limit must be a number");
    }
    return settings;
}

struct SolveParameters {
    Borrowed base_unit;
    Borrowed initial_balance;
    Borrowed goal;
    Borrowed max_loss;
    Borrowed state_limit;
    Borrowed progress;
    Borrowed table_limit;
    Borrowed live;
    Borrowed memory_limit;
    static constexpr const char* names[] = {"base_unit", "initial_balance", "goal", "max_loss",    "state_limit",
                                            "progress",  "table_limit",     "live", "memory_limit"};
    static constexpr std::size_t optional = 4;
};

Ref solve(const SolveParameters& arguments)
{
    const odds::Settings settings = settings_of(arguments.base_unit, arguments.initial_balance, arguments.goal,
                                                arguments.max_loss, arguments.table_limit, arguments.live);
    PyObject* progress = arguments.progress ? arguments.progress.get() : Py_None;
    if (progress != Py_None && PyCallable_Check(progress) == 0) {
        support::raise(PyExc_TypeError, "progress must be callable or None");
    }
    const Borrowed memory_limit = arguments.memory_limit ? arguments.memory_limit : support::borrow(Py_None);
    return solve_settings(settings, odds::Limits{limit_of(arguments.state_limit), limit_of(memory_limit)}, progress);
}

struct LevelStatesParameters {
    Borrowed base_unit;
    Borrowed initial_balance;
    Borrowed goal;
    Borrowed max_loss;
    Borrowed mark;
    Borrowed state_limit;
    Borrowed table_limit;
    Borrowed live;
    static constexpr const char* names[] = {"base_unit", "initial_balance", "goal",        "max_loss",
                                            "mark",      "state_limit",     "table_limit", "live"};
    static constexpr std::size_t optional = 2;
};

Ref level_states(const LevelStatesParameters& arguments)
{
    const odds::Settings settings = settings_of(arguments.base_unit, arguments.initial_balance, arguments.goal,
                                                arguments.max_loss, arguments.table_limit, arguments.live);
    const double mark = number_of(arguments.mark);
    const std::uint64_t state_limit = limit_of(arguments.state_limit);
    try {
        const std::uint64_t states = run_released(
            Py_None, [&](const odds::Tick& tick) { return odds::level_states(settings, mark, state_limit, tick); });
        return check(PyLong_FromUnsignedLongLong(states));
    } catch (const odds::Interrupted&) {
        support::throw_python_error();
    } catch (const odds::OutOfRange&) {
        return Ref::own(support::borrow(Py_None));
    }
}

// The method table's entry point of `Body`: the call bound to its parameters,
// and whatever it throws left for the interpreter as its error.
template <support::ParameterList Parameters, Ref (*Body)(const Parameters&), const char* Name>
PyObject* function(PyObject* /*module*/, PyObject* positional, PyObject* keywords)
{
    return support::at_boundary([&] { return Body(support::bind<Parameters>(Name, positional, keywords)); });
}

int prepare_module(PyObject* /*module*/)
{
    support::prepare_thread_for_exceptions();
    return 0;
}

constexpr char solve_name[] = "solve";
constexpr char level_states_name[] = "level_states";

PyMethodDef methods[] = {
    {solve_name,
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function<SolveParameters, solve, solve_name>)),
     METH_VARARGS | METH_KEYWORDS,
     "solve(base_unit, initial_balance, goal, max_loss, state_limit, progress=None, table_limit=inf, live=False,\n"
     "      memory_limit=None)\n"
     "-> (outcome, None, None) or (None, kind, reason), kind one of 'range', 'states', 'memory', 'cycles';\n"
     "state_limit bounds the states settled (None: no bound), memory_limit the bytes held at once"},
    {level_states_name,
     reinterpret_cast<PyCFunction>(
         reinterpret_cast<void (*)()>(function<LevelStatesParameters, level_states, level_states_name>)),
     METH_VARARGS | METH_KEYWORDS,
     "level_states(base_unit, initial_balance, goal, max_loss, mark, state_limit, table_limit=inf, live=False)\n"
     "-> the states after a win of the level entered at mark (over state_limit: state_limit + 1), or None when\n"
     "the amounts are too large"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(prepare_module)},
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
