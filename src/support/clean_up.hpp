// Clean-ups after a failure: what a step must undo once it has failed, done
// once the handler has ended (see fails), without losing the failure.
#pragma once

#include "support/error.hpp"
#include "support/pending_error.hpp"

namespace support {

// Runs `cleanup` after a failure, which is pending: the failure stays the
// error that goes on, and whatever the clean-up throws is dropped. A thread
// that the C library ends meanwhile unwinds on without the interpreter's lock,
// so nothing here touches the failure then: it is left to the exiting process.
template <class Cleanup> void clean_up_after_failure(Cleanup&& cleanup)
{
    const ErrorScope failure; // set again at its end, in place of the clean-up's error
    static_cast<void>(fails_as_python_error(cleanup));
}

// Runs `block`; should it fail with a Python error, `cleanup` runs as above
// and the failure goes on.
template <class Block, class Cleanup> void cleaning_up_on_failure(Block&& block, Cleanup&& cleanup)
{
    if (fails(block)) {
        clean_up_after_failure(cleanup);
        throw_python_error();
    }
}

} // namespace support
