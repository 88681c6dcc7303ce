// A file object used as in a `with` block: closed however the block ends.
#pragma once

#include "support/call.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/pending_error.hpp"

#include <optional>
#include <utility>

namespace support {

namespace detail {

// Closes `file` after the block failed: the block's error goes on, unless
// close() fails as well; then close()'s error goes on, with the block's as
// its context.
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
// has ended (see fails), and a close() that fails then follows the `with`
// statement's rule: its error goes on, with the block's as its context.
template <class Block> auto with_file(Borrowed file, Block&& block)
{
    const Borrowed close = str<"close">(); // made now: the failure path must not fail to make it
    std::optional<decltype(block(file))> result;
    if (fails_as_python_error([&] { result.emplace(block(file)); })) {
        detail::close_after_failure(file, close);
        throw_python_error();
    }
    call_method(file, close);
    return std::move(*result);
}

} // namespace support
