/*
 * Joins a function's name and parameter names into the docstring header the interpreter parses.
 */
#include "support/function.hpp"

namespace support {

std::string text_signature(const char* name, std::span<const char* const> parameters)
{
    std::string text = name;
    text += '(';
    // Empty before the first parameter, so no parameters give "name()".
    const char* separator = "";
    for (const char* parameter : parameters) {
        text += separator;
        text += parameter;
        separator = ", ";
    }
    text += ")\n--\n\n";
    return text;
}

} // namespace support
