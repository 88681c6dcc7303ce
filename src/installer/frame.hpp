// The frame that loads the Add_strategy_Quillan module, and the module-level
// `os` and its `path`, looked up at each use in the module that runs now.
#pragma once

#include "support/call.hpp"
#include "support/frame.hpp"
#include "support/interned.hpp"

namespace installer {

extern support::ModuleFrame frame;

[[nodiscard]] inline support::Ref os() { return support::global<"os">(); }
[[nodiscard]] inline support::Ref os_path() { return support::attribute(os(), support::str<"path">()); }

} // namespace installer
