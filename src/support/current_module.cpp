#include "support/current_module.hpp"

#include "support/error.hpp"

#include <utility>

namespace support {

namespace {

thread_local const LoadedModule* current = nullptr;

} // namespace

ModuleScope::ModuleScope(std::shared_ptr<const LoadedModule> module) noexcept
    : module_(std::move(module)), previous_(current)
{
    current = module_.get();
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
