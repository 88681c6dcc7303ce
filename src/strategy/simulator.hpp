// One simulated session of the stake progression against the host's wheel.
#pragma once

#include "support/function.hpp"

namespace strategy {

// Whether the simulated session reached its goal ("yes"), as
// Quillan_Simulator answers for the same arguments.
bool simulate_session(support::Borrowed base_unit, support::Borrowed initial_balance, support::Borrowed goal,
                      support::Borrowed max_loss);

support::Ref simulator_body(support::Arguments arguments);

inline constexpr const char* simulator_parameters[] = {"base_unit", "initial_balance", "goal", "max_loss"};
inline constexpr support::FunctionSpec simulator{{"Quillan_Simulator", simulator_parameters}, &simulator_body};

} // namespace strategy
