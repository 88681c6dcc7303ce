// The optimal base-unit search: the host's candidate with the best estimate.
#pragma once

#include "support/function.hpp"

namespace strategy {

support::Ref search_body(support::Arguments arguments);

inline constexpr const char* search_parameters[] = {"casino", "table",    "currency", "initial_balance",
                                                    "goal",   "max_loss", "username"};
inline constexpr support::FunctionDefinition search{{"Quillan_Optimal_Base_Unit", search_parameters}, &search_body};

} // namespace strategy
