// The session's clock: the module-level `time`, looked up at each use so that
// a replaced clock takes effect at once.
#pragma once

#include "support/call.hpp"
#include "support/frame.hpp"
#include "support/numbers.hpp"

namespace strategy::live {

[[nodiscard]] inline support::Ref now()
{
    return support::call_method(support::global<"time">(), support::str<"time">());
}

inline void sleep(support::Borrowed seconds)
{
    support::call_method(support::global<"time">(), support::str<"sleep">(), seconds);
}

inline void sleep(int whole_seconds) { sleep(support::make_int(whole_seconds)); }
inline void sleep(double seconds) { sleep(support::make_float(seconds)); }

} // namespace strategy::live
