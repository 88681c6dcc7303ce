// Module-level functions with fixed named parameters.
//
// They use the tuple-and-dictionary calling convention on purpose: with it the
// call's keyword dictionary reaches the binder intact, so that a keyword that
// is not a string gets the function's own message rather than the bare one
// the interpreter gives before a fast-call function runs.
#pragma once

#include "binder.hpp"
#include "error.hpp"
#include "frame.hpp"
#include "ref.hpp"

#include <array>
#include <string>

namespace support {

struct FunctionSpec {
    Signature signature;
    Ref (*body)(Arguments arguments) = nullptr;
};

template <ModuleFrame& Frame, const FunctionSpec& Spec>
PyObject* call_function(PyObject* module, PyObject* positional, PyObject* keywords)
{
    return at_boundary([&] {
        const ModuleScope scope = Frame.enter(module);
        std::array<Borrowed, max_parameters> bound;
        bind(Spec.signature, positional, keywords, bound);
        return Spec.body(Arguments(bound.data(), Spec.signature.parameters.size()));
    });
}

// "name(first, second)\n--\n\n": the form from which the interpreter derives
// __text_signature__, so that inspect.signature() and help() show the
// parameters; the documentation text after it is empty.
std::string text_signature(const Signature& signature);

template <const FunctionSpec& Spec> const char* documentation()
{
    static const std::string text = text_signature(Spec.signature);
    return text.c_str();
}

// The method table entry of one function of the module loaded by `Frame`,
// with static storage as the interpreter requires.
template <ModuleFrame& Frame, const FunctionSpec& Spec>
inline PyMethodDef method_definition{
    Spec.signature.name,
    reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&call_function<Frame, Spec>)),
    METH_VARARGS | METH_KEYWORDS,
    documentation<Spec>(),
};

} // namespace support

namespace support {

// Whether `object` is a function made from `Spec`: then calling its body
// directly is the same as calling the object.
template <ModuleFrame& Frame, const FunctionSpec& Spec> bool is_function(Borrowed object) noexcept
{
    return PyCFunction_Check(object.get()) &&
           PyCFunction_GET_FUNCTION(object.get()) == method_definition<Frame, Spec>.ml_meth;
}

} // namespace support
