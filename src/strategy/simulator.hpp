// Simulated sessions of the stake progression against the host's wheel.
#pragma once

#include "strategy/pacing.hpp"
#include "support/function.hpp"

#include <memory>

namespace strategy {

// The simulated sessions of one set of arguments, each as Quillan_Simulator
// plays it. The estimate plays the same arguments 10000 times in a row, so the
// choice between native and interpreter arithmetic is made once, and each
// session starts afresh without allocating.
class SimulatedSessions {
public:
    SimulatedSessions(support::Borrowed base_unit, support::Borrowed initial_balance, support::Borrowed goal,
                      support::Borrowed max_loss);
    ~SimulatedSessions();
    SimulatedSessions(const SimulatedSessions&) = delete;
    SimulatedSessions& operator=(const SimulatedSessions&) = delete;

    // Plays one session from the start: whether it reached its goal ("yes").
    bool reaches_goal(Pacer& pacer);

    // The arithmetic chosen for the arguments, and its session.
    struct Choice;

private:
    std::unique_ptr<Choice> choice_;
};

support::Ref simulator_body(support::Arguments arguments);

inline constexpr const char* simulator_parameters[] = {"base_unit", "initial_balance", "goal", "max_loss"};
inline constexpr support::FunctionDefinition simulator{{"Quillan_Simulator", simulator_parameters}, &simulator_body};

} // namespace strategy
