// Failures that the installer expects at one step and deals with there.
#pragma once

#include "support/error.hpp"

#include <Python.h>

namespace installer {

// Drops the error being handled when it is of `kind`; any other, an interrupt
// above all, goes on to the caller.
inline void drop_error_of_kind(PyObject* kind)
{
    if (PyErr_ExceptionMatches(kind) == 0) {
        support::throw_python_error();
    }
    PyErr_Clear();
}

// Runs `step`: true when it completed, false when it failed with an error of
// `kind`, which is dropped.
template <class Step> bool succeeds(PyObject* kind, Step&& step)
{
    try {
        step();
        return true;
    } catch (const support::PythonError&) {
        drop_error_of_kind(kind);
        return false;
    }
}

// Runs `cleanup` after a failure: the failure stays the error that is
// reported, even when the cleanup fails as well.
template <class Cleanup> void clean_up_after_failure(Cleanup&& cleanup) noexcept
{
    PyObject* failure = PyErr_GetRaisedException();
    try {
        cleanup();
    } catch (const support::PythonError&) {
        PyErr_Clear();
    }
    PyErr_SetRaisedException(failure);
}

} // namespace installer
