// The installation that importing the module performs.
#pragma once

#include "support/frame.hpp"

namespace installer {

void install(const support::ModuleFrame& module);

} // namespace installer
