// A Python exception travels through C++ as PythonError and is left set for
// the interpreter once, at the boundary of the function the host called.
#pragma once

#include "support/compiler.hpp"
#include "support/ref.hpp"

#include <Python.h>

#include <cassert>
#include <exception>
#include <new>

namespace support {

// Thrown only while a Python exception is set.
struct PythonError {};

[[noreturn]] inline void throw_python_error()
{
    assert(PyErr_Occurred() != nullptr);
    throw PythonError{};
}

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

// Runs `step`: false when it completed, true when it failed with a Python
// error, which stays pending. Whatever the caller then does about the failure
// runs after the handler has ended, never inside it: a thread that the
// interpreter ends at exit unwinds through every handler, and should it meet a
// catch (...) while another handler is still active, the C++ runtime ends the
// process.
template <class Step> [[nodiscard]] bool fails(Step&& step)
{
    try {
        step();
        return false;
    } catch (const PythonError&) {
        return true;
    }
}

// The interpreter's truth test.
[[nodiscard]] inline bool is_true(Borrowed object) { return check_status(PyObject_IsTrue(object.get())) != 0; }

// Leaves the exception being handled as the Python error: a PythonError has
// set it already, bad_alloc is MemoryError, and any other C++ exception a
// SystemError with its text. Only for fails_as_python_error's handler.
inline void set_python_error_for_current_exception() noexcept
{
    try {
        throw;
    } catch (const PythonError&) {
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& failure) {
        PyErr_Format(PyExc_SystemError, "%s", failure.what());
    } catch (...) {
        PyErr_Format(PyExc_SystemError, "unknown C++ exception");
    }
}

// The C library makes a library's thread-local storage for a thread at the
// first use there, and ends the process when it has no memory for it; the
// first C++ exception in a thread uses the C++ runtime's. So code that may
// throw uses it first, before it can have used memory up, through
// uncaught_exceptions(), whose answer is kept in a volatile so that the call
// is not left out (it is declared free of side effects).
inline void prepare_thread_for_exceptions() noexcept
{
    const volatile int exceptions_in_flight = std::uncaught_exceptions();
    static_cast<void>(exceptions_in_flight);
}

// Runs `step`: false when it completed, true when it threw, and then whatever
// it threw is the pending Python error (see
// set_python_error_for_current_exception). The one thing it lets pass is the
// unwind that ends this thread (see is_foreign_exception): the thread no longer
// holds the lock, so nothing may be set for the interpreter. The one place
// that catches everything; what the caller does about the failure runs after
// the handler has ended (see fails).
template <class Step> [[nodiscard]] bool fails_as_python_error(Step&& step)
{
    try {
        step();
        return false;
    } catch (...) {
        if (is_foreign_exception()) {
            throw;
        }
        set_python_error_for_current_exception();
    }
    return true;
}

// Runs `body` and turns what it throws into the C API's error convention, so
// that no C++ exception reaches the interpreter. For the unwind that ends the
// thread to pass, the boundary must not be noexcept, which would end the
// process instead.
template <class Body> PyObject* at_boundary(Body&& body)
{
    PyObject* result = nullptr;
    if (fails_as_python_error([&] { result = body().release(); })) {
        return nullptr;
    }
    return result;
}

} // namespace support
