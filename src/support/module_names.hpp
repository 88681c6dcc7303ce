// The names of a loaded module, looked up at the moment of each use in the
// module the call was made on, so that replacing a module attribute takes
// effect at its next use.
#pragma once

#include "support/call.hpp"
#include "support/interned.hpp"
#include "support/loaded_module.hpp"
#include "support/ref.hpp"

namespace support {

// The object bound to a module-level name now (host modules, standard
// modules, the module's own functions).
template <Literal Name> [[nodiscard]] Ref global(const LoadedModule& module) { return module.lookup(str<Name>()); }

// The module-level `os` bound now, and its `path`.
[[nodiscard]] inline Ref os(const LoadedModule& module) { return module.lookup(str<"os">()); }
[[nodiscard]] inline Ref os_path(const LoadedModule& module) { return attribute(os(module), str<"path">()); }

// os.environ.get(name, fallback): the variable's value, else `fallback`.
[[nodiscard]] inline Ref environment_variable(const LoadedModule& module, Borrowed name,
                                              Borrowed fallback = borrow(Py_None))
{
    const Ref environ = attribute(os(module), str<"environ">());
    return call_method(environ, str<"get">(), name, fallback);
}

} // namespace support
