#include "installer/installation.hpp"

#include "installer/failures.hpp"
#include "installer/fragments.hpp"
#include "installer/frame.hpp"
#include "installer/page_lock.hpp"
#include "installer/reading.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"

namespace installer {

namespace {

using support::Borrowed;
using support::call_method;
using support::global;
using support::Ref;
using support::str;

void bind(Borrowed name, Borrowed value)
{
    support::check_status(PyDict_SetItem(support::current_module().globals().get(), name.get(), value.get()));
}

void bind_fragments()
{
    bind(str<"code1">(), str<fragments::option>());
    bind(str<"code2">(), str<fragments::container>());
    bind(str<"code3">(), str<fragments::call>());
    bind(str<"code4">(), str<fragments::function>());
}

// A frozen host unpacks its files into the folder it names in sys; an
// unfrozen one keeps them beside this module.
Ref base_path()
{
    const Ref module_file = call_method(os_path(), str<"abspath">(), global<"__file__">());
    Ref folder = call_method(os_path(), str<"dirname">(), module_file);
    Ref frozen = support::attribute_if_present(global<"sys">(), str<"_MEIPASS">());
    return frozen ? frozen : folder;
}

Ref joined(Borrowed folder, Borrowed name) { return call_method(os_path(), str<"join">(), folder, name); }

// Without a readable page there is nothing to install into: the error fails
// the import.
void read_page(Borrowed page)
{
    const Ref file = open_regular_for_reading(page);
    bind(str<"file">(), file);
    bind(str<"content">(), read_and_close(file, str<"read">()));
}

// Read as the insertion would read it, so that a page written back with
// other line ends still counts as holding the fragment. A file that cannot be
// read goes on to the insertion, which reports why.
bool holds(Borrowed path, Borrowed fragment)
{
    bool held = false;
    support::suppressing(PyExc_Exception, [&] {
        held = support::contains(read_and_close(open_regular_for_reading(path), str<"read">()), fragment);
    });
    return held;
}

// A later start of the host imports this module again; inserting a fragment
// that is already there would repeat element ids and listeners. The look and
// the insertion are one turn: another installation running meanwhile must
// not find the page without the fragment and insert it as well.
void insert_unless_present(Borrowed insertion, Borrowed path, Borrowed fragment, Borrowed anchor)
{
    with_page_locked(path, [&] {
        if (!holds(path, fragment)) {
            support::call(insertion, path, fragment, anchor);
        }
    });
}

void insert_fragments(Borrowed page, Borrowed script)
{
    insert_unless_present(global<"add_code_after_line">(), page, str<fragments::option>(),
                          str<fragments::option_anchor>());
    insert_unless_present(global<"add_code_after_two_lines">(), page, str<fragments::container>(),
                          str<fragments::container_anchor>());
    insert_unless_present(global<"add_code_after_line">(), script, str<fragments::call>(),
                          str<fragments::call_anchor>());
    insert_unless_present(global<"add_code_after_three_lines">(), script, str<fragments::function>(),
                          str<fragments::function_anchor>());
}

} // namespace

// The module being loaded is the current one while its body runs: the steps
// reach its namespace through it.
void install()
{
    bind_fragments();
    const Ref folder = base_path();
    bind(str<"base_path">(), folder);
    const Ref page = joined(folder, str<"index.html">());
    bind(str<"file_path_html">(), page);
    const Ref script = joined(folder, str<"scripts.js">());
    bind(str<"file_path_js">(), script);
    read_page(page);
    insert_fragments(page, script);
}

} // namespace installer
