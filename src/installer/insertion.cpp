#include "installer/insertion.hpp"

#include "installer/builtins.hpp"
#include "installer/file/file.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/lists.hpp"
#include "support/pending_error.hpp"

namespace installer {

namespace {

using support::Borrowed;
using support::check;
using support::check_status;
using support::Ref;
using support::str;

// Where the text goes after the first line that holds the anchor.
enum class Placement {
    joined_to_anchor,       // in place of the anchor line's own line feed
    after_next_line,        // after a copy of the line that follows
    after_next_three_lines, // after copies of the three lines that follow
};

// How many of the lines after the anchor line stand before the inserted text.
Py_ssize_t lines_copied(Placement placement)
{
    switch (placement) {
    case Placement::joined_to_anchor:
        return 0;
    case Placement::after_next_line:
        return 1;
    case Placement::after_next_three_lines:
        return 3;
    }
    return 0;
}

using support::append;

Ref read_lines(Borrowed file)
{
    const Ref lines = read_and_close(file, str<"readlines">());
    return check(PySequence_List(lines.get()));
}

// `line[:-1] if line.endswith("\n") else line`: the lines come from whatever
// `open` the module captured, so one that is not a str fails as it would in
// the interpreter.
Ref without_line_feed(Borrowed line)
{
    if (!support::is_true(support::call_method(line, str<"endswith">(), str<"\n">()))) {
        return Ref::own(line);
    }
    return check(PySequence_GetSlice(line.get(), 0, -1));
}

void join_to_anchor(Borrowed new_lines, Borrowed anchor_line)
{
    Ref joined = without_line_feed(anchor_line);
    check_status(PyList_SetItem(new_lines.get(), PyList_GET_SIZE(new_lines.get()) - 1, joined.release()));
}

// The copies are made only when all of them exist.
void copy_following(Borrowed lines, Py_ssize_t anchor, Py_ssize_t count, Borrowed new_lines)
{
    if (anchor + count >= PyList_GET_SIZE(lines.get())) {
        return;
    }
    for (Py_ssize_t next = anchor + 1; next <= anchor + count; ++next) {
        append(new_lines, support::borrow(PyList_GET_ITEM(lines.get(), next)));
    }
}

// `new_lines` ends with the anchor line, the one at `anchor` in `lines`.
void insert_after(Placement placement, Borrowed lines, Py_ssize_t anchor, Borrowed new_lines, Borrowed code_to_add)
{
    if (placement == Placement::joined_to_anchor) {
        join_to_anchor(new_lines, support::borrow(PyList_GET_ITEM(lines.get(), anchor)));
    } else {
        copy_following(lines, anchor, lines_copied(placement), new_lines);
    }
    append(new_lines, code_to_add);
}

// The whole file again, with the text inserted after the first anchor line;
// an empty reference when no line holds the anchor. Copied lines stay in
// their own place too.
Ref with_insertion(Placement placement, Borrowed lines, Borrowed code_to_add, Borrowed target_line)
{
    const Ref new_lines = support::make_list({});
    bool found = false;
    for (Py_ssize_t index = 0; index < PyList_GET_SIZE(lines.get()); ++index) {
        const Borrowed line = support::borrow(PyList_GET_ITEM(lines.get(), index));
        append(new_lines, line);
        if (!found && support::contains(line, target_line)) {
            insert_after(placement, lines, index, new_lines, code_to_add);
            found = true;
        }
    }
    return found ? new_lines : Ref();
}

void print(const support::LoadedModule& module, Borrowed message) { support::call(builtin<"print">(module), message); }

void insert(const support::LoadedModule& module, Placement placement, const InsertionParameters& arguments)
{
    // The text goes back only into the file it came from.
    Ref page_status;
    const Ref lines = with_regular_file(module, arguments.file_path, [&](Borrowed file, Borrowed status) {
        page_status = Ref::own(status);
        return read_lines(file);
    });
    const Ref new_lines = with_insertion(placement, lines, arguments.code_to_add, arguments.target_line);
    if (!new_lines) {
        print(module, check(PyUnicode_FromFormat("Target line '%S' not found in file. Code not added.",
                                                 arguments.target_line.get())));
        return;
    }
    rewrite(module, arguments.file_path, new_lines, page_status);
}

// Ordinary errors are reported as one line and end the call; interrupts and
// requests to exit go on to the caller.
void report_ordinary_error(const support::LoadedModule& module)
{
    if (PyErr_ExceptionMatches(PyExc_Exception) == 0) {
        support::throw_python_error();
    }
    const Ref error = support::take_pending_error();
    print(module, check(PyUnicode_FromFormat("An error occurred: %S", error.get())));
}

Ref insert_reporting_errors(const support::LoadedModule& module, Placement placement,
                            const InsertionParameters& arguments)
{
    if (support::fails([&] { insert(module, placement, arguments); })) {
        report_ordinary_error(module);
    }
    return Ref::own(support::borrow(Py_None));
}

} // namespace

Ref add_code_after_line_body(const support::LoadedModule& module, const InsertionParameters& arguments)
{
    return insert_reporting_errors(module, Placement::joined_to_anchor, arguments);
}

Ref add_code_after_two_lines_body(const support::LoadedModule& module, const InsertionParameters& arguments)
{
    return insert_reporting_errors(module, Placement::after_next_line, arguments);
}

Ref add_code_after_three_lines_body(const support::LoadedModule& module, const InsertionParameters& arguments)
{
    return insert_reporting_errors(module, Placement::after_next_three_lines, arguments);
}

} // namespace installer
