/*
 * Builds the bytes of a new page, opens the page for access and writes data out whole. open_page
 * takes its flags from open_flags and then checks the opened descriptor, not the name, so what it
 * verified is the file its caller goes on to use. An error at any step is thrown on to the caller.
 */
#include "installer/file/descriptors.hpp"

#include "installer/file/file_status.hpp"
#include "installer/file/os_calls.hpp"
#include "support/call.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/numbers.hpp"

namespace installer {

using support::Borrowed;
using support::call_method;
using support::Ref;
using support::str;

Ref open_flags(const support::LoadedModule& module, std::initializer_list<Borrowed> names)
{
    // Starting from 0 lets an absent flag add nothing: 2 and 2048 give 2050, and 2 with the other
    // one missing stays 2.
    Ref flags = support::make_int(0);
    for (const Borrowed name : names) {
        if (const Ref flag = os_calls::flag_if_present(module, name)) {
            flags = support::check(PyNumber_Or(flags.get(), flag.get()));
        }
    }
    return flags;
}

Descriptor open_page(const support::LoadedModule& module, Borrowed target, Borrowed access, Borrowed page_status)
{
    const Ref flags = open_flags(module, {access, str<"O_NOFOLLOW">(), str<"O_NONBLOCK">(), str<"O_BINARY">()});
    Descriptor descriptor = opened(module, target, flags);
    // Descriptor's destructor does not close, so a failed check has to close here; on success the
    // caller receives it open and must close it.
    descriptor.closing_on_failure([&] {
        const Ref status = os_calls::fstat(module, descriptor.number());
        require_regular_file(status, target);
        if (!same_file(status, page_status)) {
            support::raise(PyExc_OSError, "Replaced while being rewritten: %R", target.get());
        }
    });
    return descriptor;
}

Ref encoded_text(Borrowed lines)
{
    const Ref io = support::check(PyImport_ImportModule("io"));
    const Ref buffer = call_method(io, str<"BytesIO">());
    const Ref text = call_method(io, str<"TextIOWrapper">(), buffer);
    call_method(text, str<"writelines">(), lines);
    // The wrapper may still hold back text, which getvalue would miss. `text` must also outlive
    // getvalue, since a TextIOWrapper closes its buffer when it goes.
    call_method(text, str<"flush">());
    return call_method(buffer, str<"getvalue">());
}

void write_all(const support::LoadedModule& module, Borrowed descriptor, Borrowed data)
{
    // `data` must be a bytes object, as this macro does not check; empty data writes nothing.
    const Py_ssize_t size = PyBytes_GET_SIZE(data.get());
    for (Py_ssize_t written = 0; written < size;) {
        const Ref rest = support::check(PySequence_GetSlice(data.get(), written, size));
        const Py_ssize_t count = PyLong_AsSsize_t(os_calls::write(module, descriptor, rest).get());
        // -1 is also a number an int can hold, so only a pending error tells a failed conversion.
        if (count == -1 && PyErr_Occurred() != nullptr) {
            support::throw_python_error();
        }
        if (count <= 0) {
            support::raise(PyExc_OSError, "Nothing written");
        }
        written += count;
    }
}

} // namespace installer
