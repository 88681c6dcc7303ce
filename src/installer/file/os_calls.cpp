/*
 * Forwards each file operation to the Python function of the same purpose, with native numbers
 * turned into Python ints first. Functions with an answer hand back the Python object unconverted,
 * so callers such as write_all interpret it; the others drop the result. There is no retry or
 * clean-up here: an error goes straight to the caller, which holds the descriptor and decides what
 * to undo.
 */
#include "installer/file/os_calls.hpp"

#include "support/call.hpp"
#include "support/interned.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"

namespace installer::os_calls {

using support::call_method;
using support::os;
using support::os_path;
using support::str;

bool provides(const LoadedModule& module, Borrowed name)
{
    // Tests for presence, not value, so a flag equal to 0 still counts as provided.
    return static_cast<bool>(support::attribute_if_present(os(module), name));
}

Ref flag_if_present(const LoadedModule& module, Borrowed name)
{
    return support::attribute_if_present(os(module), name);
}

Ref open(const LoadedModule& module, Borrowed path, Borrowed flags)
{
    return call_method(os(module), str<"open">(), path, flags);
}

Ref open(const LoadedModule& module, Borrowed path, Borrowed flags, int mode)
{
    // Without this third argument os.open falls back on its own default mode, 0o777 less the
    // umask.
    return call_method(os(module), str<"open">(), path, flags, support::make_int(mode));
}

void close(const LoadedModule& module, Borrowed descriptor) { call_method(os(module), str<"close">(), descriptor); }

Ref fstat(const LoadedModule& module, Borrowed descriptor)
{
    // Asks about the open file itself, so a rename at its path cannot change the answer; open_page
    // relies on this.
    return call_method(os(module), str<"fstat">(), descriptor);
}

// Follows a link to its target, whereas lstat below describes the link itself.
Ref stat(const LoadedModule& module, Borrowed path) { return call_method(os(module), str<"stat">(), path); }

Ref lstat(const LoadedModule& module, Borrowed path) { return call_method(os(module), str<"lstat">(), path); }

Ref read(const LoadedModule& module, Borrowed descriptor, Borrowed size)
{
    // May return fewer bytes than asked; only empty bytes mean the end, which is what read_to_end
    // waits for.
    return call_method(os(module), str<"read">(), descriptor, size);
}

Ref write(const LoadedModule& module, Borrowed descriptor, Borrowed data)
{
    return call_method(os(module), str<"write">(), descriptor, data);
}

void seek_to_start(const LoadedModule& module, Borrowed descriptor)
{
    // write_over needs this because reading the page, or a write that failed midway, leaves the
    // position past the start.
    call_method(os(module), str<"lseek">(), descriptor, support::make_int(0),
                support::attribute(os(module), str<"SEEK_SET">()));
}

void ftruncate(const LoadedModule& module, Borrowed descriptor, Py_ssize_t size)
{
    // Leaves the position alone. When 90 bytes replace 100, write_over cuts to 90 so that the last
    // 10 old ones go.
    call_method(os(module), str<"ftruncate">(), descriptor, support::make_int(size));
}

// A delayed write error can surface only here, so write_over calls it inside the step whose
// failure puts the old bytes back.
void fsync(const LoadedModule& module, Borrowed descriptor) { call_method(os(module), str<"fsync">(), descriptor); }

void fchown(const LoadedModule& module, Borrowed descriptor, Borrowed user, Borrowed group)
{
    call_method(os(module), str<"fchown">(), descriptor, user, group);
}

void fchmod(const LoadedModule& module, Borrowed descriptor, Borrowed mode)
{
    call_method(os(module), str<"fchmod">(), descriptor, mode);
}

Ref listxattr(const LoadedModule& module, Borrowed descriptor)
{
    return call_method(os(module), str<"listxattr">(), descriptor);
}

Ref getxattr(const LoadedModule& module, Borrowed descriptor, Borrowed name)
{
    return call_method(os(module), str<"getxattr">(), descriptor, name);
}

void setxattr(const LoadedModule& module, Borrowed descriptor, Borrowed name, Borrowed value)
{
    call_method(os(module), str<"setxattr">(), descriptor, name, value);
}

void removexattr(const LoadedModule& module, Borrowed descriptor, Borrowed name)
{
    call_method(os(module), str<"removexattr">(), descriptor, name);
}

void replace(const LoadedModule& module, Borrowed source, Borrowed target)
{
    // An existing file at `target` is overwritten; source and target must be on one file system.
    call_method(os(module), str<"replace">(), source, target);
}

void remove(const LoadedModule& module, Borrowed path) { call_method(os(module), str<"remove">(), path); }

// Bare names in no fixed order, which need join before use as paths.
Ref listdir(const LoadedModule& module, Borrowed folder) { return call_method(os(module), str<"listdir">(), folder); }

Ref urandom(const LoadedModule& module, Py_ssize_t count)
{
    return call_method(os(module), str<"urandom">(), support::make_int(count));
}

Ref fsdecode(const LoadedModule& module, Borrowed path) { return call_method(os(module), str<"fsdecode">(), path); }

Ref realpath(const LoadedModule& module, Borrowed path)
{
    return call_method(os_path(module), str<"realpath">(), path);
}

// Empty for a bare file name: "a.html" has no folder part.
Ref dirname(const LoadedModule& module, Borrowed path) { return call_method(os_path(module), str<"dirname">(), path); }

Ref basename(const LoadedModule& module, Borrowed path)
{
    return call_method(os_path(module), str<"basename">(), path);
}

Ref join(const LoadedModule& module, Borrowed folder, Borrowed name)
{
    // An absolute `name` discards `folder`.
    return call_method(os_path(module), str<"join">(), folder, name);
}

} // namespace installer::os_calls
