// A host operation is looked up afresh at each call: the host module by its
// name in the Quillan namespace, then the operation on it; it is then called
// by position.
#pragma once

#include "support/call.hpp"
#include "support/frame.hpp"

namespace host_interface {

template <support::Literal Module, support::Literal Operation, class... Arguments>
support::Ref call_host(const Arguments&... arguments)
{
    const support::Ref module = support::global<Module>();
    const support::Ref operation = support::attribute(module, support::str<Operation>());
    return support::call(operation, arguments...);
}

} // namespace host_interface
