// One live session of the strategy on a table that the host operates.
#pragma once

#include "support/function.hpp"

namespace strategy {

// The session reads these handles up to the final report, so the caller's objects must live that
// long.
struct SessionParameters {
    support::Borrowed casino;
    support::Borrowed table;
    support::Borrowed currency;
    support::Borrowed base_unit;
    support::Borrowed initial_balance;
    support::Borrowed goal;
    support::Borrowed max_loss;
    // spin_count takes 0 as a request to use the form data, and another value as it stands.
    support::Borrowed number;
    support::Borrowed to_addr;
    support::Borrowed version;
    support::Borrowed live_stats;
    // Follows the field order; the last name is spelt liveStats, unlike its field.
    static constexpr const char* names[] = {"casino",   "table",  "currency", "base_unit", "initial_balance", "goal",
                                            "max_loss", "number", "to_addr",  "version",   "liveStats"};
};

support::Ref session_body(const support::LoadedModule& module, const SessionParameters& arguments);

inline constexpr support::FunctionDefinition<SessionParameters> session{"Quillan_Strategy", &session_body};

} // namespace strategy
