// The win-probability estimate: the share of 10000 simulated sessions that
// reach their goal, in percent.
#pragma once

#include "support/function.hpp"

namespace strategy {

struct EstimateParameters {
    support::Borrowed base_unit;
    support::Borrowed initial_balance;
    support::Borrowed goal;
    support::Borrowed max_loss;
    support::Borrowed username;
    support::Borrowed already_checked;
    static constexpr const char* names[] = {"base_unit", "initial_balance", "goal",
                                            "max_loss",  "username",        "already_checked"};
};

support::Ref estimate_body(const support::LoadedModule& module, const EstimateParameters& arguments);

inline constexpr support::FunctionDefinition<EstimateParameters> estimate{"Quillan_Percentage", &estimate_body};

} // namespace strategy
