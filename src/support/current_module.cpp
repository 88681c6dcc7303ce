#include "support/current_module.hpp"

#include "support/error.hpp"

#include <exception>
#include <utility>

namespace support {

namespace {

thread_local const LoadedModule* current = nullptr;

} // namespace

// The C library makes a library's thread-local storage for a thread at the
// first use there, and ends the process when it has no memory for it; the
// first C++ exception in a thread uses the C++ runtime's. A scope begins each
// call and the module's body, before the call can have used memory up, and
// uses both: the one here, and the runtime's through uncaught_exceptions(),
// whose answer is kept in a volatile so that the call is not left out (it is
// declared free of side effects).
ModuleScope::ModuleScope(std::shared_ptr<const LoadedModule> module) noexcept
    : module_(std::move(module)), previous_(current)
{
    current = module_.get();
    const volatile int exceptions_in_flight = std::uncaught_exceptions();
    static_cast<void>(exceptions_in_flight);
}

// The share is dropped only after the previous module is current again: the
// last share releases the module, which may run Python code.
ModuleScope::~ModuleScope() { current = previous_; }

const LoadedModule& current_module()
{
    if (current == nullptr) {
        raise(PyExc_SystemError, "no function of this project's modules is running");
    }
    return *current;
}

} // namespace support
