// Module-level names are looked up at the moment of each use, so that
// replacing a module attribute takes effect at its next use.
#pragma once

#include "support/ref.hpp"

namespace support {

// The namespace of one loaded module: its own dictionary, then the builtins.
class Namespace {
public:
    Namespace() noexcept = default;
    Namespace(Borrowed globals, Borrowed builtins) noexcept : globals_(globals), builtins_(builtins) {}

    // The object bound to `name` now; NameError when it is bound nowhere.
    [[nodiscard]] Ref lookup(Borrowed name) const;

    [[nodiscard]] Borrowed globals() const noexcept { return globals_; }

private:
    Borrowed globals_; // kept alive by the module frame that owns this namespace
    Borrowed builtins_;
};

} // namespace support
