#include "support/current_module.hpp"

#include "support/error.hpp"

namespace support {

namespace {

thread_local const ModuleFrame* current = nullptr;

} // namespace

ModuleScope::ModuleScope(const ModuleFrame& frame) noexcept : previous_(current) { current = &frame; }

ModuleScope::~ModuleScope() { current = previous_; }

const ModuleFrame& current_module()
{
    if (current == nullptr) {
        raise(PyExc_SystemError, "no function of this project's modules is running");
    }
    return *current;
}

} // namespace support
