// The same file keeps its owner, its mode and its links by itself, and a link
// put at its name by someone else is never followed. What is lost is the
// single step: a process killed in the middle of the write leaves the page
// half-written, which a replacement by a new file avoids wherever it can be
// made.
#include "installer/in_place.hpp"

#include "installer/descriptors.hpp"
#include "installer/failures.hpp"
#include "installer/frame.hpp"
#include "support/call.hpp"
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
Ref read_to_end(Borrowed descriptor)
{
    const Ref chunks = support::check(PyList_New(0));
    const Ref chunk_size = support::make_int(chunk_bytes);
    for (;;) {
        const Ref chunk = call_method(os(), str<"read">(), descriptor, chunk_size);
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

void empty(Borrowed descriptor)
{
    const Ref start = support::make_int(0);
    call_method(os(), str<"lseek">(), descriptor, start, support::attribute(os(), str<"SEEK_SET">()));
    call_method(os(), str<"ftruncate">(), descriptor, start);
}

// os.write may write less than it was given; a write that makes no progress
// ends the loop with an error rather than repeat for ever.
void write_bytes(Borrowed descriptor, Borrowed data)
{
    const Py_ssize_t size = PyBytes_GET_SIZE(data.get());
    for (Py_ssize_t written = 0; written < size;) {
        const Ref rest = support::check(PySequence_GetSlice(data.get(), written, size));
        const Py_ssize_t count = PyLong_AsSsize_t(call_method(os(), str<"write">(), descriptor, rest).get());
        if (count == -1 && PyErr_Occurred() != nullptr) {
            support::throw_python_error();
        }
        if (count <= 0) {
            support::raise(PyExc_OSError, "Nothing written back");
        }
        written += count;
    }
}

void put_back(Borrowed descriptor, Borrowed original)
{
    empty(descriptor);
    write_bytes(descriptor, original);
    call_method(os(), str<"fsync">(), descriptor);
}

} // namespace

void write_in_place(Borrowed target, Borrowed new_lines, Borrowed page_status)
{
    const Ref descriptor = open_page(target, str<"O_RDWR">(), page_status);
    with_descriptor(descriptor, [&] {
        // The text goes back as it was on the disk, not as it was decoded:
        // lines that failed to be written would fail again.
        const Ref original = read_to_end(descriptor);
        try {
            empty(descriptor);
            write_text(descriptor, new_lines);
        } catch (const support::PythonError&) {
            clean_up_after_failure([&] { put_back(descriptor, original); });
            throw;
        }
    });
}

} // namespace installer
