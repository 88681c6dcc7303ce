#include "strategy/form_data.hpp"

#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/comparison.hpp"
#include "support/frame.hpp"
#include "support/numbers.hpp"

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

bool is_empty_file(Borrowed file_path)
{
    const Ref status = support::call_method(support::global<"os">(), support::str<"stat">(), file_path);
    const Ref size = support::attribute(status, support::str<"st_size">());
    return support::equal(size, support::make_int(0));
}

} // namespace

// An empty file means that no form data is waiting; it is never opened.
Ref read_data_from_file_body(support::Arguments arguments)
{
    const Borrowed file_path = arguments[0];
    if (is_empty_file(file_path)) {
        return Ref::own(Py_None);
    }
    const Ref file = support::call(support::captured_builtin("open"), file_path, support::str<"r">());
    return support::with_file(file, [](Borrowed opened) {
        return support::call_method(support::global<"json">(), support::str<"load">(), opened);
    });
}

Ref process_quillan_body(support::Arguments arguments)
{
    return support::call_method(arguments[0], support::str<"get">(), support::str<"quillan_number">());
}

} // namespace strategy
