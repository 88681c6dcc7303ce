// The interpreter's comparisons (`a <= b`, `a == b`, ...) and
// `item in container`, as truth values.
#pragma once

#include "support/error.hpp"
#include "support/ref.hpp"

#include <Python.h>

namespace support {

// `a <op> b` with op one of Py_LT, Py_LE, Py_EQ, Py_NE, Py_GT, Py_GE, then its truth.
[[nodiscard]] inline bool compares(Borrowed a, int operation, Borrowed b)
{
    return is_true(check(PyObject_RichCompare(a.get(), b.get(), operation)));
}

[[nodiscard]] inline bool equal(Borrowed a, Borrowed b) { return compares(a, Py_EQ, b); }

[[nodiscard]] inline bool contains(Borrowed container, Borrowed item)
{
    return check_status(PySequence_Contains(container.get(), item.get())) != 0;
}

} // namespace support
