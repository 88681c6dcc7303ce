// The process environment, read through the module-level `os` at each use.
#pragma once

#include "support/call.hpp"
#include "support/frame.hpp"

namespace strategy::live {

// os.environ.get(name, fallback): the variable's value, else `fallback`.
[[nodiscard]] inline support::Ref environment_variable(support::Borrowed name, support::Borrowed fallback = Py_None)
{
    const support::Ref environ = support::attribute(support::global<"os">(), support::str<"environ">());
    return support::call_method(environ, support::str<"get">(), name, fallback);
}

} // namespace strategy::live
