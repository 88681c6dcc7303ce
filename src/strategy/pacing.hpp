// A long native loop (the simulator's spins, the estimate's runs) may call
// nothing but C functions, a C wheel included: then the interpreter neither
// runs signal handlers nor lets other threads in for the loop's whole length.
// A Pacer, ticked once per turn, does both every few milliseconds, whatever a
// turn costs.
#pragma once

#include <chrono>
#include <cstdint>

namespace strategy {

class Pacer {
public:
    Pacer();

    // Once per turn of the loop; throws what a signal handler raised.
    void tick()
    {
        if (--turns_left_ == 0) {
            pause();
        }
    }

    using Clock = std::chrono::steady_clock;

private:
    void pause();
    void plan_next_pause(Clock::duration since_last);

    std::uint32_t turns_left_ = 1;
    std::uint32_t turns_per_pause_ = 1;
    Clock::time_point last_pause_;
    Clock::time_point last_release_;
};

} // namespace strategy
