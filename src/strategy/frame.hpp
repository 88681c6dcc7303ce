// The frame that loads the Quillan module: its functions belong to it.
#pragma once

#include "support/frame.hpp"

namespace strategy {

extern support::ModuleFrame frame;

} // namespace strategy
