// The loaded state of the Add_strategy_Quillan module.
#pragma once

#include "support/call.hpp"
#include "support/frame.hpp"
#include "support/interned.hpp"

namespace installer {

extern support::ModuleFrame frame;

// The module-level `os` and its `path`, looked up at each use.
[[nodiscard]] inline support::Ref os() { return frame.lookup(support::str<"os">()); }
[[nodiscard]] inline support::Ref os_path() { return support::attribute(os(), support::str<"path">()); }

} // namespace installer
