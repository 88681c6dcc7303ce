// One live session of the strategy on a table that the host operates.
#pragma once

#include "support/function.hpp"

namespace strategy {

support::Ref session_body(support::Arguments arguments);

inline constexpr const char* session_parameters[] = {"casino",          "table",   "currency", "base_unit",
                                                     "initial_balance", "goal",    "max_loss", "number",
                                                     "to_addr",         "version", "liveStats"};
inline constexpr support::FunctionDefinition session{{"Quillan_Strategy", session_parameters}, &session_body};

} // namespace strategy
