// The built-ins the Add_strategy_Quillan module takes at load, and the one of
// its load by name: a name it does not take does not compile.
#pragma once

#include "support/interned.hpp"
#include "support/loaded_module.hpp"

namespace installer {

inline constexpr const char* captured_builtins[] = {"open", "print"};

template <support::Literal Name> [[nodiscard]] support::Borrowed builtin(const support::LoadedModule& module) noexcept
{
    return module.captured<captured_builtins, Name>();
}

} // namespace installer
