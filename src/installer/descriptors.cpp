/*
 * Opens, checks, writes and closes files through os functions looked up on the module. A page is
 * opened first and then compared with a status taken earlier, so the check concerns the file
 * actually held. Writing leaves the descriptor open, and closing it remains the job of whoever
 * opened it.
 */
#include "installer/descriptors.hpp"

#include "installer/builtins.hpp"
#include "installer/file_status.hpp"
#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/interned.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"

namespace installer {

using support::os;

using support::Borrowed;
using support::call_method;
using support::Ref;
using support::str;

Ref open_flags(const support::LoadedModule& module, std::initializer_list<Borrowed> names)
{
    // Zero is the neutral start for the OR below, so the result is a valid int even when the
    // platform has none of the names.
    Ref flags = support::make_int(0);
    for (const Borrowed name : names) {
        if (const Ref flag = support::attribute_if_present(os(module), name)) {
            flags = support::check(PyNumber_Or(flags.get(), flag.get()));
        }
    }
    return flags;
}

Ref open_page(const support::LoadedModule& module, Borrowed target, Borrowed access, Borrowed page_status)
{
    const Ref flags = open_flags(module, {access, str<"O_NOFOLLOW">(), str<"O_NONBLOCK">(), str<"O_BINARY">()});
    Ref descriptor = call_method(os(module), str<"open">(), target, flags);
    // The status comes from the descriptor and not from the path, so a file swapped in before the
    // open is noticed. If either check throws, the descriptor is closed, as the caller never
    // receives it.
    closing_on_failure(module, descriptor, [&] {
        const Ref opened = call_method(os(module), str<"fstat">(), descriptor);
        require_regular_file(opened, target);
        if (!same_file(opened, page_status)) {
            support::raise(PyExc_OSError, "Replaced while being rewritten: %R", target.get());
        }
    });
    return descriptor;
}

void close_descriptor(const support::LoadedModule& module, Borrowed descriptor)
{
    call_method(os(module), str<"close">(), descriptor);
}

void write_text(const support::LoadedModule& module, Borrowed descriptor, Borrowed lines)
{
    // The descriptor stays open for whoever opened it: a failed write may
    // still have to go back through it.
    const Ref file =
        support::call_with_keyword(builtin<"open">(module), str<"closefd">(), Py_False, descriptor, str<"w">());
    support::with_file(file, [lines](Borrowed opened) {
        call_method(opened, str<"writelines">(), lines);
        return call_method(opened, str<"flush">());
    });
    // Has to follow the flush above: fsync only covers what has left Python's own buffers.
    call_method(os(module), str<"fsync">(), descriptor);
}

} // namespace installer
