#include "interned.hpp"

#include "error.hpp"

namespace support {

PyObject* make_interned(const char* text)
{
    // Deliberately never released: the table of constants lives as long as the process.
    return check(PyUnicode_InternFromString(text)).release();
}

} // namespace support
