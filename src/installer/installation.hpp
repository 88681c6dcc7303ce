// The installation that importing the module performs.
#pragma once

namespace installer {

// The rest of the module's body, run with the module current.
void install();

} // namespace installer
