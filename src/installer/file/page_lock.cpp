// Where the platform has flock, the lock is on the page itself: no file is
// added to the host's folder, and nobody's file but the page is opened. On
// Windows a file that is open cannot be replaced, so the lock is a byte of a
// file beside the page, taken with msvcrt's locking, and removed afterwards.
//
// Anyone who can read the page can take its flock, and a killed program's
// lock file stays: the wait is bounded, so that a host start is never held up
// for long.
#include "installer/file/page_lock.hpp"

#include "installer/builtins.hpp"
#include "installer/file/descriptors.hpp"
#include "installer/file/file_status.hpp"
#include "installer/file/os_calls.hpp"
#include "installer/file/os_errors.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/interned.hpp"
#include "support/numbers.hpp"
#include "support/pending_error.hpp"

#include <cerrno>

namespace installer {

namespace {

using support::attribute;
using support::Borrowed;
using support::call_method;
using support::Ref;
using support::str;

// A rewrite of even a large page takes a fraction of a second.
constexpr double wait_seconds = 5.0;
constexpr double pause_seconds = 0.02;

// The lock's platform module, imported here rather than in the module's own
// imports: those bind only os and sys, the names the module's namespace shows
// (and a host or test may replace), and only one of fcntl and msvcrt exists
// on any platform.
Ref imported_if_present(const char* name)
{
    if (PyObject* module = PyImport_ImportModule(name)) {
        return Ref::steal(module);
    }
    support::clear_error_of_kind({PyExc_ImportError});
    return Ref();
}

// The time left to wait for a turn, in short sleeps that answer Ctrl-C.
class Wait {
public:
    Wait()
        : time_(support::check(PyImport_ImportModule("time"))),
          deadline_(support::check(
              PyNumber_Add(call_method(time_, str<"monotonic">()).get(), support::make_float(wait_seconds).get())))
    {}

    // False once the time is up; otherwise true after a pause.
    bool paused() const
    {
        if (support::compares(call_method(time_, str<"monotonic">()), Py_GE, deadline_)) {
            return false;
        }
        call_method(time_, str<"sleep">(), support::make_float(pause_seconds));
        return true;
    }

private:
    Ref time_;
    Ref deadline_;
};

// Tries `take` (which fails with one of `busy` while another holds the lock)
// until it succeeds or the wait is over; false then.
template <class Take> bool taken_within(const Wait& wait, std::initializer_list<long> busy, Take&& take)
{
    while (!succeeds_unless_os_error(busy, take)) {
        if (!wait.paused()) {
            return false;
        }
    }
    return true;
}

// Whether the file now at `path` is still the one `descriptor` holds: the
// installation before may have replaced the page by a new file.
bool still_at(const support::LoadedModule& module, Borrowed descriptor, Borrowed path)
{
    return same_file(os_calls::fstat(module, descriptor), os_calls::stat(module, path));
}

PageLock locked_page(const support::LoadedModule& module, Borrowed fcntl, Borrowed path)
{
    const Wait wait;
    const Ref operation =
        support::check(PyNumber_Or(attribute(fcntl, str<"LOCK_EX">()).get(), attribute(fcntl, str<"LOCK_NB">()).get()));
    for (;;) {
        // Without waiting for the other end of a FIFO, which the insertion refuses.
        PageLock lock{opened(module, path, open_flags(module, {str<"O_RDONLY">(), str<"O_NONBLOCK">()})), Ref()};
        bool held = false;
        lock.descriptor.closing_on_failure([&] {
            lock.waited_out = !taken_within(wait, {EAGAIN, EWOULDBLOCK, EACCES}, [&] {
                call_method(fcntl, str<"flock">(), lock.descriptor.number(), operation);
            });
            held = !lock.waited_out && still_at(module, lock.descriptor.number(), path);
        });
        if (held) {
            return lock;
        }
        lock.descriptor.close();
        if (lock.waited_out) {
            return PageLock{Descriptor(), Ref(), true};
        }
    }
}

// Made by this call, or the plain file already at that name: never a file
// that a link put there leads to.
Descriptor opened_lock_file(const support::LoadedModule& module, Borrowed lock_file)
{
    const Ref create = open_flags(
        module, {str<"O_RDWR">(), str<"O_CREAT">(), str<"O_EXCL">(), str<"O_NOFOLLOW">(), str<"O_BINARY">()});
    Descriptor descriptor;
    if (succeeds_unless_os_error({EEXIST}, [&] { descriptor = opened(module, lock_file, create, 0600); })) {
        return descriptor;
    }
    return open_page(module, lock_file, str<"O_RDWR">(), os_calls::lstat(module, lock_file));
}

PageLock locked_beside(const support::LoadedModule& module, Borrowed msvcrt, Borrowed path)
{
    const Wait wait;
    const Ref name = support::check(PyUnicode_FromFormat(".%S.lock", os_calls::basename(module, path).get()));
    PageLock lock{Descriptor(), os_calls::join(module, os_calls::dirname(module, path), name)};
    lock.descriptor = opened_lock_file(module, lock.lock_file);
    lock.descriptor.closing_on_failure([&] {
        lock.waited_out = !taken_within(wait, {EACCES, EDEADLK}, [&] {
            call_method(msvcrt, str<"locking">(), lock.descriptor.number(), attribute(msvcrt, str<"LK_NBLCK">()),
                        support::make_int(1));
        });
    });
    if (lock.waited_out) {
        lock.descriptor.close();
        return PageLock{Descriptor(), Ref(), true};
    }
    return lock;
}

} // namespace

PageLock lock_page(const support::LoadedModule& module, Borrowed path)
{
    PageLock lock;
    support::suppressing(PyExc_OSError, [&] {
        if (const Ref fcntl = imported_if_present("fcntl")) {
            lock = locked_page(module, fcntl, path);
        } else {
            lock = locked_beside(module, support::check(PyImport_ImportModule("msvcrt")), path);
        }
    });
    return lock;
}

// Another installation may have the lock file open already: it then stays,
// for the last one to remove.
void unlock_page(const support::LoadedModule& module, PageLock& lock)
{
    if (lock.descriptor.is_open()) {
        lock.descriptor.close();
    }
    if (lock.lock_file) {
        support::suppressing(PyExc_OSError, [&] { os_calls::remove(module, lock.lock_file); });
    }
}

void report_waited_out(const support::LoadedModule& module, Borrowed path)
{
    support::call(builtin<"print">(module),
                  support::check(PyUnicode_FromFormat(
                      "Another program has held '%S' for %d seconds: it is left as it is for the next start.",
                      path.get(), static_cast<int>(wait_seconds))));
}

} // namespace installer
