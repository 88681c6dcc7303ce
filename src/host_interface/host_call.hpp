// A host operation is looked up afresh at each call: the host module by its
// name in the namespace of the module the call was made on, then the
// operation on it; it is then called by position.
#pragma once

#include "support/call.hpp"
#include "support/interned.hpp"
#include "support/loaded_module.hpp"

namespace host_interface {

// Module.Operation as bound now in `module`.
template <support::Literal Module, support::Literal Operation>
support::Ref host_operation(const support::LoadedModule& module)
{
    const support::Ref host = module.lookup(support::str<Module>());
    return support::attribute(host, support::str<Operation>());
}

template <support::Literal Module, support::Literal Operation, class... Arguments>
support::Ref call_host(const support::LoadedModule& module, const Arguments&... arguments)
{
    return support::call(host_operation<Module, Operation>(module), arguments...);
}

} // namespace host_interface
