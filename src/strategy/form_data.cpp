/*
 * Reads a JSON file through the module's `os`, `open` and `json` bindings, and looks up one key in
 * parsed data. The two functions share no state; the reader's None for a zero-byte file has no
 * `get`, so it must not be passed to the lookup.
 */
#include "strategy/form_data.hpp"

#include "strategy/builtins.hpp"
#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/comparison.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"

namespace strategy {

namespace {

using support::Borrowed;
using support::Ref;

bool is_empty_file(const support::LoadedModule& module, Borrowed file_path)
{
    const Ref status = support::call_method(support::os(module), support::str<"stat">(), file_path);
    const Ref size = support::attribute(status, support::str<"st_size">());
    return support::equal(size, support::make_int(0));
}

} // namespace

// An empty file means that no form data is waiting; it is never opened.
Ref read_data_from_file_body(const support::LoadedModule& module, const ReadDataParameters& arguments)
{
    // Parsing zero bytes as JSON would raise, so this case returns first. A missing file already
    // raises in the stat call.
    if (is_empty_file(module, arguments.file_path)) {
        return Ref::own(support::borrow(Py_None));
    }
    const Ref file = support::call(builtin<"open">(module), arguments.file_path, support::str<"r">());
    return support::with_file(file, [&module](Borrowed opened) {
        return support::call_method(support::global<"json">(module), support::str<"load">(), opened);
    });
}

Ref process_quillan_body(const support::LoadedModule& /*module*/, const ProcessQuillanParameters& arguments)
{
    // With a dict, a missing key gives None instead of raising.
    return support::call_method(arguments.data, support::str<"get">(), support::str<"quillan_number">());
}

} // namespace strategy
