// Interned strings for the names and texts the modules use, created once per
// process at their first use and kept for the life of the process.
#pragma once

#include "ref.hpp"

#include <algorithm>
#include <cstddef>

namespace support {

template <std::size_t Size> struct Literal {
    char text[Size]{};
    constexpr Literal(const char (&source)[Size]) { std::copy_n(source, Size, text); }
};

PyObject* make_interned(const char* text);

// str<"Tavarin">() is the interned string "Tavarin".
template <Literal Text> Borrowed str()
{
    static PyObject* const interned = make_interned(Text.text);
    return interned;
}

} // namespace support
