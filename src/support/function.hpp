// Module-level functions with fixed named parameters: a name, the struct of
// its parameters, and a body that is handed the call's module and arguments.
#pragma once

#include "support/binder.hpp"
#include "support/loaded_module.hpp"
#include "support/ref.hpp"

#include <span>
#include <string>

namespace support {

template <ParameterList ParametersOf> struct FunctionDefinition {
    using Parameters = ParametersOf;
    const char* name = nullptr;
    Ref (*body)(const LoadedModule& module, const Parameters& arguments) = nullptr;
};

// "name(first, second)\n--\n\n": the form from which the interpreter derives
// __text_signature__, so that inspect.signature() and help() show the
// parameters; the documentation text after it is empty.
std::string text_signature(const char* name, std::span<const char* const> parameters);

} // namespace support
