// The host's simulated wheel.
#pragma once

#include "support/call.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/loaded_module.hpp"
#include "support/pending_error.hpp"

namespace host_interface::percentages {

namespace detail {

// wheel.spin_wheel, looked up now. The module type defines no attribute of
// that name, so on a plain module it is the module dictionary's entry; the
// simulator asks for it at every spin, and reading the dictionary directly
// skips the generic attribute machinery. Anything else, a missing entry
// included, takes the generic way, with its own errors and __getattr__.
inline support::Ref spin_wheel_of(support::Borrowed wheel)
{
    const support::Borrowed name = support::str<"spin_wheel">();
    if (PyModule_CheckExact(wheel.get())) {
        if (const support::Borrowed found =
                support::item_if_present(support::borrow(PyModule_GetDict(wheel.get())), name)) {
            return support::Ref::own(found);
        }
    }
    return support::attribute(wheel, name);
}

} // namespace detail

// The winning number of one random spin, from the Percentages module bound now
// in `module`. The simulator spins in a tight loop, so it names the module it
// runs in once rather than asking for the current one at every spin. Its
// references are released here, on the normal path, rather than by their
// destructors, which check first that the thread holds the interpreter's lock:
// a cost that the spin, the hottest loop of all, is spared.
inline support::Ref spin_wheel(const support::LoadedModule& module)
{
    support::Ref wheel = module.lookup(support::str<"Percentages">());
    support::Ref spin = detail::spin_wheel_of(wheel);
    support::Ref result = support::call(spin);
    spin.reset();
    wheel.reset();
    return result;
}

} // namespace host_interface::percentages
