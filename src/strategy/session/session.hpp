// One live session of the strategy on a table that the host operates: the
// module function the host calls, and the arguments it passes.
#pragma once

#include "support/function.hpp"

namespace strategy::live {

// The host's values as the call passed them; the call keeps them alive.
// `number` is the spin count every scan reads, 0 for the one in the host's
// settings form.
struct Arguments {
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

support::Ref session_body(const support::LoadedModule& module, const Arguments& arguments);

inline constexpr support::FunctionDefinition<Arguments> session{"Quillan_Strategy", &session_body};

} // namespace strategy::live
