// The temporaries that stand in for a file while it is rewritten: hidden
// names beside it, told apart from those of other processes by a random part.
#include "installer/file/temporaries.hpp"

#include "installer/file/os_calls.hpp"
#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/iteration.hpp"
#include "support/numbers.hpp"
#include "support/pending_error.hpp"

namespace installer {

namespace {

using support::Borrowed;
using support::call_method;
using support::check;
using support::Ref;
using support::str;

// The random part of a temporary's name, written as twice as many hex digits.
constexpr long long token_bytes = 6;

// A live rewrite takes milliseconds: a temporary that nobody has written to
// for ten minutes was left by a run that was killed before it could remove it.
constexpr long long stale_after_seconds = 600;

Ref folder_of(const support::LoadedModule& module, Borrowed path) { return os_calls::dirname(module, path); }

// ".index.html.": how the names of the page's temporaries begin.
Ref temporary_prefix(const support::LoadedModule& module, Borrowed target)
{
    return check(PyUnicode_FromFormat(".%S.", os_calls::basename(module, target).get()));
}

bool is_hex_digit(Py_UCS4 character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
}

// Whether `name[start:end]` begins with `part`.
bool begins_with(Borrowed name, Borrowed part, Py_ssize_t start, Py_ssize_t end)
{
    const Py_ssize_t matched = PyUnicode_Tailmatch(name.get(), part.get(), start, end, -1);
    if (matched < 0) {
        support::throw_python_error();
    }
    return matched == 1;
}

// Whether `name` (any object a listing gave) is the name of one of the page's
// temporaries: the prefix, the random part, ".tmp".
bool is_temporary_name(Borrowed name, Borrowed prefix)
{
    if (PyUnicode_Check(name.get()) == 0) {
        return false;
    }
    const Py_ssize_t token_start = PyUnicode_GET_LENGTH(prefix.get());
    const Py_ssize_t token_end = token_start + 2 * token_bytes;
    if (PyUnicode_GET_LENGTH(name.get()) != token_end + 4 || !begins_with(name, prefix, 0, token_start) ||
        !begins_with(name, str<".tmp">(), token_end, token_end + 4)) {
        return false;
    }
    for (Py_ssize_t index = token_start; index < token_end; ++index) {
        if (!is_hex_digit(PyUnicode_READ_CHAR(name.get(), index))) {
            return false;
        }
    }
    return true;
}

Ref modified(const support::LoadedModule& module, Borrowed path)
{
    return support::attribute(os_calls::lstat(module, path), str<"st_mtime">());
}

// One that cannot be looked at or removed (gone already, not ours to remove)
// stays for a later run.
void remove_if_stale(const support::LoadedModule& module, Borrowed path, Borrowed written_before)
{
    support::suppressing(PyExc_OSError, [&] {
        if (support::compares(modified(module, path), Py_LT, written_before)) {
            os_calls::remove(module, path);
        }
    });
}

} // namespace

Ref temporary_path(const support::LoadedModule& module, Borrowed target)
{
    const Ref token = call_method(os_calls::urandom(module, token_bytes), str<"hex">());
    const Ref name = check(PyUnicode_FromFormat("%S%S.tmp", temporary_prefix(module, target).get(), token.get()));
    return os_calls::join(module, folder_of(module, target), name);
}

// Their age is told by the file system's own clock, through the temporary
// this run has just made, so that a folder shared from another machine is
// judged right too.
void remove_stale_temporaries(const support::LoadedModule& module, Borrowed target, Borrowed temporary)
{
    const Ref folder = folder_of(module, target);
    const Ref prefix = temporary_prefix(module, target);
    Ref written_before;
    Ref names;
    if (!support::suppressing(PyExc_OSError, [&] {
            written_before = check(
                PyNumber_Subtract(modified(module, temporary).get(), support::make_int(stale_after_seconds).get()));
            names = os_calls::listdir(module, folder);
        })) {
        return;
    }
    const Ref iterator = support::iterator_of(names);
    while (const Ref name = support::next_item(iterator)) {
        if (is_temporary_name(name, prefix)) {
            remove_if_stale(module, os_calls::join(module, folder, name), written_before);
        }
    }
}

} // namespace installer
