// Iteration as the interpreter does it, and unpacking of an iterable into a
// fixed number of targets, as `first, second = value` does.
#pragma once

#include "support/error.hpp"
#include "support/ref.hpp"

#include <Python.h>

#include <array>
#include <cstddef>
#include <span>

namespace support {

[[nodiscard]] inline Ref iterator_of(Borrowed iterable) { return check(PyObject_GetIter(iterable.get())); }

// The next item, or an empty Ref once the iterator is exhausted.
[[nodiscard]] inline Ref next_item(Borrowed iterator)
{
    Ref item = Ref::steal(PyIter_Next(iterator.get()));
    if (!item && PyErr_Occurred()) {
        throw_python_error();
    }
    return item;
}

// Fills every target or raises ValueError when the iterable holds another
// number of items; the targets are left alone on failure.
void unpack_into(Borrowed iterable, std::span<Ref> targets);

template <std::size_t Count> [[nodiscard]] std::array<Ref, Count> unpack(Borrowed iterable)
{
    std::array<Ref, Count> targets;
    unpack_into(iterable, targets);
    return targets;
}

} // namespace support
