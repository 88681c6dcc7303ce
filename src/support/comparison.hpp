// The interpreter's `a == b` and `item in container`, as truth values.
#pragma once

#include "error.hpp"
#include "ref.hpp"

#include <Python.h>

namespace support {

[[nodiscard]] inline bool equal(Borrowed a, Borrowed b)
{
    return is_true(check(PyObject_RichCompare(a.get(), b.get(), Py_EQ)));
}

[[nodiscard]] inline bool contains(Borrowed container, Borrowed item)
{
    return check_status(PySequence_Contains(container.get(), item.get())) != 0;
}

} // namespace support
