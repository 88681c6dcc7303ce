// The host's live balance graph.
#pragma once

#include "host_interface/host_call.hpp"

namespace host_interface::live_graph {

using support::Borrowed;
using support::Ref;

// Both names are resolved again for each graph, so a host that rebinds Live_Graph affects the next
// graph and not those already made.
inline Ref create(const support::LoadedModule& module, Borrowed title, Borrowed label, Borrowed icon,
                  Borrowed initial_balance)
{
    return call_host<"Live_Graph", "LiveGraph">(module, title, label, icon, initial_balance);
}

// Needs no module, since the method is looked up on the graph itself; its result is dropped.
inline void update_graph(Borrowed graph, Borrowed label, Borrowed xs, Borrowed ys, Borrowed stake)
{
    support::call_method(graph, support::str<"update_graph">(), label, xs, ys, stake);
}

inline void keep_alive(Borrowed graph) { support::call_method(graph, support::str<"keep_alive">()); }

inline void run(Borrowed graph) { support::call_method(graph, support::str<"run">()); }

} // namespace host_interface::live_graph
