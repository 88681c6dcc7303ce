// The frame that loads the Add_strategy_Quillan module; its steps reach `os`
// and `os.path` through the module that runs now.
#pragma once

#include "support/frame.hpp"

namespace installer {

extern support::ModuleFrame frame;

using support::os;
using support::os_path;

} // namespace installer
