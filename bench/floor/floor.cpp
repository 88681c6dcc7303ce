// quillan_floor: the least work any implementation of the win-probability
// estimate has to do, as the benchmark's yardstick. Per run it finds out what
// `Quillan_Simulator` is bound to; per spin it finds `Percentages` in the
// namespace, gets `spin_wheel` from it, calls it and moves the stake
// progression with native arithmetic. Nothing is cached from one use to the
// next, so every replacement takes effect at once, as it must.
//
// The one exception to the rule that the progression and its stakes are
// written once, in strategy/progression.hpp: the yardstick keeps its own
// hand-written loop over a fixed multiplier table, so that what it measures
// is the least work, not the plug-in's own code.
#include "strategy/arithmetic.hpp"

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using strategy::FloatArithmetic;
using strategy::IntArithmetic;
using strategy::MixedArithmetic;
using strategy::NativeOverflow;

constexpr int repetition = 10000;

// The multipliers of the progression; a fresh list is index 0 again. The last
// entry that fits 64 bits ends the table.
constexpr std::size_t multiplier_count = 91;

constexpr std::array<std::int64_t, multiplier_count> fibonacci = [] {
    std::array<std::int64_t, multiplier_count> list{1, 2};
    for (std::size_t i = 2; i < multiplier_count; ++i) {
        list[i] = list[i - 1] + list[i - 2];
    }
    return list;
}();

struct Names {
    PyObject* percentages;
    PyObject* spin_wheel;
    PyObject* simulator;
};

Names names;

// Thrown while a Python error is set.
struct PythonFailed {};

PyObject* bound_name(PyObject* globals, PyObject* name)
{
    PyObject* value = PyDict_GetItemWithError(globals, name);
    if (value == nullptr) {
        if (!PyErr_Occurred()) {
            PyErr_Format(PyExc_NameError, "name '%U' is not defined", name);
        }
        throw PythonFailed{};
    }
    return value;
}

// Whether one spin of the wheel bound now wins.
bool spin_wins(PyObject* globals)
{
    PyObject* wheel = bound_name(globals, names.percentages);
    // Owned while its attribute is read: a module's __getattr__ could unbind it.
    Py_INCREF(wheel);
    PyObject* spin_wheel = PyObject_GetAttr(wheel, names.spin_wheel);
    Py_DECREF(wheel);
    if (spin_wheel == nullptr) {
        throw PythonFailed{};
    }
    PyObject* result = PyObject_CallNoArgs(spin_wheel);
    Py_DECREF(spin_wheel);
    if (result == nullptr) {
        throw PythonFailed{};
    }
    if (!PyLong_CheckExact(result)) {
        Py_DECREF(result);
        PyErr_SetString(PyExc_TypeError, "the floor takes int spins only");
        throw PythonFailed{};
    }
    // An int of more than one digit is far outside 1 to 18.
    const auto* number = reinterpret_cast<const PyLongObject*>(result);
    const bool wins = PyUnstable_Long_IsCompact(number) && PyUnstable_Long_CompactValue(number) >= 1 &&
                      PyUnstable_Long_CompactValue(number) <= 18;
    Py_DECREF(result);
    return wins;
}

template <class A> struct Session {
    using Money = typename A::Money;

    Session(Money base, Money initial, Money goal, Money max_loss)
        : base_unit(base), initial_balance(initial), floor(A::subtract(initial, max_loss)),
          goal_balance(A::add(initial, goal))
    {}

    Money base_unit;
    Money initial_balance;
    Money floor;        // the lowest balance a lost stake may leave
    Money goal_balance; // the balance that reaches the goal

    [[nodiscard]] Money stake(std::size_t index, std::int64_t factor) const
    {
        if (index >= multiplier_count) {
            throw NativeOverflow{};
        }
        return A::stake(factor, fibonacci[index], base_unit);
    }

    bool reaches_goal(PyObject* globals) const
    {
        Money balance = initial_balance;
        Money high_water = initial_balance;
        std::size_t index = 0;
        int wins = 0;
        while (A::at_least(balance, A::add(floor, stake(index, 18))) && A::below(balance, goal_balance)) {
            const bool won = spin_wins(globals);
            balance = A::subtract(balance, stake(index, 18));
            if (!won) {
                wins = 0;
                ++index;
                continue;
            }
            balance = A::round_cents(A::add(balance, A::round_cents(stake(index, 36))));
            ++wins;
            if (A::above(balance, high_water)) {
                high_water = balance;
                wins = 2;
            }
            if (wins == 2 || index <= 1) {
                wins = 0;
                index = 0;
            } else {
                --index;
            }
        }
        return A::at_least(balance, goal_balance);
    }

    // Every implementation has to find out, run by run, what Quillan_Simulator is bound to now.
    long count(PyObject* globals) const
    {
        long count = 0;
        for (int run = 0; run < repetition; ++run) {
            bound_name(globals, names.simulator);
            count += reaches_goal(globals) ? 1 : 0;
        }
        return count;
    }
};

template <class A>
PyObject* estimate(PyObject* globals, typename A::Money base_unit, typename A::Money initial_balance,
                   typename A::Money goal, typename A::Money max_loss)
{
    if (A::is_zero(base_unit)) {
        PyErr_SetString(PyExc_ValueError, "base_unit must not be 0");
        return nullptr;
    }
    try {
        const Session<A> session(base_unit, initial_balance, goal, max_loss);
        return PyLong_FromLong(session.count(globals));
    } catch (const PythonFailed&) {
        return nullptr;
    } catch (const NativeOverflow&) {
        PyErr_SetString(PyExc_OverflowError, "the floor keeps to native range");
        return nullptr;
    }
}

// The estimate with the arithmetic A when it holds all four amounts as given.
template <class A> bool estimate_if_native(PyObject* const* arguments, PyObject*& answer)
{
    std::array<typename A::Money, 4> settings{};
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (!A::from_object(support::borrow(arguments[i + 1]), settings[i])) {
            return false;
        }
    }
    answer = estimate<A>(arguments[0], settings[0], settings[1], settings[2], settings[3]);
    return true;
}

// count(namespace, base_unit, initial_balance, goal, max_loss): how many of
// 10000 simulated sessions reach their goal.
PyObject* count(PyObject* /*module*/, PyObject* const* arguments, Py_ssize_t size)
{
    if (size != 5 || !PyDict_CheckExact(arguments[0])) {
        PyErr_SetString(PyExc_TypeError, "count(namespace, base_unit, initial_balance, goal, max_loss)");
        return nullptr;
    }
    PyObject* answer = nullptr;
    if (estimate_if_native<IntArithmetic>(arguments, answer) ||
        estimate_if_native<FloatArithmetic>(arguments, answer) ||
        estimate_if_native<MixedArithmetic>(arguments, answer)) {
        return answer;
    }
    PyErr_SetString(PyExc_TypeError, "the floor takes ints and floats, the ints within 2**53 when mixed");
    return nullptr;
}

int intern_names(PyObject* /*module*/)
{
    names.percentages = PyUnicode_InternFromString("Percentages");
    names.spin_wheel = PyUnicode_InternFromString("spin_wheel");
    names.simulator = PyUnicode_InternFromString("Quillan_Simulator");
    return names.percentages && names.spin_wheel && names.simulator ? 0 : -1;
}

PyMethodDef methods[] = {
    {"count", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&count)), METH_FASTCALL, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&intern_names)},
    {0, nullptr},
};

PyModuleDef definition = {
    PyModuleDef_HEAD_INIT, "quillan_floor", nullptr, 0, methods, slots, nullptr, nullptr, nullptr};

} // namespace

PyMODINIT_FUNC PyInit_quillan_floor() { return PyModuleDef_Init(&definition); }
