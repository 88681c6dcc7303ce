// Reading a text file as the installer reads the host's files: text mode with
// universal newlines and the default encoding, through the captured `open`.
#pragma once

#include "installer/builtins.hpp"
#include "installer/file/descriptors.hpp"
#include "installer/file/file_status.hpp"
#include "installer/file/os_calls.hpp"
#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/interned.hpp"

namespace installer {

// What `use` returns for the file at `path` (links followed) and its status,
// the file opened by the captured `open` on one descriptor that was checked
// first: what is read is the file that was checked, whatever is put at its
// name meanwhile. Opened without waiting for the other end of a FIFO, which
// the check then refuses.
template <class Use>
[[nodiscard]] support::Ref with_regular_file(const support::LoadedModule& module, support::Borrowed path, Use&& use)
{
    Descriptor descriptor = opened(
        module, path,
        open_flags(module, {support::str<"O_RDONLY">(), support::str<"O_NONBLOCK">(), support::str<"O_BINARY">()}));
    support::Ref result;
    descriptor.closed_after([&] {
        const support::Ref status = os_calls::fstat(module, descriptor.number());
        require_regular_file(status, path);
        const support::Ref file =
            support::call_with_keyword(builtin<"open">(module), support::str<"closefd">(), support::borrow(Py_False),
                                       descriptor.number(), support::str<"r">());
        result = use(support::Borrowed(file), support::Borrowed(status));
    });
    return result;
}

// What `method` (`read`, `readlines`) returns for `file`, which is then closed
// however that ends.
[[nodiscard]] inline support::Ref read_and_close(support::Borrowed file, support::Borrowed method)
{
    return support::with_file(file,
                              [method](support::Borrowed opened) { return support::call_method(opened, method); });
}

} // namespace installer
