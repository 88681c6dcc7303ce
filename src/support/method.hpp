// The method table entries of a module's functions.
//
// They use the tuple-and-dictionary calling convention on purpose: with it the
// call's keyword dictionary reaches the binder intact, so that a keyword that
// is not a string gets the function's own message rather than the bare one
// the interpreter gives before a fast-call function runs.
#pragma once

#include "support/binder.hpp"
#include "support/error.hpp"
#include "support/frame.hpp"
#include "support/function.hpp"
#include "support/loaded_module.hpp"
#include "support/ref.hpp"

#include <memory>
#include <string>
#include <type_traits>

namespace support {

// The call holds its share of the module's load until the body returns.
template <ModuleFrame& Frame, const auto& Function>
PyObject* call_function(PyObject* module, PyObject* positional, PyObject* keywords)
{
    using Parameters = typename std::remove_cvref_t<decltype(Function)>::Parameters;
    return at_boundary([&] {
        const std::shared_ptr<const LoadedModule> load = Frame.enter(borrow(module));
        const Parameters arguments = bind<Parameters>(Function.name, positional, keywords);
        return Function.body(*load, arguments);
    });
}

template <const auto& Function> const char* documentation()
{
    using Parameters = typename std::remove_cvref_t<decltype(Function)>::Parameters;
    static const std::string text = text_signature(Function.name, Parameters::names);
    return text.c_str();
}

// The method table entry of one function of the module loaded by `Frame`,
// with static storage as the interpreter requires.
template <ModuleFrame& Frame, const auto& Function>
inline PyMethodDef method_definition{
    Function.name,
    reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&call_function<Frame, Function>)),
    METH_VARARGS | METH_KEYWORDS,
    documentation<Function>(),
};

// Whether `object` is a function made from `Function` whose `self` is
// `module`, the load the caller runs on: then calling its body directly on
// that load is the same as calling the object.
template <ModuleFrame& Frame, const auto& Function>
bool is_function(Borrowed object, const LoadedModule& module) noexcept
{
    return PyCFunction_Check(object.get()) &&
           PyCFunction_GET_FUNCTION(object.get()) == method_definition<Frame, Function>.ml_meth &&
           borrow(PyCFunction_GET_SELF(object.get())) == module.module();
}

} // namespace support
