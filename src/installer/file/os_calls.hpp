// The calls of the module's `os` (and `os.path`) that the file library makes,
// one named function each. Each looks `os` up in the module's namespace at the
// moment of the call, where a host or a test may have replaced it or one of
// its functions.
#pragma once

#include "support/loaded_module.hpp"
#include "support/ref.hpp"

#include <Python.h>

namespace installer::os_calls {

using support::Borrowed;
using support::LoadedModule;
using support::Ref;

// Whether the platform's `os` has the function or flag `name` (fchown,
// listxattr, O_NOFOLLOW and others exist on some platforms only); the flag's
// value, or empty.
[[nodiscard]] bool provides(const LoadedModule& module, Borrowed name);
[[nodiscard]] Ref flag_if_present(const LoadedModule& module, Borrowed name);

[[nodiscard]] Ref open(const LoadedModule& module, Borrowed path, Borrowed flags);
[[nodiscard]] Ref open(const LoadedModule& module, Borrowed path, Borrowed flags, int mode);
void close(const LoadedModule& module, Borrowed descriptor);

[[nodiscard]] Ref fstat(const LoadedModule& module, Borrowed descriptor);
[[nodiscard]] Ref stat(const LoadedModule& module, Borrowed path);
[[nodiscard]] Ref lstat(const LoadedModule& module, Borrowed path);

[[nodiscard]] Ref read(const LoadedModule& module, Borrowed descriptor, Borrowed size);
// The count os.write wrote.
[[nodiscard]] Ref write(const LoadedModule& module, Borrowed descriptor, Borrowed data);
void seek_to_start(const LoadedModule& module, Borrowed descriptor);
void ftruncate(const LoadedModule& module, Borrowed descriptor, Py_ssize_t size);
void fsync(const LoadedModule& module, Borrowed descriptor);

void fchown(const LoadedModule& module, Borrowed descriptor, Borrowed user, Borrowed group);
void fchmod(const LoadedModule& module, Borrowed descriptor, Borrowed mode);
[[nodiscard]] Ref listxattr(const LoadedModule& module, Borrowed descriptor);
[[nodiscard]] Ref getxattr(const LoadedModule& module, Borrowed descriptor, Borrowed name);
void setxattr(const LoadedModule& module, Borrowed descriptor, Borrowed name, Borrowed value);
void removexattr(const LoadedModule& module, Borrowed descriptor, Borrowed name);

void replace(const LoadedModule& module, Borrowed source, Borrowed target);
void remove(const LoadedModule& module, Borrowed path);
[[nodiscard]] Ref listdir(const LoadedModule& module, Borrowed folder);
[[nodiscard]] Ref urandom(const LoadedModule& module, Py_ssize_t count);
[[nodiscard]] Ref fsdecode(const LoadedModule& module, Borrowed path);

// os.path
[[nodiscard]] Ref realpath(const LoadedModule& module, Borrowed path);
[[nodiscard]] Ref dirname(const LoadedModule& module, Borrowed path);
[[nodiscard]] Ref basename(const LoadedModule& module, Borrowed path);
[[nodiscard]] Ref join(const LoadedModule& module, Borrowed folder, Borrowed name);

} // namespace installer::os_calls
