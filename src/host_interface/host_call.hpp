// A host operation is looked up afresh at each call: the host module by its
// name in the calling module's namespace, then the operation on it; it is
// then called by position.
#pragma once

#include "support/call.hpp"
#include "support/frame.hpp"

namespace host_interface {

// Module.Operation as bound now.
template <support::Literal Module, support::Literal Operation> support::Ref host_operation()
{
    const support::Ref module = support::global<Module>();
    return support::attribute(module, support::str<Operation>());
}

template <support::Literal Module, support::Literal Operation, class... Arguments>
support::Ref call_host(const Arguments&... arguments)
{
    return support::call(host_operation<Module, Operation>(), arguments...);
}

} // namespace host_interface
