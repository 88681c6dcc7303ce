// Failures that the installer expects at one step and deals with there.
#pragma once

#include "support/compiler.hpp"
#include "support/error.hpp"
#include "support/pending_error.hpp"

#include <Python.h>

#include <algorithm>
#include <initializer_list>

namespace installer {

// Whether the error being handled is an OSError with one of `numbers` as its
// errno; the error stays set.
inline bool is_os_error_among(std::initializer_list<long> numbers)
{
    if (!support::error_matches({PyExc_OSError})) {
        return false;
    }
    long value = -1;
    {
        // What reading errno raises is dropped: an errno too large for a long is none of them.
        const support::ErrorScope pending;
        const support::Ref number = support::Ref::steal(PyObject_GetAttrString(pending.error().get(), "errno"));
        value = number && PyLong_Check(number.get()) ? PyLong_AsLong(number.get()) : -1;
    }
    return std::find(numbers.begin(), numbers.end(), value) != numbers.end();
}

// Runs `step`: true when it completed, false when it failed with an OSError
// whose errno is one of `numbers`, which is dropped; any other error goes on.
template <class Step> bool succeeds_unless_os_error(std::initializer_list<long> numbers, Step&& step)
{
    if (!support::fails(step)) {
        return true;
    }
    if (!is_os_error_among(numbers)) {
        support::throw_python_error();
    }
    PyErr_Clear();
    return false;
}

// Runs `cleanup` after a failure: the failure stays the error that is
// reported, whatever the cleanup throws. A thread that the C library ends
// meanwhile unwinds on without the interpreter's lock, so nothing here may
// touch the failure then: it is left to the exiting process. Never called
// inside a handler (see support::fails).
template <class Cleanup> void clean_up_after_failure(Cleanup&& cleanup)
{
    const support::ErrorScope failure;
    try {
        cleanup();
    } catch (...) {
        if (support::is_foreign_exception()) {
            throw;
        }
    }
}

// Runs `block`; should it fail with a Python error, `cleanup` runs as above
// and the failure goes on.
template <class Block, class Cleanup> void cleaning_up_on_failure(Block&& block, Cleanup&& cleanup)
{
    if (support::fails(block)) {
        clean_up_after_failure(cleanup);
        support::throw_python_error();
    }
}

} // namespace installer
