#include "installer/installation.hpp"

#include "installer/file/file.hpp"
#include "installer/fragments.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/module_names.hpp"
#include "support/pending_error.hpp"

namespace installer {

using support::os_path;

namespace {

using support::Borrowed;
using support::call_method;
using support::global;
using support::Ref;
using support::str;

void bind(const support::LoadedModule& module, Borrowed name, Borrowed value)
{
    support::check_status(PyDict_SetItem(module.globals().get(), name.get(), value.get()));
}

void bind_fragments(const support::LoadedModule& module)
{
    bind(module, str<"code1">(), str<fragments::option>());
    bind(module, str<"code2">(), str<fragments::container>());
    bind(module, str<"code3">(), str<fragments::call>());
    bind(module, str<"code4">(), str<fragments::function>());
}

// A frozen host unpacks its files into the folder it names in sys; an
// unfrozen one keeps them beside this module.
Ref base_path(const support::LoadedModule& module)
{
    const Ref module_file = call_method(os_path(module), str<"abspath">(), global<"__file__">(module));
    Ref folder = call_method(os_path(module), str<"dirname">(), module_file);
    Ref frozen = support::attribute_if_present(global<"sys">(module), str<"_MEIPASS">());
    return frozen ? frozen : folder;
}

Ref joined(const support::LoadedModule& module, Borrowed folder, Borrowed name)
{
    return call_method(os_path(module), str<"join">(), folder, name);
}

// Without a readable page there is nothing to install into: the error fails
// the import.
void read_page(const support::LoadedModule& module, Borrowed page)
{
    const Ref content = with_regular_file(module, page, [&](Borrowed file, Borrowed /*status*/) {
        bind(module, str<"file">(), file);
        return read_and_close(file, str<"read">());
    });
    bind(module, str<"content">(), content);
}

// Read as the insertion would read it, so that a page written back with
// other line ends still counts as holding the fragment. A file that cannot be
// read goes on to the insertion, which reports why.
bool holds(const support::LoadedModule& module, Borrowed path, Borrowed fragment)
{
    bool held = false;
    support::suppressing(PyExc_Exception, [&] {
        const Ref text = with_regular_file(
            module, path, [](Borrowed file, Borrowed /*status*/) { return read_and_close(file, str<"read">()); });
        held = support::contains(text, fragment);
    });
    return held;
}

// A later start of the host imports this module again; inserting a fragment
// that is already there would repeat element ids and listeners. The look and
// the insertion are one turn: another installation running meanwhile must
// not find the file without the fragment and insert it as well. Each
// insertion takes a turn of its own, since one that replaces the file leaves
// the lock on the file it replaced. False when the file was left for the
// next start.
bool insert_unless_present(const support::LoadedModule& module, Borrowed insertion, Borrowed path, Borrowed fragment,
                           Borrowed anchor)
{
    return with_page_locked(module, path, [&] {
        if (!holds(module, path, fragment)) {
            support::call(insertion, path, fragment, anchor);
        }
    });
}

void insert_fragments(const support::LoadedModule& module, Borrowed page, Borrowed script)
{
    if (insert_unless_present(module, global<"add_code_after_line">(module), page, str<fragments::option>(),
                              str<fragments::option_anchor>())) {
        insert_unless_present(module, global<"add_code_after_two_lines">(module), page, str<fragments::container>(),
                              str<fragments::container_anchor>());
    }
    if (insert_unless_present(module, global<"add_code_after_line">(module), script, str<fragments::call>(),
                              str<fragments::call_anchor>())) {
        insert_unless_present(module, global<"add_code_after_three_lines">(module), script, str<fragments::function>(),
                              str<fragments::function_anchor>());
    }
}

} // namespace

// The module's body runs on its own load: the steps reach its namespace through it.
void install(const support::LoadedModule& module)
{
    bind_fragments(module);
    const Ref folder = base_path(module);
    bind(module, str<"base_path">(), folder);
    const Ref page = joined(module, folder, str<"index.html">());
    bind(module, str<"file_path_html">(), page);
    const Ref script = joined(module, folder, str<"scripts.js">());
    bind(module, str<"file_path_js">(), script);
    read_page(module, page);
    insert_fragments(module, page, script);
}

} // namespace installer
