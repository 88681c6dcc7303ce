// Module-level functions with fixed named parameters.
//
// They use the tuple-and-dictionary calling convention on purpose: with it the
// call's keyword dictionary reaches the binder intact, so that a keyword that
// is not a string gets the function's own message rather than the bare one
// the interpreter gives before a fast-call function runs.
#pragma once

#include "support/binder.hpp"
#include "support/error.hpp"
#include "support/frame.hpp"
#include "support/ref.hpp"

#include <array>
#include <string>

namespace support {

// What a function is made of: its name and parameters, and its body.
struct FunctionDefinition {
    Signature signature;
    Ref (*body)(Arguments arguments) = nullptr;
};

template <ModuleFrame& Frame, const FunctionDefinition& Function>
PyObject* call_function(PyObject* module, PyObject* positional, PyObject* keywords)
{
    static_assert(Function.signature.parameters.size() <= max_parameters,
                  "more parameters than the binder holds: raise max_parameters");
    return at_boundary([&] {
        const ModuleScope scope = Frame.enter(module);
        std::array<Borrowed, max_parameters> bound;
        bind(Function.signature, positional, keywords, bound);
        return Function.body(Arguments(bound.data(), Function.signature.parameters.size()));
    });
}

// "name(first, second)\n--\n\n": the form from which the interpreter derives
// __text_signature__, so that inspect.signature() and help() show the
// parameters; the documentation text after it is empty.
std::string text_signature(const Signature& signature);

template <const FunctionDefinition& Function> const char* documentation()
{
    static const std::string text = text_signature(Function.signature);
    return text.c_str();
}

// The method table entry of one function of the module loaded by `Frame`,
// with static storage as the interpreter requires.
template <ModuleFrame& Frame, const FunctionDefinition& Function>
inline PyMethodDef method_definition{
    Function.signature.name,
    reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&call_function<Frame, Function>)),
    METH_VARARGS | METH_KEYWORDS,
    documentation<Function>(),
};

// Whether `object` is a function made from `Function` for the module `Frame`
// is loading or has loaded: then calling its body directly is the same as
// calling the object.
template <ModuleFrame& Frame, const FunctionDefinition& Function> bool is_function(Borrowed object) noexcept
{
    return PyCFunction_Check(object.get()) &&
           PyCFunction_GET_FUNCTION(object.get()) == method_definition<Frame, Function>.ml_meth &&
           Frame.is_own(PyCFunction_GET_SELF(object.get()));
}

} // namespace support
