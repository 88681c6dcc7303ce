#include "support/loaded_module.hpp"

#include "support/interned.hpp"

#include <Python.h>

#include <utility>

namespace support {

LoadedModule::LoadedModule(Borrowed module, Ref name, Ref builtins, std::span<const char* const> captured_names)
    : module_(Ref::own(module)), name_(std::move(name)), builtins_(std::move(builtins)),
      names_(borrow(PyModule_GetDict(module.get())), borrow(PyModule_GetDict(builtins_.get()))),
      captured_names_(captured_names)
{}

void LoadedModule::capture_builtins()
{
    const Namespace builtins_only(borrow(PyModule_GetDict(builtins_.get())), borrow(PyModule_GetDict(builtins_.get())));
    captured_.reserve(captured_names_.size());
    for (const char* name : captured_names_) {
        captured_.push_back(builtins_only.lookup(interned(name)));
    }
}

void LoadedModule::forget_references() noexcept
{
    for (Ref& captured : captured_) {
        static_cast<void>(captured.release());
    }
    static_cast<void>(builtins_.release());
    static_cast<void>(name_.release());
    static_cast<void>(module_.release());
}

} // namespace support
