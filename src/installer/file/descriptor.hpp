// An open descriptor the installer made and must close, and the one way each
// of its users ends with it closed.
//
// The destructor never closes: closing goes through the module's `os.close`
// (which hosts and tests may replace, and whose error the caller must hear),
// and that call gives the interpreter's lock back, where the interpreter may
// end a thread at exit. Should that happen inside a destructor that an
// unwinding error called, the C++ runtime ends the process. So the normal way
// out closes explicitly, a failure closes once its handler has ended (see
// support::fails), and the forced unwind of an ended thread, which no handler
// stops, leaves the descriptor to the exiting process.
#pragma once

#include "installer/file/os_calls.hpp"
#include "support/clean_up.hpp"
#include "support/loaded_module.hpp"
#include "support/ref.hpp"

#include <cassert>
#include <utility>

namespace installer {

class [[nodiscard]] Descriptor {
public:
    Descriptor() noexcept = default; // none: nothing to close

    // Takes over `number`, which os.open returned.
    Descriptor(const support::LoadedModule& module, support::Ref number) noexcept
        : module_(&module), number_(std::move(number))
    {}

    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept = default;

    // Only onto none: an open descriptor is never dropped unclosed.
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        assert(!number_);
        module_ = other.module_;
        number_ = std::move(other.number_);
        return *this;
    }

    ~Descriptor() = default; // see above: never closes, never runs Python code

    [[nodiscard]] bool is_open() const noexcept { return static_cast<bool>(number_); }
    [[nodiscard]] support::Borrowed number() const noexcept { return number_; }

    // Closed afterwards even when os.close reports an error, as os.close
    // leaves it.
    void close()
    {
        const support::Ref number = std::move(number_);
        os_calls::close(*module_, number);
    }

    // Runs `block`; closed should it fail, open otherwise.
    template <class Block> void closing_on_failure(Block&& block)
    {
        support::cleaning_up_on_failure(block, [this] { close(); });
    }

    // Runs `block`, then closed however it ended.
    template <class Block> void closed_after(Block&& block)
    {
        closing_on_failure(block);
        close();
    }

private:
    const support::LoadedModule* module_ = nullptr;
    support::Ref number_;
};

// A descriptor of `path` opened with `flags` (and `mode` when it creates one).
[[nodiscard]] inline Descriptor opened(const support::LoadedModule& module, support::Borrowed path,
                                       support::Borrowed flags)
{
    return {module, os_calls::open(module, path, flags)};
}

[[nodiscard]] inline Descriptor opened(const support::LoadedModule& module, support::Borrowed path,
                                       support::Borrowed flags, int mode)
{
    return {module, os_calls::open(module, path, flags, mode)};
}

} // namespace installer
