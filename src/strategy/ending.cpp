/*
 * Turns the verdict on a session into a ValueError worded by the caller.
 */
#include "strategy/ending.hpp"

#include "support/error.hpp"

namespace strategy {

void refuse_session_that_cannot_end(Ending ending, const EndingRefusals& refusals)
{
    switch (ending) {
    case Ending::possible:
        return;
    case Ending::no_stake:
        support::raise(PyExc_ValueError, "%s", refusals.no_stake);
    case Ending::stake_too_small:
        // The text's %d reads an int, but last_index is a std::size_t.
        support::raise(PyExc_ValueError, refusals.stake_too_small, static_cast<int>(last_index));
    }
}

} // namespace strategy
