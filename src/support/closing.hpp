// A file object used as in a `with` block: closed however the block ends.
#pragma once

#include "support/call.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"

namespace support {

namespace detail {

// Closes `file` while the block's exception stays the one that propagates;
// should close() fail as well, its error propagates with the first as context.
inline void close_after_failure(Borrowed file) noexcept
{
    PyObject* failure = PyErr_GetRaisedException();
    PyObject* closed = PyObject_CallMethodNoArgs(file.get(), str<"close">().get());
    if (closed != nullptr) {
        Py_DECREF(closed);
        PyErr_SetRaisedException(failure);
        return;
    }
    PyObject* close_failure = PyErr_GetRaisedException();
    PyException_SetContext(close_failure, failure);
    PyErr_SetRaisedException(close_failure);
}

} // namespace detail

template <class Block> auto with_file(Borrowed file, Block&& block)
{
    try {
        auto result = block(file);
        call_method(file, str<"close">());
        return result;
    } catch (const PythonError&) {
        detail::close_after_failure(file);
        throw;
    }
}

} // namespace support
