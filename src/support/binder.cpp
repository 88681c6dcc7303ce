#include "support/binder.hpp"

#include "support/error.hpp"

namespace support {

namespace {

constexpr std::ptrdiff_t not_a_parameter = -1;

// As the interpreter words it: "exactly" where nothing is optional, else "at
// most" for too many arguments and "at least" for too few.
[[noreturn]] void raise_count(const Signature& signature, Py_ssize_t given)
{
    const auto most = static_cast<Py_ssize_t>(signature.parameters.size());
    const Py_ssize_t least = most - static_cast<Py_ssize_t>(signature.optional);
    const Py_ssize_t expected = given > most ? most : least;
    const char* bound = least == most ? "exactly" : given > most ? "at most" : "at least";
    raise(PyExc_TypeError, "%.200s() takes %.8s %zd positional argument%.1s (%zd given)", signature.name, bound,
          expected, expected == 1 ? "" : "s", given);
}

std::ptrdiff_t parameter_index(const Signature& signature, PyObject* keyword)
{
    for (std::size_t index = 0; index < signature.parameters.size(); ++index) {
        if (PyUnicode_CompareWithASCIIString(keyword, signature.parameters[index]) == 0) {
            return static_cast<std::ptrdiff_t>(index);
        }
    }
    return not_a_parameter;
}

// The first faulty keyword, in the dictionary's order, is reported only once
// every parameter has been looked for: a missing parameter takes precedence.
class KeywordFault {
public:
    void note_not_a_string() { remember(Kind::not_a_string, nullptr); }
    void note_repeated(PyObject* keyword) { remember(Kind::repeated, keyword); }
    void note_unexpected(PyObject* keyword) { remember(Kind::unexpected, keyword); }

    void raise_if_any(const Signature& signature) const
    {
        switch (kind_) {
        case Kind::none:
            return;
        case Kind::not_a_string:
            raise(PyExc_TypeError, "%.200s() keywords must be strings", signature.name);
        case Kind::repeated:
            raise(PyExc_TypeError, "%s() got multiple values for keyword argument '%U'", signature.name, keyword_);
        case Kind::unexpected:
            raise(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", signature.name, keyword_);
        }
    }

private:
    enum class Kind { none, not_a_string, repeated, unexpected };

    void remember(Kind kind, PyObject* keyword)
    {
        if (kind_ == Kind::none) {
            kind_ = kind;
            keyword_ = keyword;
        }
    }

    Kind kind_ = Kind::none;
    PyObject* keyword_ = nullptr; // borrowed from the call's dictionary
};

KeywordFault bind_keywords(const Signature& signature, Py_ssize_t positional_count, PyObject* keywords,
                           std::span<Borrowed> bound)
{
    KeywordFault fault;
    Py_ssize_t position = 0;
    PyObject* keyword = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(keywords, &position, &keyword, &value) != 0) {
        if (PyUnicode_Check(keyword) == 0) {
            fault.note_not_a_string();
            continue;
        }
        const std::ptrdiff_t index = parameter_index(signature, keyword);
        if (index == not_a_parameter) {
            fault.note_unexpected(keyword);
        } else if (index < positional_count) {
            fault.note_repeated(keyword);
        } else {
            bound[static_cast<std::size_t>(index)] = borrow(value);
        }
    }
    return fault;
}

} // namespace

void bind(const Signature& signature, PyObject* positional, PyObject* keywords, std::span<Borrowed> bound)
{
    const Py_ssize_t positional_count = PyTuple_GET_SIZE(positional);
    const auto parameter_count = static_cast<Py_ssize_t>(signature.parameters.size());
    if (positional_count > parameter_count) {
        raise_count(signature, positional_count);
    }
    for (Py_ssize_t index = 0; index < parameter_count; ++index) {
        bound[static_cast<std::size_t>(index)] =
            index < positional_count ? borrow(PyTuple_GET_ITEM(positional, index)) : Borrowed();
    }
    const Py_ssize_t required_count = parameter_count - static_cast<Py_ssize_t>(signature.optional);
    if (keywords == nullptr || PyDict_GET_SIZE(keywords) == 0) {
        if (positional_count < required_count) {
            raise_count(signature, positional_count);
        }
        return;
    }
    const KeywordFault fault = bind_keywords(signature, positional_count, keywords, bound);
    for (Py_ssize_t index = positional_count; index < required_count; ++index) {
        if (!bound[static_cast<std::size_t>(index)]) {
            raise_count(signature, index);
        }
    }
    fault.raise_if_any(signature);
}

} // namespace support
