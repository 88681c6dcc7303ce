// The loaded state of the Quillan module: its namespace and captured built-ins.
#pragma once

#include "support/frame.hpp"
#include "support/interned.hpp"

namespace strategy {

extern support::ModuleFrame frame;

// The object bound to a module-level name now (host modules, standard
// modules, the module's own functions).
template <support::Literal Name> support::Ref global() { return frame.lookup(support::str<Name>()); }

} // namespace strategy
