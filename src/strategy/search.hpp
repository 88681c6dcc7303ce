// The optimal base-unit search: the host's candidate with the best estimate.
#pragma once

#include "support/function.hpp"

namespace strategy {

// The limits travel as one bundle from search_body down to each estimate. The handles own nothing,
// so the caller's objects must outlive the search.
struct SearchParameters {
    support::Borrowed casino;
    support::Borrowed table;
    support::Borrowed currency;
    support::Borrowed initial_balance;
    support::Borrowed goal;
    support::Borrowed max_loss;
    support::Borrowed username;
    // Kept in the order of the fields above.
    static constexpr const char* names[] = {"casino", "table",    "currency", "initial_balance",
                                            "goal",   "max_loss", "username"};
};

// Returns the tuple (base unit, percentage), the base unit being the table's own object.
support::Ref search_body(const support::LoadedModule& module, const SearchParameters& arguments);

inline constexpr support::FunctionDefinition<SearchParameters> search{"Quillan_Optimal_Base_Unit", &search_body};

} // namespace strategy
