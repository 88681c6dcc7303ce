// Opening the file itself for writing would empty it at once, so that any later
// failure would lose the host's page. The new text is written to a temporary
// file in the same folder instead, which then takes the file's place in one
// step (a rename within one file system).
#include "installer/rewrite.hpp"

#include "installer/frame.hpp"
#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"

namespace installer {

namespace {

using support::attribute;
using support::Borrowed;
using support::call_method;
using support::check;
using support::Ref;
using support::str;

// A trial open for writing, without truncating, fails wherever writing the
// file in place would have failed (a read-only file, a read-only file system),
// with the same error; the rename alone would not be stopped by either.
void check_writable(Borrowed file_path)
{
    const Ref descriptor = call_method(os(), str<"open">(), file_path, attribute(os(), str<"O_WRONLY">()));
    call_method(os(), str<"close">(), descriptor);
}

// The file itself, not a symbolic link to it: the link must stay a link.
Ref resolved(Borrowed file_path)
{
    return call_method(os(), str<"fsdecode">(), call_method(os_path(), str<"realpath">(), file_path));
}

Ref permission_bits(Borrowed path)
{
    const Ref mode = attribute(call_method(os(), str<"stat">(), path), str<"st_mode">());
    const Ref mask = check(PyLong_FromLong(07777));
    return check(PyNumber_And(mode.get(), mask.get()));
}

// A hidden name beside the file; the random part keeps rewrites from
// different processes apart.
Ref temporary_path(Borrowed target)
{
    const Ref folder = call_method(os_path(), str<"dirname">(), target);
    const Ref name = call_method(os_path(), str<"basename">(), target);
    const Ref token = call_method(call_method(os(), str<"urandom">(), check(PyLong_FromLong(6))), str<"hex">());
    const Ref temporary_name = check(PyUnicode_FromFormat(".%U.%U.tmp", name.get(), token.get()));
    return call_method(os_path(), str<"join">(), folder, temporary_name);
}

// Text mode as in an in-place write: default encoding, platform line
// separator. The text is on the disk before the rename makes it the file's.
void write_lines(Borrowed file, Borrowed lines)
{
    support::with_file(file, [lines](Borrowed opened) {
        call_method(opened, str<"writelines">(), lines);
        call_method(opened, str<"flush">());
        call_method(os(), str<"fsync">(), call_method(opened, str<"fileno">()));
        return Ref();
    });
}

// After a failure: the failure stays the error that is reported, even when
// removing the temporary file fails as well.
void discard(Borrowed temporary) noexcept
{
    PyObject* failure = PyErr_GetRaisedException();
    try {
        call_method(os(), str<"remove">(), temporary);
    } catch (const support::PythonError&) {
        PyErr_Clear();
    }
    PyErr_SetRaisedException(failure);
}

} // namespace

void rewrite(Borrowed file_path, Borrowed lines)
{
    check_writable(file_path);
    const Ref target = resolved(file_path);
    const Ref mode = permission_bits(target);
    const Ref temporary = temporary_path(target);
    // "x" creates the file or fails: nothing that is already there is touched.
    const Ref file = support::call(support::captured_builtin("open"), temporary, str<"x">());
    try {
        write_lines(file, lines);
        call_method(os(), str<"chmod">(), temporary, mode);
        call_method(os(), str<"replace">(), temporary, target);
    } catch (const support::PythonError&) {
        discard(temporary);
        throw;
    }
}

} // namespace installer
