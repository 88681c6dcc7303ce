/*
 * Interns a C string, turning a failure into a thrown PythonError.
 */
#include "support/interned.hpp"

#include "support/error.hpp"

namespace support {

Ref interned(const char* text) { return check(PyUnicode_InternFromString(text)); }

} // namespace support
