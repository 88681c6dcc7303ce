// Opening the page itself for writing would empty it at once, so that any
// later failure would lose the host's page. The new text is written to a
// temporary file beside it instead, which takes on the page's owner and mode
// and then takes the page's place in one step (a rename within one file
// system).
//
// Where no such file can be made (a folder in which files may be written but
// not created, an owner that the process may not give a file), the page is
// written in place, which keeps its owner by itself.
#include "installer/rewrite.hpp"

#include "installer/failures.hpp"
#include "installer/frame.hpp"
#include "installer/temporaries.hpp"
#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/numbers.hpp"

namespace installer {

namespace {

using support::attribute;
using support::Borrowed;
using support::call_method;
using support::check;
using support::make_int;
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

Ref permission_bits(Borrowed status)
{
    return check(PyNumber_And(attribute(status, str<"st_mode">()).get(), make_int(07777).get()));
}

bool same_owner(Borrowed status, Borrowed other)
{
    return support::equal(attribute(status, str<"st_uid">()), attribute(other, str<"st_uid">())) &&
           support::equal(attribute(status, str<"st_gid">()), attribute(other, str<"st_gid">()));
}

// The owner is given first: giving it clears the set-id bits, which the mode
// then puts back. False when the process may not give the temporary the
// page's owner (it is neither root nor the page's owner, or not a member of
// the page's group): then only the page itself keeps them.
bool took_owner_and_mode(Borrowed temporary, Borrowed target)
{
    return succeeds(PyExc_OSError, [&] {
        const Ref page = call_method(os(), str<"stat">(), target);
        if (!same_owner(page, call_method(os(), str<"stat">(), temporary))) {
            call_method(os(), str<"chown">(), temporary, attribute(page, str<"st_uid">()),
                        attribute(page, str<"st_gid">()));
        }
        call_method(os(), str<"chmod">(), temporary, permission_bits(page));
    });
}

// Text mode as in an in-place write: default encoding, platform line
// separator. The text is on the disk before the file is closed.
void write_and_sync(Borrowed file, Borrowed lines)
{
    call_method(file, str<"writelines">(), lines);
    call_method(file, str<"flush">());
    call_method(os(), str<"fsync">(), call_method(file, str<"fileno">()));
}

void remove(Borrowed path) { call_method(os(), str<"remove">(), path); }

// The page replaced by a new file beside it that holds `new_lines`; false,
// with nothing changed, when no file with the page's owner and mode can be
// made there.
bool replace_by_new_file(Borrowed target, Borrowed temporary, Borrowed new_lines)
{
    Ref file;
    // "x" creates the file or fails: nothing that is already there is touched.
    if (!succeeds(PyExc_OSError,
                  [&] { file = support::call(support::captured_builtin("open"), temporary, str<"x">()); })) {
        return false;
    }
    try {
        const bool written = support::with_file(file, [&](Borrowed opened) {
            if (!took_owner_and_mode(temporary, target)) {
                return false;
            }
            remove_stale_temporaries(target, temporary);
            write_and_sync(opened, new_lines);
            return true;
        });
        if (!written) {
            remove(temporary);
            return false;
        }
        call_method(os(), str<"replace">(), temporary, target);
        return true;
    } catch (const support::PythonError&) {
        clean_up_after_failure([&] { remove(temporary); });
        throw;
    }
}

// The same error (its kind, number and text) about `path` alone.
Ref about(Borrowed error, Borrowed path)
{
    const Ref windows_error = support::attribute_if_present(error, str<"winerror">());
    return support::call(PyExc_OSError, attribute(error, str<"errno">()), attribute(error, str<"strerror">()), path,
                         windows_error ? Borrowed(windows_error) : Borrowed(Py_None));
}

// The user never heard of the temporary: an error that names it names the
// page instead.
[[noreturn]] void rethrow_naming_page(Borrowed file_path, Borrowed temporary)
{
    Ref error = Ref::steal(PyErr_GetRaisedException());
    if (PyErr_GivenExceptionMatches(error.get(), PyExc_OSError) != 0 &&
        support::equal(attribute(error, str<"filename">()), temporary)) {
        error = about(error, file_path);
    }
    PyErr_SetRaisedException(error.release());
    support::throw_python_error();
}

void write_lines(Borrowed file, Borrowed lines)
{
    support::with_file(file, [lines](Borrowed opened) {
        write_and_sync(opened, lines);
        return Ref();
    });
}

// The page emptied and written anew. Should writing fail once the page is
// empty, the text as it was read goes back, so that the page is not left
// half-written; the first failure is the one reported.
void write_in_place(Borrowed file_path, Borrowed new_lines, Borrowed old_lines)
{
    const auto open_for_writing = [file_path] {
        return support::call(support::captured_builtin("open"), file_path, str<"w">());
    };
    const Ref file = open_for_writing();
    try {
        write_lines(file, new_lines);
    } catch (const support::PythonError&) {
        clean_up_after_failure([&] { write_lines(open_for_writing(), old_lines); });
        throw;
    }
}

} // namespace

void rewrite(Borrowed file_path, Borrowed new_lines, Borrowed old_lines)
{
    check_writable(file_path);
    const Ref target = resolved(file_path);
    const Ref temporary = temporary_path(target);
    bool replaced = false;
    try {
        replaced = replace_by_new_file(target, temporary, new_lines);
    } catch (const support::PythonError&) {
        rethrow_naming_page(file_path, temporary);
    }
    if (!replaced) {
        write_in_place(file_path, new_lines, old_lines);
    }
}

} // namespace installer
