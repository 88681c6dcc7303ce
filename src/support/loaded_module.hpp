// What one load of a module holds: the module object, its name, its namespace
// and the built-ins it captured.
//
// The frame that loads the module and every call of one of its functions
// share it, so that a failed load, which drops the frame's share, never takes
// it from under a call still running (on another thread, say, while the
// failing load waited for the lock).
#pragma once

#include "support/names.hpp"
#include "support/ref.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace support {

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
    // One of the built-ins taken at load; later changes to builtins do not reach it.
    [[nodiscard]] Borrowed captured(std::string_view name) const;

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
