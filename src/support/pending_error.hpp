// What code does with a Python error that is pending: keeps it aside while
// other code runs, or drops it when it is of an expected kind; and the
// dictionary read whose failure the C API tells from absence only by the
// pending error.
#pragma once

#include "support/error.hpp"
#include "support/ref.hpp"

#include <Python.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace support {

// Takes the error pending at its start (or none) aside, and sets it again at
// its end, however the code in between ends and in place of any error that
// code left pending. A thread ended meanwhile unwinds without the
// interpreter's lock, so the scope then leaves the error to the exiting process.
class ErrorScope {
public:
    ErrorScope() noexcept : saved_(PyErr_GetRaisedException()) {}
    ~ErrorScope()
    {
        if (holds_interpreter_lock()) {
            PyErr_SetRaisedException(saved_);
        }
    }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

    // The error taken aside.
    [[nodiscard]] Borrowed error() const noexcept { return borrow(saved_); }

    // The error raised since, pending now, becomes the one set at the end,
    // with the saved one as its context: as when an exception is raised while
    // another is handled.
    void chain_to_pending()
    {
        PyObject* raised = PyErr_GetRaisedException();
        PyException_SetContext(raised, std::exchange(saved_, raised));
    }

private:
    PyObject* saved_;
};

// The pending error, taken from the interpreter: none is pending afterwards.
[[nodiscard]] inline Ref take_pending_error() noexcept { return Ref::steal(PyErr_GetRaisedException()); }

// Sets `error` as the pending error again, and throws.
[[noreturn]] inline void raise_again(Ref error)
{
    PyErr_SetRaisedException(error.release());
    throw_python_error();
}

// Whether the pending error is of one of `kinds`.
[[nodiscard]] inline bool error_matches(std::initializer_list<PyObject*> kinds) noexcept
{
    return std::any_of(kinds.begin(), kinds.end(), [](PyObject* kind) { return PyErr_ExceptionMatches(kind) != 0; });
}

// Clears the pending error when it is of one of `kinds`; any other, an
// interrupt above all, goes on as PythonError.
inline void clear_error_of_kind(std::initializer_list<PyObject*> kinds)
{
    if (!error_matches(kinds)) {
        throw_python_error();
    }
    PyErr_Clear();
}

// Runs `step`: true when it completed, false when it failed with an error of
// one of `kinds`, which is cleared; any other error goes on.
template <class Step> bool suppressing(std::initializer_list<PyObject*> kinds, Step&& step)
{
    if (!fails(step)) {
        return true;
    }
    clear_error_of_kind(kinds);
    return false;
}

template <class Step> bool suppressing(PyObject* kind, Step&& step)
{
    return suppressing({kind}, std::forward<Step>(step));
}

// dictionary[key], borrowed, or empty when the key is absent; an error raised
// by the key's hash or comparison goes on.
[[nodiscard]] inline Borrowed item_if_present(Borrowed dictionary, Borrowed key)
{
    PyObject* found = PyDict_GetItemWithError(dictionary.get(), key.get());
    if (found == nullptr && PyErr_Occurred() != nullptr) {
        throw_python_error();
    }
    return borrow(found);
}

} // namespace support
