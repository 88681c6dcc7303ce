// Binds a call's positional tuple and keyword dictionary to a fixed list of
// required parameters, each accepted by position or by keyword, with the
// interpreter's own TypeError messages for a wrong call.
#pragma once

#include "support/ref.hpp"

#include <cstddef>
#include <span>

namespace support {

inline constexpr std::size_t max_parameters = 11;

struct Signature {
    const char* name = nullptr;
    std::span<const char* const> parameters;
};

// The arguments of one call, in parameter order, borrowed from the call.
using Arguments = std::span<const Borrowed>;

// Fills `bound` (at least as long as the parameter list) or raises TypeError.
void bind(const Signature& signature, PyObject* positional, PyObject* keywords, std::span<Borrowed> bound);

} // namespace support
