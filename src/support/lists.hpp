// Building Python lists from C++.
#pragma once

#include "support/error.hpp"
#include "support/ref.hpp"

#include <Python.h>

#include <initializer_list>

namespace support {

// A new list holding `items`, in order.
[[nodiscard]] inline Ref make_list(std::initializer_list<Borrowed> items)
{
    Ref list = check(PyList_New(0));
    for (Borrowed item : items) {
        check_status(PyList_Append(list.get(), item.get()));
    }
    return list;
}

inline void append(Borrowed list, Borrowed item) { check_status(PyList_Append(list.get(), item.get())); }

} // namespace support
