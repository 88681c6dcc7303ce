// Python ints and floats made from C++ values: the one way the modules make them.
#pragma once

#include "support/error.hpp"
#include "support/ref.hpp"

#include <Python.h>

namespace support {

[[nodiscard]] inline Ref make_int(long long value) { return check(PyLong_FromLongLong(value)); }

[[nodiscard]] inline Ref make_float(double value) { return check(PyFloat_FromDouble(value)); }

} // namespace support
