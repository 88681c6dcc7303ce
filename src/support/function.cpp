#include "support/function.hpp"

namespace support {

std::string text_signature(const Signature& signature)
{
    std::string text = signature.name;
    text += '(';
    const char* separator = "";
    for (const char* parameter : signature.parameters) {
        text += separator;
        text += parameter;
        separator = ", ";
    }
    text += ")\n--\n\n";
    return text;
}

} // namespace support
