// OSErrors that the installer expects at one step, told by their number.
#pragma once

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

} // namespace installer
