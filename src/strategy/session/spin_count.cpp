/*
 * Settles the number a session works with. A non-zero argument is returned unchanged, while 0
 * makes it read the form data file, empty it and have process_quillan turn the data into a number.
 */
#include "strategy/session/spin_count.hpp"

#include "strategy/builtins.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/module_names.hpp"
#include "support/numbers.hpp"

namespace strategy::live {

namespace {

using support::Borrowed;
using support::LoadedModule;
using support::Ref;
using support::str;

// APPDATA/Orvelle/form_data.txt, its folder made if missing.
Ref form_data_path(const LoadedModule& module)
{
    const Ref app_data = support::environment_variable(module, str<"APPDATA">());
    // Stopping here gives a clear message; joining a path to None would fail with a plain
    // TypeError.
    if (app_data.get() == Py_None) {
        support::raise(PyExc_RuntimeError,
                       "APPDATA is not set: the form data file (Orvelle/form_data.txt under APPDATA) cannot be found");
    }
    const Ref folder = support::call_method(support::os_path(module), str<"join">(), app_data, str<"Orvelle">());
    const Ref make_folders = support::attribute(support::os(module), str<"makedirs">());
    // With exist_ok a folder that is already there is no error.
    support::call_with_keyword(make_folders, str<"exist_ok">(), Borrowed(Py_True), folder);
    return support::call_method(support::os_path(module), str<"join">(), folder, str<"form_data.txt">());
}

Ref read_form_data(const LoadedModule& module, Borrowed file_path)
{
    return support::call(support::global<"read_data_from_file">(module), file_path);
}

// The data read stays with this session; the host writes the next.
void consume_form_data(const LoadedModule& module, Borrowed file_path)
{
    // Mode "w" empties the file on opening, or creates it, so nothing needs to be written before
    // the close.
    const Ref file = support::call(builtin<"open">(module), file_path, str<"w">());
    support::call_method(file, str<"close">());
}

} // namespace

Ref spin_count(const LoadedModule& module, Borrowed number)
{
    // Python equality decides, so 0.0 and False count as 0 too.
    if (!support::equal(number, support::make_int(0))) {
        return Ref::own(number);
    }
    const Ref file_path = form_data_path(module);
    Ref data = read_form_data(module, file_path);
    // Must follow the read, since the file holds nothing afterwards.
    consume_form_data(module, file_path);
    // None means there is no data yet, so the read repeats until something else comes back.
    while (support::equal(data, Py_None)) {
        data = read_form_data(module, file_path);
    }
    const Ref number_value = support::call(support::global<"process_quillan">(module), data);
    // Makes an int of the result, cutting a fraction towards zero: 7.9 becomes 7.
    return support::check(PyNumber_Long(number_value.get()));
}

} // namespace strategy::live
