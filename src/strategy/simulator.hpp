// Simulated sessions of the stake progression against the host's wheel.
#pragma once

#include "strategy/pacing.hpp"
#include "support/function.hpp"

#include <memory>

namespace strategy {

struct SimulatorParameters {
    support::Borrowed base_unit;
    support::Borrowed initial_balance;
    support::Borrowed goal;
    support::Borrowed max_loss;
    static constexpr const char* names[] = {"base_unit", "initial_balance", "goal", "max_loss"};
};

// The simulated sessions of one set of arguments, each as Quillan_Simulator
// plays it on the module of the call. The estimate plays the same arguments
// 10000 times in a row, so the choice between native and interpreter
// arithmetic is made once, and each session starts afresh without allocating.
class SimulatedSessions {
public:
    SimulatedSessions(const support::LoadedModule& module, const SimulatorParameters& money);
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

support::Ref simulator_body(const support::LoadedModule& module, const SimulatorParameters& arguments);

inline constexpr support::FunctionDefinition<SimulatorParameters> simulator{"Quillan_Simulator", &simulator_body};

} // namespace strategy
