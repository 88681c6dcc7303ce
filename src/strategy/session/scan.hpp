// Reading the table's recent history: the count and the dealer it was dealt by.
#pragma once

#include "strategy/session/state.hpp"

namespace strategy::live {

// The dealer now at the table and the count of the results the scan reads;
// the count so far is dropped.
void scan_table(Session& session);

} // namespace strategy::live
