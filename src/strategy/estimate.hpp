// The win-probability estimate: the share of 10000 simulated sessions that
// reach their goal, in percent.
#pragma once

#include "support/function.hpp"

namespace strategy {

support::Ref estimate_body(support::Arguments arguments);

inline constexpr const char* estimate_parameters[] = {"base_unit", "initial_balance", "goal",
                                                      "max_loss",  "username",        "already_checked"};
inline constexpr support::FunctionDefinition estimate{{"Quillan_Percentage", estimate_parameters}, &estimate_body};

} // namespace strategy
