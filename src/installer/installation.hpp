// The installation that importing the module performs.
#pragma once

#include "support/loaded_module.hpp"

namespace installer {

// The rest of the module's body, run on its own load.
void install(const support::LoadedModule& module);

} // namespace installer
