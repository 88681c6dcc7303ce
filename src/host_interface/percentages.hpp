// The host's simulated wheel.
#pragma once

#include "host_interface/host_call.hpp"

namespace host_interface::percentages {

// The winning number of one random spin.
inline support::Ref spin_wheel() { return call_host<"Percentages", "spin_wheel">(); }

} // namespace host_interface::percentages
