// The module whose code runs on this thread now.
//
// A function reaches its namespace and captured built-ins through its own
// module object (its `self`): the boundary checks that the object is the one
// its frame is loading or has loaded, and makes that frame current for the
// call; the module's body runs in it too. Nothing here outlives a call, so a
// failed load can never leave a function reading what that load released.
// Calls nest (a function of one module calling another's), so each scope
// puts back the module that was current before it.
#pragma once

#include "support/interned.hpp"
#include "support/ref.hpp"

#include <string_view>

namespace support {

class ModuleFrame;

class ModuleScope {
public:
    explicit ModuleScope(const ModuleFrame& frame) noexcept;
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

private:
    const ModuleFrame* previous_;
};

// The frame of the module whose function runs now; SystemError outside any.
[[nodiscard]] const ModuleFrame& current_module();

} // namespace support
