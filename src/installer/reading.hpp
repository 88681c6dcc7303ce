// Reading a text file as the installer reads the host's files: text mode with
// universal newlines and the default encoding, through the captured `open`.
#pragma once

#include "installer/builtins.hpp"
#include "installer/file_status.hpp"
#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/interned.hpp"

namespace installer {

[[nodiscard]] inline support::Ref open_for_reading(const support::LoadedModule& module, support::Borrowed path)
{
    return support::call(builtin<"open">(module), path, support::str<"r">());
}

// The file at `path` opened for reading, when it is a regular file.
[[nodiscard]] inline support::Ref open_regular_for_reading(const support::LoadedModule& module, support::Borrowed path)
{
    regular_file_status(module, path);
    return open_for_reading(module, path);
}

// What `method` (`read`, `readlines`) returns for `file`, which is then closed
// however that ends.
[[nodiscard]] inline support::Ref read_and_close(support::Borrowed file, support::Borrowed method)
{
    return support::with_file(file,
                              [method](support::Borrowed opened) { return support::call_method(opened, method); });
}

} // namespace installer
