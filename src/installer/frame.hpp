// The frame that loads the Add_strategy_Quillan module: its functions belong to it.
#pragma once

#include "support/frame.hpp"

namespace installer {

extern support::ModuleFrame frame;

} // namespace installer
