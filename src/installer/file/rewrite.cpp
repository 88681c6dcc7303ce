// Opening the page itself for writing would empty it at once, so that any
// later failure would lose the host's page. The new text is written to a
// temporary file beside it instead, which takes on the page's owner, mode and
// extended attributes (its access control list among them) through its
// descriptor and then takes the page's place in one step (a rename within one
// file system).
//
// Where someone other than the page's owner may write the folder, a name
// there can be swapped for a link between any two steps, and a rename would
// then put the link in the page's place: the page is written in place
// instead. So it is where no such file can be made (a folder in which files
// may be written but not created, an owner or an attribute that the process
// may not give a file, a platform whose files have owners but whose
// attributes cannot be listed) or it cannot take the page's place (a page
// mounted on its own, a folder on another file system).
#include "installer/file/rewrite.hpp"

#include "installer/file/descriptors.hpp"
#include "installer/file/in_place.hpp"
#include "installer/file/os_calls.hpp"
#include "installer/file/os_errors.hpp"
#include "installer/file/temporaries.hpp"
#include "support/call.hpp"
#include "support/clean_up.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/iteration.hpp"
#include "support/lists.hpp"
#include "support/numbers.hpp"
#include "support/pending_error.hpp"

#include <cerrno>
#include <utility>

namespace installer {

namespace {

using support::attribute;
using support::Borrowed;
using support::call_method;
using support::check;
using support::make_int;
using support::Ref;
using support::str;

// The file itself, not a symbolic link to it: the link must stay a link.
Ref resolved(const support::LoadedModule& module, Borrowed file_path)
{
    return os_calls::fsdecode(module, os_calls::realpath(module, file_path));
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
    if (!os_calls::provides(module, str<"fchown">())) {
        return false;
    }
    const Ref folder = os_calls::stat(module, os_calls::dirname(module, target));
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

// Where a file system holds no extended attributes, neither file has any.
Ref attribute_names(const support::LoadedModule& module, Borrowed descriptor)
{
    Ref names;
    if (!succeeds_unless_os_error({ENOTSUP, EOPNOTSUPP}, [&] { names = os_calls::listxattr(module, descriptor); })) {
        return support::make_list({});
    }
    return names;
}

// The page's extended attributes, and none that the page lacks: a new file in
// a folder with a default access control list has been given that list.
// False where files have owners but their attributes cannot be listed: an
// access control list there could not be carried over.
bool took_extended_attributes(const support::LoadedModule& module, Borrowed descriptor, Borrowed page)
{
    if (!os_calls::provides(module, str<"listxattr">())) {
        return !os_calls::provides(module, str<"fchown">());
    }
    const Ref wanted = attribute_names(module, page);
    const Ref present = support::iterator_of(attribute_names(module, descriptor));
    while (const Ref name = support::next_item(present)) {
        if (!support::contains(wanted, name)) {
            os_calls::removexattr(module, descriptor, name);
        }
    }
    const Ref names = support::iterator_of(wanted);
    while (const Ref name = support::next_item(names)) {
        os_calls::setxattr(module, descriptor, name, os_calls::getxattr(module, page, name));
    }
    return true;
}

// Through the descriptors, so that it happens to the file this call made and
// comes from the page that was read, whatever is at their names by now. The
// owner is given first: giving it clears the set-id bits, which the mode then
// puts back; the mode comes last, so that an access control list leaves the
// group bits as the page has them. Nothing has been written to the temporary
// yet, so that no one can read the new text with rights the page did not
// give. False when the process may not give the temporary all of them (it is
// neither root nor the page's owner, not a member of the page's group, or
// may not set one of the attributes): then only the page itself keeps them.
// Where the platform has none of these calls, a new file has nothing to
// differ by.
bool took_page_attributes(const support::LoadedModule& module, Borrowed descriptor, Borrowed page, Borrowed page_status)
{
    bool taken = false;
    support::suppressing(PyExc_OSError, [&] {
        if (os_calls::provides(module, str<"fchown">()) &&
            !same_owner(page_status, os_calls::fstat(module, descriptor))) {
            os_calls::fchown(module, descriptor, attribute(page_status, str<"st_uid">()),
                             attribute(page_status, str<"st_gid">()));
        }
        if (!took_extended_attributes(module, descriptor, page)) {
            return;
        }
        if (os_calls::provides(module, str<"fchmod">())) {
            os_calls::fchmod(module, descriptor, permission_bits(page_status));
        }
        taken = true;
    });
    return taken;
}

// "Exclusive" creates the file or fails: nothing that is already there, a
// link above all, is opened.
Descriptor create_exclusively(const support::LoadedModule& module, Borrowed temporary)
{
    const Ref flags = open_flags(
        module, {str<"O_WRONLY">(), str<"O_CREAT">(), str<"O_EXCL">(), str<"O_NOFOLLOW">(), str<"O_BINARY">()});
    return opened(module, temporary, flags, 0600);
}

// The temporary made and written whole, with the attributes of `page` (the
// page's descriptor); false, with no temporary left, when it cannot have them.
bool prepared_temporary(const support::LoadedModule& module, Borrowed target, Borrowed temporary, Borrowed page,
                        Borrowed text, Borrowed page_status)
{
    Descriptor descriptor;
    if (!support::suppressing(PyExc_OSError, [&] { descriptor = create_exclusively(module, temporary); })) {
        return false;
    }
    bool written = false;
    support::cleaning_up_on_failure(
        [&] {
            descriptor.closed_after([&] {
                if (took_page_attributes(module, descriptor.number(), page, page_status)) {
                    remove_stale_temporaries(module, target, temporary);
                    write_all(module, descriptor.number(), text);
                    os_calls::fsync(module, descriptor.number());
                    written = true;
                }
            });
            if (!written) {
                os_calls::remove(module, temporary);
            }
        },
        [&] { os_calls::remove(module, temporary); });
    return written;
}

// The temporary in the page's place; false, with the temporary removed, where
// it cannot take it: a page that is a mount point of its own, a folder on
// another file system, another user's page in a folder with the sticky bit.
// The page then stays where it is and can only be written in place.
bool took_place(const support::LoadedModule& module, Borrowed temporary, Borrowed target)
{
    bool placed = false;
    support::cleaning_up_on_failure(
        [&] {
            placed =
                succeeds_unless_os_error({EBUSY, EXDEV, EPERM}, [&] { os_calls::replace(module, temporary, target); });
            if (!placed) {
                os_calls::remove(module, temporary);
            }
        },
        [&] { os_calls::remove(module, temporary); });
    return placed;
}

// The page replaced by a new file that holds `text`, or written in place.
void write_anew(const support::LoadedModule& module, Borrowed target, Borrowed temporary, Borrowed new_lines,
                Borrowed page_status)
{
    const Ref text = encoded_text(new_lines);
    // Opened for writing though only its attributes are read: the open fails
    // wherever writing the page in place would (a read-only file, a read-only
    // file system), with the same error; the rename alone would not be
    // stopped by either.
    Descriptor page = open_page(module, target, str<"O_WRONLY">(), page_status);
    bool prepared = false;
    page.closed_after([&] {
        prepared = !folder_shared(module, target, page_status) &&
                   prepared_temporary(module, target, temporary, page.number(), text, page_status);
    });
    // Only now: a file that is open cannot be replaced on Windows.
    if (!prepared || !took_place(module, temporary, target)) {
        write_in_place(module, target, text, page_status);
    }
}

// The same error (its kind, number and text) about `path` alone.
Ref about(Borrowed error, Borrowed path)
{
    const Ref windows_error = support::attribute_if_present(error, str<"winerror">());
    return support::call(support::borrow(PyExc_OSError), attribute(error, str<"errno">()),
                         attribute(error, str<"strerror">()), path,
                         windows_error ? Borrowed(windows_error) : support::borrow(Py_None));
}

// The user never heard of the temporary, nor of the file behind a link: an
// error that names either names the page as it was given instead.
[[noreturn]] void rethrow_naming_page(Borrowed file_path, Borrowed target, Borrowed temporary)
{
    Ref error = support::take_pending_error();
    if (PyErr_GivenExceptionMatches(error.get(), PyExc_OSError) != 0) {
        const Ref named = attribute(error, str<"filename">());
        if (support::equal(named, temporary) || support::equal(named, target)) {
            error = about(error, file_path);
        }
    }
    support::raise_again(std::move(error));
}

} // namespace

void rewrite(const support::LoadedModule& module, Borrowed file_path, Borrowed new_lines, Borrowed page_status)
{
    const Ref target = resolved(module, file_path);
    const Ref temporary = temporary_path(module, target);
    if (support::fails([&] { write_anew(module, target, temporary, new_lines, page_status); })) {
        rethrow_naming_page(file_path, target, temporary);
    }
}

} // namespace installer
