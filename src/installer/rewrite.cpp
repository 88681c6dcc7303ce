// Opening the page itself for writing would empty it at once, so that any
// later failure would lose the host's page. The new text is written to a
// temporary file beside it instead, which takes on the page's owner and mode
// through its descriptor and then takes the page's place in one step (a
// rename within one file system).
//
// Where someone other than the page's owner may write the folder, a name
// there can be swapped for a link between any two steps, and a rename would
// then put the link in the page's place: the page is written in place
// instead. So it is where no such file can be made (a folder in which files
// may be written but not created, an owner that the process may not give a
// file) or it cannot take the page's place (a page mounted on its own, a
// folder on another file system).
#include "installer/rewrite.hpp"

#include "installer/descriptors.hpp"
#include "installer/failures.hpp"
#include "installer/in_place.hpp"
#include "installer/temporaries.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"

#include <cerrno>

namespace installer {

using support::os;
using support::os_path;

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
void check_writable(const support::LoadedModule& module, Borrowed target, Borrowed page_status)
{
    close_descriptor(module, open_page(module, target, str<"O_WRONLY">(), page_status));
}

// The file itself, not a symbolic link to it: the link must stay a link.
Ref resolved(const support::LoadedModule& module, Borrowed file_path)
{
    return call_method(os(module), str<"fsdecode">(), call_method(os_path(module), str<"realpath">(), file_path));
}

long long integer(Borrowed status, Borrowed field)
{
    const long long value = PyLong_AsLongLong(attribute(status, field).get());
    if (value == -1 && PyErr_Occurred() != nullptr) {
        support::throw_python_error();
    }
    return value;
}

// Writable by a user other than the page's owner: through its group or
// everyone, or as its owner (root aside, who may write anything anyway).
// Without owners (Windows) no user can get at another's names this way.
bool folder_shared(const support::LoadedModule& module, Borrowed target, Borrowed page_status)
{
    if (!support::attribute_if_present(os(module), str<"fchown">())) {
        return false;
    }
    const Ref folder = call_method(os(module), str<"stat">(), call_method(os_path(module), str<"dirname">(), target));
    const long long owner = integer(folder, str<"st_uid">());
    constexpr long long group_or_others_write = 0022;
    return (integer(folder, str<"st_mode">()) & group_or_others_write) != 0 ||
           (owner != 0 && owner != integer(page_status, str<"st_uid">()));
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

// Through the descriptor, so that it happens to the file this call made,
// whatever is at its name by now. The owner is given first: giving it clears
// the set-id bits, which the mode then puts back. False when the process may
// not give the temporary the page's owner (it is neither root nor the page's
// owner, or not a member of the page's group): then only the page itself
// keeps them. Where the platform has neither call, a new file has no owner
// or mode to differ by.
bool took_owner_and_mode(const support::LoadedModule& module, Borrowed descriptor, Borrowed page_status)
{
    return support::suppressing(PyExc_OSError, [&] {
        if (support::attribute_if_present(os(module), str<"fchown">()) &&
            !same_owner(page_status, call_method(os(module), str<"fstat">(), descriptor))) {
            call_method(os(module), str<"fchown">(), descriptor, attribute(page_status, str<"st_uid">()),
                        attribute(page_status, str<"st_gid">()));
        }
        if (support::attribute_if_present(os(module), str<"fchmod">())) {
            call_method(os(module), str<"fchmod">(), descriptor, permission_bits(page_status));
        }
    });
}

// "Exclusive" creates the file or fails: nothing that is already there, a
// link above all, is opened.
Ref create_exclusively(const support::LoadedModule& module, Borrowed temporary)
{
    const Ref flags = open_flags(
        module, {str<"O_WRONLY">(), str<"O_CREAT">(), str<"O_EXCL">(), str<"O_NOFOLLOW">(), str<"O_BINARY">()});
    return call_method(os(module), str<"open">(), temporary, flags, make_int(0600));
}

// The temporary written whole, with the page's owner and mode; false when it
// cannot have them.
bool written_as_page(const support::LoadedModule& module, Borrowed target, Borrowed temporary, Borrowed descriptor,
                     Borrowed new_lines, Borrowed page_status)
{
    bool written = false;
    with_descriptor(module, descriptor, [&] {
        if (took_owner_and_mode(module, descriptor, page_status)) {
            remove_stale_temporaries(module, target, temporary);
            write_text(module, descriptor, new_lines);
            written = true;
        }
    });
    return written;
}

// A page that is a mount point of its own, a folder on another file system,
// another user's page in a folder with the sticky bit: the page stays where
// it is and can only be written in place.
bool cannot_take_place_of(const support::LoadedModule& module, Borrowed temporary, Borrowed target)
{
    return !succeeds_unless_os_error({EBUSY, EXDEV, EPERM},
                                     [&] { call_method(os(module), str<"replace">(), temporary, target); });
}

void remove(const support::LoadedModule& module, Borrowed path) { call_method(os(module), str<"remove">(), path); }

// The page replaced by a new file beside it that holds `new_lines`; false,
// with nothing changed, when no file with the page's owner and mode can be
// made there or it cannot take the page's place.
bool replace_by_new_file(const support::LoadedModule& module, Borrowed target, Borrowed temporary, Borrowed new_lines,
                         Borrowed page_status)
{
    Ref descriptor;
    if (!support::suppressing(PyExc_OSError, [&] { descriptor = create_exclusively(module, temporary); })) {
        return false;
    }
    try {
        if (written_as_page(module, target, temporary, descriptor, new_lines, page_status) &&
            !cannot_take_place_of(module, temporary, target)) {
            return true;
        }
        remove(module, temporary);
        return false;
    } catch (const support::PythonError&) {
        clean_up_after_failure([&] { remove(module, temporary); });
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

// The user never heard of the temporary, nor of the file behind a link: an
// error that names either names the page as it was given instead.
[[noreturn]] void rethrow_naming_page(Borrowed file_path, Borrowed target, Borrowed temporary)
{
    Ref error = Ref::steal(PyErr_GetRaisedException());
    if (PyErr_GivenExceptionMatches(error.get(), PyExc_OSError) != 0) {
        const Ref named = attribute(error, str<"filename">());
        if (support::equal(named, temporary) || support::equal(named, target)) {
            error = about(error, file_path);
        }
    }
    PyErr_SetRaisedException(error.release());
    support::throw_python_error();
}

} // namespace

void rewrite(const support::LoadedModule& module, Borrowed file_path, Borrowed new_lines, Borrowed page_status)
{
    const Ref target = resolved(module, file_path);
    const Ref temporary = temporary_path(module, target);
    try {
        check_writable(module, target, page_status);
        if (folder_shared(module, target, page_status) ||
            !replace_by_new_file(module, target, temporary, new_lines, page_status)) {
            write_in_place(module, target, new_lines, page_status);
        }
    } catch (const support::PythonError&) {
        rethrow_naming_page(file_path, target, temporary);
    }
}

} // namespace installer
