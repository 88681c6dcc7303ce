// Calls into Python: by position through vectorcall, attribute access, and the
// one call that also passes a keyword.
#pragma once

#include "support/error.hpp"
#include "support/pending_error.hpp"
#include "support/ref.hpp"

#include <Python.h>

namespace support {

// callable(arguments...), all by position.
template <class... Arguments> Ref call(Borrowed callable, const Arguments&... arguments)
{
    // The leading slot lets the callee borrow it (PY_VECTORCALL_ARGUMENTS_OFFSET).
    PyObject* vector[] = {nullptr, Borrowed(arguments).get()...};
    return check(PyObject_Vectorcall(callable.get(), vector + 1, sizeof...(Arguments) | PY_VECTORCALL_ARGUMENTS_OFFSET,
                                     nullptr));
}

// callable(arguments..., keyword=value).
template <class... Arguments>
Ref call_with_keyword(Borrowed callable, Borrowed keyword, Borrowed value, const Arguments&... arguments)
{
    PyObject* vector[] = {nullptr, Borrowed(arguments).get()..., value.get()};
    Ref names = check(PyTuple_Pack(1, keyword.get()));
    return check(PyObject_Vectorcall(callable.get(), vector + 1, sizeof...(Arguments) | PY_VECTORCALL_ARGUMENTS_OFFSET,
                                     names.get()));
}

[[nodiscard]] inline Ref attribute(Borrowed object, Borrowed name)
{
    return check(PyObject_GetAttr(object.get(), name.get()));
}

// object.name, or an empty reference when the object has no such attribute;
// any other error propagates.
[[nodiscard]] inline Ref attribute_if_present(Borrowed object, Borrowed name)
{
    if (PyObject* value = PyObject_GetAttr(object.get(), name.get())) {
        return Ref::steal(value);
    }
    clear_error_of_kind({PyExc_AttributeError});
    return Ref();
}

// object.name(arguments...), all by position.
template <class... Arguments> Ref call_method(Borrowed object, Borrowed name, const Arguments&... arguments)
{
    PyObject* vector[] = {object.get(), Borrowed(arguments).get()...};
    return check(PyObject_VectorcallMethod(name.get(), vector,
                                           (1 + sizeof...(Arguments)) | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
}

} // namespace support
