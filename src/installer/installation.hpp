// The installation that importing the module performs.
#pragma once

#include "support/frame.hpp"

namespace installer {

// The rest of the module's body, run with the module current.
void install(const support::ModuleFrame& loading);

} // namespace installer
