// The built-ins the Quillan module takes at load, and the one of a call's
// module by name: a name it does not take does not compile.
#pragma once

#include "support/interned.hpp"
#include "support/loaded_module.hpp"

namespace strategy {

inline constexpr const char* captured_builtins[] = {"open", "print", "round", "range", "max"};

template <support::Literal Name> [[nodiscard]] support::Borrowed builtin(const support::LoadedModule& module) noexcept
{
    return module.captured<captured_builtins, Name>();
}

} // namespace strategy
