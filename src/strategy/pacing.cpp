#include "strategy/pacing.hpp"

#include "support/error.hpp"

#include <Python.h>

#include <algorithm>

namespace strategy {

namespace {

using namespace std::chrono_literals;

constexpr auto pause_interval = 2ms;

// A bound on the turns between two pauses, so that a turn that grows slower
// (a replaced wheel) is noticed within a bounded number of turns.
constexpr std::uint32_t most_turns_per_pause = 1024;

} // namespace

// The number of turns until the next pause follows the time the last ones
// took: scaled down in proportion when they took longer than the interval,
// doubled when they took less than half of it. The clock is read only here.
void Pacer::pause()
{
    const Clock::time_point now = Clock::now();
    const Clock::duration since_last = now - last_pause_;
    last_pause_ = now;
    if (since_last > pause_interval) {
        const auto scaled = turns_per_pause_ * std::chrono::duration_cast<Clock::duration>(pause_interval) / since_last;
        turns_per_pause_ = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(scaled));
    } else if (since_last < pause_interval / 2) {
        turns_per_pause_ = std::min(turns_per_pause_ * 2, most_turns_per_pause);
    }
    turns_left_ = turns_per_pause_;
    Py_BEGIN_ALLOW_THREADS
    Py_END_ALLOW_THREADS
    support::check_status(PyErr_CheckSignals());
}

} // namespace strategy
