// Interned strings: the names and texts the modules use, created once per
// process at their first use and kept for the life of the process, and the
// same for a text known only at run time.
#pragma once

#include "support/ref.hpp"

#include <algorithm>
#include <cstddef>

namespace support {

template <std::size_t Size> struct Literal {
    char text[Size]{};
    // Implicit, so that a string literal can stand as the template argument: str<"name">().
    // NOLINTNEXTLINE(google-explicit-constructor)
    constexpr Literal(const char (&source)[Size]) { std::copy_n(source, Size, text); }
};

// The interned string of a text known only at run time (a module's name from
// its definition): the interpreter keeps one object per text.
[[nodiscard]] Ref interned(const char* text);

// str<"Tavarin">() is the interned string "Tavarin".
template <Literal Text> Borrowed str()
{
    // Process-wide, one per text in each module's library, and deliberately
    // never released: the table of constants lives as long as the process.
    // Sharing it is safe because the object is immutable and only one
    // interpreter ever uses it: each module refuses a second one at import.
    static PyObject* const constant = interned(Text.text).release();
    return borrow(constant);
}

} // namespace support
