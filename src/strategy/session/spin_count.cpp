#include "strategy/session/spin_count.hpp"

#include "strategy/session/environment.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/frame.hpp"
#include "support/numbers.hpp"

namespace strategy::live {

namespace {

using support::Borrowed;
using support::Ref;
using support::str;

// APPDATA/Orvelle/form_data.txt, its folder made if missing.
Ref form_data_path()
{
    const Ref app_data = environment_variable(str<"APPDATA">());
    if (app_data.get() == Py_None) {
        support::raise(PyExc_RuntimeError,
                       "APPDATA is not set: the form data file (Orvelle/form_data.txt under APPDATA) cannot be found");
    }
    const Ref folder = support::call_method(support::os_path(), str<"join">(), app_data, str<"Orvelle">());
    const Ref make_folders = support::attribute(support::global<"os">(), str<"makedirs">());
    support::call_with_keyword(make_folders, str<"exist_ok">(), Borrowed(Py_True), folder);
    return support::call_method(support::os_path(), str<"join">(), folder, str<"form_data.txt">());
}

Ref read_form_data(Borrowed file_path) { return support::call(support::global<"read_data_from_file">(), file_path); }

// The data read stays with this session; the host writes the next.
void consume_form_data(Borrowed file_path)
{
    const Ref file = support::call(support::captured_builtin("open"), file_path, str<"w">());
    support::call_method(file, str<"close">());
}

} // namespace

Ref spin_count(Borrowed number)
{
    if (!support::equal(number, support::make_int(0))) {
        return Ref::own(number);
    }
    const Ref file_path = form_data_path();
    Ref data = read_form_data(file_path);
    consume_form_data(file_path);
    while (support::equal(data, Py_None)) {
        data = read_form_data(file_path);
    }
    const Ref number_value = support::call(support::global<"process_quillan">(), data);
    return support::check(PyNumber_Long(number_value.get()));
}

} // namespace strategy::live
