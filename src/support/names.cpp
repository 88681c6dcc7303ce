#include "support/names.hpp"

#include "support/error.hpp"

namespace support {

namespace {

Borrowed find_in(Borrowed dictionary, Borrowed name)
{
    PyObject* found = PyDict_GetItemWithError(dictionary.get(), name.get());
    if (found == nullptr && PyErr_Occurred()) {
        throw_python_error();
    }
    return found;
}

} // namespace

Ref Namespace::lookup(Borrowed name) const
{
    if (Borrowed found = find_in(globals_, name)) {
        return Ref::own(found);
    }
    if (Borrowed found = find_in(builtins_, name)) {
        return Ref::own(found);
    }
    raise(PyExc_NameError, "name '%U' is not defined", name.get());
}

} // namespace support
