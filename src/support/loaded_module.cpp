#include "support/loaded_module.hpp"

#include "support/interned.hpp"

#include <Python.h>

#include <algorithm>
#include <utility>

namespace support {

LoadedModule::LoadedModule(Borrowed module, Ref name, Ref builtins, std::span<const char* const> captured_names)
    : module_(Ref::own(module)), name_(std::move(name)), builtins_(std::move(builtins)),
      names_(PyModule_GetDict(module.get()), PyModule_GetDict(builtins_.get())), captured_names_(captured_names)
{}

void LoadedModule::capture_builtins()
{
    const Namespace builtins_only(PyModule_GetDict(builtins_.get()), PyModule_GetDict(builtins_.get()));
    captured_.reserve(captured_names_.size());
    for (const char* name : captured_names_) {
        captured_.push_back(builtins_only.lookup(interned(name)));
    }
}

Borrowed LoadedModule::captured(std::string_view name) const
{
    const auto found = std::find(captured_names_.begin(), captured_names_.end(), name);
    return captured_[static_cast<std::size_t>(found - captured_names_.begin())];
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
