/*
 * Formats a printf-style message, sets it as the Python error and throws PythonError.
 */
#include "error.hpp"

#include <cstdarg>

namespace support {

void raise(PyObject* type, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PyErr_FormatV(type, format, arguments);
    va_end(arguments);
    throw_python_error();
}

} // namespace support
