// The same file keeps its owner, its mode and its links by itself, and a link
// put at its name by someone else is never followed. What is lost is the
// single step: a process killed in the middle of the write leaves the page
// half-written, which a replacement by a new file avoids wherever it can be
// made.
#include "installer/in_place.hpp"

#include "installer/descriptors.hpp"
#include "installer/failures.hpp"
#include "support/call.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"

namespace installer {

using support::os;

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
        const Ref chunk = call_method(os(module), str<"read">(), descriptor, chunk_size);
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

void empty(const support::LoadedModule& module, Borrowed descriptor)
{
    const Ref start = support::make_int(0);
    call_method(os(module), str<"lseek">(), descriptor, start, support::attribute(os(module), str<"SEEK_SET">()));
    call_method(os(module), str<"ftruncate">(), descriptor, start);
}

// os.write may write less than it was given; a write that makes no progress
// ends the loop with an error rather than repeat for ever.
void write_bytes(const support::LoadedModule& module, Borrowed descriptor, Borrowed data)
{
    const Py_ssize_t size = PyBytes_GET_SIZE(data.get());
    for (Py_ssize_t written = 0; written < size;) {
        const Ref rest = support::check(PySequence_GetSlice(data.get(), written, size));
        const Py_ssize_t count = PyLong_AsSsize_t(call_method(os(module), str<"write">(), descriptor, rest).get());
        if (count == -1 && PyErr_Occurred() != nullptr) {
            support::throw_python_error();
        }
        if (count <= 0) {
            support::raise(PyExc_OSError, "Nothing written back");
        }
        written += count;
    }
}

void put_back(const support::LoadedModule& module, Borrowed descriptor, Borrowed original)
{
    empty(module, descriptor);
    write_bytes(module, descriptor, original);
    call_method(os(module), str<"fsync">(), descriptor);
}

} // namespace

void write_in_place(const support::LoadedModule& module, Borrowed target, Borrowed new_lines, Borrowed page_status)
{
    const Ref descriptor = open_page(module, target, str<"O_RDWR">(), page_status);
    with_descriptor(module, descriptor, [&] {
        // The text goes back as it was on the disk, not as it was decoded:
        // lines that failed to be written would fail again.
        const Ref original = read_to_end(module, descriptor);
        try {
            empty(module, descriptor);
            write_text(module, descriptor, new_lines);
        } catch (const support::PythonError&) {
            clean_up_after_failure([&] { put_back(module, descriptor, original); });
            throw;
        }
    });
}

} // namespace installer
