#include "strategy/pacing.hpp"

#include "support/error.hpp"
#include "support/python_compat.hpp"

#include <Python.h>

#include <algorithm>

namespace strategy {

namespace {

using namespace std::chrono_literals;

constexpr auto pause_interval = 2ms;

// A bound on the turns between two pauses, so that a turn that grows slower
// (a replaced wheel) is noticed within a bounded number of turns.
constexpr std::uint32_t most_turns_per_pause = 1024;

// A thread waiting for the interpreter's lock asks for it only after the
// switch interval; each release before that wakes it, it finds the lock taken
// again and starts waiting anew. Releasing a good deal less often than the
// interval lets the ask come first, and then the release hands the lock over.
// The interpreter takes switch intervals of up to 2**64 microseconds, far
// beyond what the clock's duration holds: those mean never.
Pacer::Clock::duration release_interval()
{
    const std::chrono::duration<double, std::micro> interval(
        static_cast<double>(support::switch_interval_microseconds()) * 1.5);
    if (interval >= Pacer::Clock::duration::max()) {
        return Pacer::Clock::duration::max();
    }
    return std::chrono::duration_cast<Pacer::Clock::duration>(interval);
}

} // namespace

Pacer::Pacer() : last_pause_(Clock::now()), last_release_(last_pause_) {}

// The turns until the next pause follow the time the last ones took: scaled
// down in proportion when they took longer than the interval, doubled when
// they took less than half of it.
void Pacer::plan_next_pause(Clock::duration since_last)
{
    if (since_last > pause_interval) {
        const auto scaled = turns_per_pause_ * std::chrono::duration_cast<Clock::duration>(pause_interval) / since_last;
        turns_per_pause_ = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(scaled));
    } else if (since_last < pause_interval / 2) {
        turns_per_pause_ = std::min(turns_per_pause_ * 2, most_turns_per_pause);
    }
    turns_left_ = turns_per_pause_;
}

void Pacer::pause()
{
    const Clock::time_point now = Clock::now();
    plan_next_pause(now - last_pause_);
    last_pause_ = now;
    support::check_status(PyErr_CheckSignals());
    if (now - last_release_ >= release_interval()) {
        PyThreadState* const thread = PyEval_SaveThread();
        PyEval_RestoreThread(thread);
        last_release_ = Clock::now();
    }
}

} // namespace strategy
