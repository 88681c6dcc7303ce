// What one load of a module holds: the module object, its name, its namespace
// and the built-ins it captured.
//
// The frame that loads the module and every call of one of its functions
// share it, so that a failed load, which drops the frame's share, never takes
// it from under a call still running (on another thread, say, while the
// failing load waited for the lock). A call hands it down to whatever needs
// the module's names: nothing finds it any other way.
#pragma once

#include "support/interned.hpp"
#include "support/names.hpp"
#include "support/ref.hpp"

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace support {

// Where `Name` stands among `Names`; past the end when it is not there.
template <const auto& Names, Literal Name> consteval std::size_t position_of()
{
    std::size_t position = 0;
    while (position < std::size(Names) && std::string_view(Names[position]) != std::string_view(Name.text)) {
        ++position;
    }
    return position;
}

class LoadedModule {
public:
    LoadedModule(Borrowed module, Ref name, Ref builtins, std::span<const char* const> captured_names);

    [[nodiscard]] Borrowed module() const noexcept { return module_; }
    [[nodiscard]] Borrowed name() const noexcept { return name_; }

    // The object bound to `name` now, in the namespace or the builtins.
    [[nodiscard]] Ref lookup(Borrowed name) const { return names_.lookup(name); }
    [[nodiscard]] Borrowed globals() const noexcept { return names_.globals(); }

    // Takes the built-ins named at construction from builtins, in order; a
    // missing one fails with NameError.
    void capture_builtins();

    // One of the built-ins taken at load; later changes to builtins do not
    // reach it. `Names` is the list the module was loaded with, so a name it
    // does not hold does not compile.
    template <const auto& Names, Literal Name> [[nodiscard]] Borrowed captured() const noexcept
    {
        constexpr std::size_t position = position_of<Names, Name>();
        static_assert(position < std::size(Names), "the module captures no built-in of this name");
        return captured_[position];
    }

    // Lets go of every reference without releasing it: by the time static
    // objects are destroyed the interpreter is gone.
    void forget_references() noexcept;

private:
    Ref module_;
    Ref name_;
    Ref builtins_;
    Namespace names_;
    std::span<const char* const> captured_names_;
    std::vector<Ref> captured_;
};

} // namespace support
