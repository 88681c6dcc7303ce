// The loaded state of the Add_strategy_Quillan module.
#pragma once

#include "support/frame.hpp"

namespace installer {

extern support::ModuleFrame frame;

} // namespace installer
