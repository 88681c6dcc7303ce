// A file object used as in a `with` block: closed however the block ends.
#pragma once

#include "support/call.hpp"
#include "support/compiler.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/pending_error.hpp"

#include <exception>
#include <optional>
#include <utility>

namespace support {

namespace detail {

// Closes `file` while the block's exception stays the one that propagates;
// should close() fail as well, its error propagates with the first as context.
// Not noexcept: close() runs Python code, in which this thread may be ended.
inline void close_after_failure(Borrowed file, Borrowed close)
{
    ErrorScope failure;
    PyObject* closed = PyObject_CallMethodNoArgs(file.get(), close.get());
    if (closed == nullptr) {
        failure.chain_to_pending();
        return;
    }
    Py_DECREF(closed);
}

} // namespace detail

// The block's result; the file is closed once either way. A close() that
// fails after the block succeeded propagates as it is: the file is not
// closed a second time. After a failure the file is closed once the handler
// has ended (see fails).
template <class Block> auto with_file(Borrowed file, Block&& block)
{
    const Borrowed close = str<"close">(); // made now: the failure path must not fail to make it
    std::optional<decltype(block(file))> result;
    std::exception_ptr failure;
    try {
        result.emplace(block(file));
    } catch (...) {
        if (is_foreign_exception()) {
            throw; // the thread is ending without the lock: no close()
        }
        failure = std::current_exception();
    }
    if (failure) {
        detail::close_after_failure(file, close);
        std::rethrow_exception(failure);
    }
    call_method(file, close);
    return std::move(*result);
}

} // namespace support
