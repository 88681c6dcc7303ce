#include "installer/installation.hpp"

#include "installer/fragments.hpp"
#include "installer/frame.hpp"
#include "support/call.hpp"
#include "support/closing.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"

namespace installer {

namespace {

using support::attribute;
using support::Borrowed;
using support::call;
using support::call_method;
using support::check_status;
using support::Ref;
using support::str;

class Installation {
public:
    explicit Installation(const support::ModuleFrame& module) noexcept : module_(module) {}

    void run() const
    {
        bind(str<"code1">(), str<fragments::option>());
        bind(str<"code2">(), str<fragments::container>());
        bind(str<"code3">(), str<fragments::call>());
        bind(str<"code4">(), str<fragments::function>());
        const Ref folder = base_path();
        bind(str<"base_path">(), folder);
        const Ref page = joined(folder, str<"index.html">());
        bind(str<"file_path_html">(), page);
        const Ref script = joined(folder, str<"scripts.js">());
        bind(str<"file_path_js">(), script);
        read_page(page);
        insert_once(str<"add_code_after_line">(), page, str<fragments::option>(), str<fragments::option_anchor>());
        insert_once(str<"add_code_after_two_lines">(), page, str<fragments::container>(),
                    str<fragments::container_anchor>());
        insert_once(str<"add_code_after_line">(), script, str<fragments::call>(), str<fragments::call_anchor>());
        insert_once(str<"add_code_after_three_lines">(), script, str<fragments::function>(),
                    str<fragments::function_anchor>());
    }

private:
    [[nodiscard]] Ref global(Borrowed name) const { return module_.lookup(name); }

    void bind(Borrowed name, Borrowed value) const
    {
        check_status(PyDict_SetItem(module_.globals().get(), name.get(), value.get()));
    }

    [[nodiscard]] Ref joined(Borrowed folder, Borrowed name) const
    {
        return call_method(os_path(), str<"join">(), folder, name);
    }

    // A frozen host unpacks its files into the folder it names in sys; an
    // unfrozen one keeps them beside this module.
    [[nodiscard]] Ref base_path() const
    {
        const Ref module_file = call_method(os_path(), str<"abspath">(), global(str<"__file__">()));
        Ref folder = call_method(os_path(), str<"dirname">(), module_file);
        Ref frozen = support::attribute_if_present(global(str<"sys">()), str<"_MEIPASS">());
        return frozen ? frozen : folder;
    }

    [[nodiscard]] Ref open_for_reading(Borrowed path) const { return call(module_.captured("open"), path, str<"r">()); }

    [[nodiscard]] static Ref read_whole(Borrowed file)
    {
        return support::with_file(file, [](Borrowed opened) { return call_method(opened, str<"read">()); });
    }

    // Without a readable page there is nothing to install into: the error
    // fails the import.
    void read_page(Borrowed page) const
    {
        const Ref file = open_for_reading(page);
        bind(str<"file">(), file);
        bind(str<"content">(), read_whole(file));
    }

    // Read as the insertion would read it, so that a page written back with
    // other line ends still counts as holding the fragment. A file that
    // cannot be read goes on to the insertion, which reports why.
    [[nodiscard]] bool holds(Borrowed path, Borrowed fragment) const
    {
        try {
            const Ref text = read_whole(open_for_reading(path));
            return support::contains(text, fragment);
        } catch (const support::PythonError&) {
            if (PyErr_ExceptionMatches(PyExc_Exception) == 0) {
                throw;
            }
            PyErr_Clear();
            return false;
        }
    }

    // A later start of the host imports this module again; inserting a
    // fragment that is already there would repeat element ids and listeners.
    void insert_once(Borrowed function, Borrowed path, Borrowed fragment, Borrowed anchor) const
    {
        if (!holds(path, fragment)) {
            call(global(function), path, fragment, anchor);
        }
    }

    const support::ModuleFrame& module_;
};

} // namespace

void install(const support::ModuleFrame& module) { Installation(module).run(); }

} // namespace installer
