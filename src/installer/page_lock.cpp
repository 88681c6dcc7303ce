// Where the platform has flock, the lock is on the page itself: no file is
// added to the host's folder, and nobody's file but the page is opened. On
// Windows a file that is open cannot be replaced, so the lock is a byte of a
// file beside the page, taken with msvcrt's locking.
#include "installer/page_lock.hpp"

#include "installer/descriptors.hpp"
#include "installer/file_status.hpp"
#include "support/call.hpp"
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
using support::Ref;
using support::str;

Ref imported_if_present(const char* name)
{
    if (PyObject* module = PyImport_ImportModule(name)) {
        return Ref::steal(module);
    }
    support::clear_error_of_kind({PyExc_ImportError});
    return Ref();
}

// Whether the file now at `path` is still the one `descriptor` holds: the
// installation before may have replaced the page by a new file.
bool still_at(const support::LoadedModule& module, Borrowed descriptor, Borrowed path)
{
    return same_file(call_method(os(module), str<"fstat">(), descriptor), call_method(os(module), str<"stat">(), path));
}

// A descriptor of the page that holds its lock.
Ref locked_page(const support::LoadedModule& module, Borrowed fcntl, Borrowed path)
{
    for (;;) {
        // Without waiting for the other end of a FIFO, which the insertion refuses.
        Ref descriptor =
            call_method(os(module), str<"open">(), path, open_flags(module, {str<"O_RDONLY">(), str<"O_NONBLOCK">()}));
        bool locked = false;
        closing_on_failure(module, descriptor, [&] {
            call_method(fcntl, str<"flock">(), descriptor, attribute(fcntl, str<"LOCK_EX">()));
            locked = still_at(module, descriptor, path);
        });
        if (locked) {
            return descriptor;
        }
        close_descriptor(module, descriptor);
    }
}

// msvcrt's locking gives up after ten seconds with EDEADLOCK; a turn is waited
// for however long the other installation takes.
Ref locked_beside(const support::LoadedModule& module, Borrowed msvcrt, Borrowed path)
{
    const Ref name =
        support::check(PyUnicode_FromFormat(".%S.lock", call_method(os_path(module), str<"basename">(), path).get()));
    const Ref lock_path =
        call_method(os_path(module), str<"join">(), call_method(os_path(module), str<"dirname">(), path), name);
    Ref descriptor = call_method(os(module), str<"open">(), lock_path,
                                 open_flags(module, {str<"O_RDWR">(), str<"O_CREAT">(), str<"O_BINARY">()}),
                                 support::make_int(0666));
    closing_on_failure(module, descriptor, [&] {
        const Ref one_byte = support::make_int(1);
        const auto take_turn = [&] {
            call_method(msvcrt, str<"locking">(), descriptor, attribute(msvcrt, str<"LK_LOCK">()), one_byte);
        };
        while (!succeeds_unless_os_error({EDEADLK}, take_turn)) {
            // Still another installation's turn.
        }
    });
    return descriptor;
}

} // namespace

Ref lock_page(const support::LoadedModule& module, Borrowed path)
{
    Ref lock;
    support::suppressing(PyExc_OSError, [&] {
        if (const Ref fcntl = imported_if_present("fcntl")) {
            lock = locked_page(module, fcntl, path);
        } else {
            lock = locked_beside(module, support::check(PyImport_ImportModule("msvcrt")), path);
        }
    });
    return lock;
}

void unlock_page(const support::LoadedModule& module, Borrowed lock)
{
    if (lock) {
        close_descriptor(module, lock);
    }
}

} // namespace installer
