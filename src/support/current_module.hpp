// The module whose code runs on this thread now.
//
// A function reaches its namespace and captured built-ins through its own
// module object (its `self`): the boundary checks that the object is the one
// its frame is loading or has loaded, and makes that load current for the
// call, holding a share of it until the call returns; the module's body runs
// in it too. Calls nest (a function of one module calling another's), so
// each scope puts back the module that was current before it.
#pragma once

#include "support/loaded_module.hpp"

#include <memory>

namespace support {

class ModuleScope {
public:
    explicit ModuleScope(std::shared_ptr<const LoadedModule> module) noexcept;
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

private:
    std::shared_ptr<const LoadedModule> module_;
    const LoadedModule* previous_;
};

// The module of the function that runs now; SystemError outside any.
[[nodiscard]] const LoadedModule& current_module();

} // namespace support
