// A Python exception travels through C++ as PythonError and is left set for
// the interpreter once, at the boundary of the function the host called.
#pragma once

#include "ref.hpp"

#include <Python.h>

#include <new>

namespace support {

// Thrown only while a Python exception is set.
struct PythonError {};

[[noreturn]] inline void throw_python_error() { throw PythonError{}; }

// Sets `type` with a message formatted by PyErr_Format, and throws.
template <class... Values> [[noreturn]] void raise(PyObject* type, const char* format, Values... values)
{
    PyErr_Format(type, format, values...);
    throw_python_error();
}

// A new reference from the C API, or the error it set.
[[nodiscard]] inline Ref check(PyObject* result)
{
    if (result == nullptr) {
        throw_python_error();
    }
    return Ref::steal(result);
}

// A C API status (negative on error): the status itself otherwise.
inline int check_status(int status)
{
    if (status < 0) {
        throw_python_error();
    }
    return status;
}

// The interpreter's truth test.
[[nodiscard]] inline bool is_true(Borrowed object) { return check_status(PyObject_IsTrue(object.get())) != 0; }

// Runs `body` and turns what it throws into the C API's error convention.
template <class Body> PyObject* at_boundary(Body&& body) noexcept
{
    try {
        return body().release();
    } catch (const PythonError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
}

} // namespace support
