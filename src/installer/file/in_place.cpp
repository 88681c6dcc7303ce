// The same file keeps its owner, its mode, its attributes and its links by
// itself, and a link put at its name by someone else is never followed. What
// is lost is the single step: a process killed in the middle of the write
// leaves the page half-written, which a replacement by a new file avoids
// wherever it can be made.
#include "installer/file/in_place.hpp"

#include "installer/file/descriptors.hpp"
#include "installer/file/os_calls.hpp"
#include "support/call.hpp"
#include "support/clean_up.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/numbers.hpp"

namespace installer {

namespace {

using support::Borrowed;
using support::call_method;
using support::Ref;
using support::str;

constexpr long long chunk_bytes = 1 << 16;

// The bytes from the descriptor's position to the end.
Ref read_to_end(const support::LoadedModule& module, Borrowed descriptor)
{
    const Ref chunks = support::check(PyList_New(0));
    const Ref chunk_size = support::make_int(chunk_bytes);
    for (;;) {
        const Ref chunk = os_calls::read(module, descriptor, chunk_size);
        const Py_ssize_t size = PyObject_Size(chunk.get());
        if (size < 0) {
            support::throw_python_error();
        }
        if (size == 0) {
            break;
        }
        support::check_status(PyList_Append(chunks.get(), chunk.get()));
    }
    return call_method(support::check(PyBytes_FromStringAndSize(nullptr, 0)), str<"join">(), chunks);
}

Py_ssize_t size_of(Borrowed data) { return PyBytes_GET_SIZE(data.get()); }

// `data` over the file from its start, in one write wherever the system takes
// it whole, and the file cut to its length only after that, where it was
// longer. Nothing is removed first: a reader, or an end of this thread
// between two steps (the interpreter ends a daemon thread at exit as it takes
// its lock back after a system call), finds the old text or the new one
// whenever the new one is at least as long, as an insertion makes it. Only a
// text that shrinks (line ends that lose their CR) leaves a moment between
// the write and the cut.
void write_over(const support::LoadedModule& module, Borrowed descriptor, Borrowed data, Py_ssize_t previous_size)
{
    os_calls::seek_to_start(module, descriptor);
    write_all(module, descriptor, data);
    if (size_of(data) < previous_size) {
        os_calls::ftruncate(module, descriptor, size_of(data));
    }
    os_calls::fsync(module, descriptor);
}

} // namespace

void write_in_place(const support::LoadedModule& module, Borrowed target, Borrowed text, Borrowed page_status)
{
    Descriptor page = open_page(module, target, str<"O_RDWR">(), page_status);
    page.closed_after([&] {
        // The bytes go back as they were on the disk, not as they were decoded.
        const Ref original = read_to_end(module, page.number());
        support::cleaning_up_on_failure([&] { write_over(module, page.number(), text, size_of(original)); },
                                        [&] { write_over(module, page.number(), original, size_of(text)); });
    });
}

} // namespace installer
