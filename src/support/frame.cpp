#include "support/frame.hpp"

#include "support/call.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"
#include "support/pending_error.hpp"
#include "support/python_compat.hpp"

#include <cstdio>

namespace support {

namespace {

// The import spec's attribute `from`, copied to the module as `to`; skipped
// when the import spec lacks it (or, unless allowed, when it is None).
void copy_spec_attribute(Borrowed import_spec, Borrowed module_dict, const char* from, const char* to, bool allow_none)
{
    const Ref value = attribute_if_present(import_spec, interned(from));
    if (value && (allow_none || value.get() != Py_None)) {
        check_status(PyDict_SetItemString(module_dict.get(), to, value.get()));
    }
}

// Whether the module is still running its own body (a circular import). As
// the import system has it, a module whose spec or flag cannot be read, for
// whatever reason, is not.
bool is_initialising(Borrowed module)
{
    Ref flag;
    const bool read = suppressing(
        PyExc_BaseException, [&] { flag = attribute(attribute(module, str<"__spec__">()), str<"_initializing">()); });
    return read && is_true(flag);
}

Ref import_module(Borrowed name, Borrowed globals)
{
    if (PyObject* loaded = PyImport_GetModule(name.get())) {
        // None marks an import that must fail; the import system says how.
        Ref module = Ref::steal(loaded);
        if (module.get() != Py_None && !is_initialising(module)) {
            return module;
        }
    } else if (PyErr_Occurred()) {
        throw_python_error();
    }
    return check(PyImport_ImportModuleLevelObject(name.get(), globals.get(), nullptr, nullptr, 0));
}

// `from module import attribute`: the attribute, else an already loaded
// submodule of that name.
Ref import_from(Borrowed module_name, Borrowed attribute, Borrowed globals)
{
    Ref from_list = check(PyTuple_Pack(1, attribute.get()));
    Ref module = check(PyImport_ImportModuleLevelObject(module_name.get(), globals.get(), nullptr, from_list.get(), 0));
    if (Ref value = attribute_if_present(module, attribute)) {
        return value;
    }
    Ref full_name = check(PyUnicode_FromFormat("%U.%U", module_name.get(), attribute.get()));
    if (PyObject* submodule = PyImport_GetModule(full_name.get())) {
        return Ref::steal(submodule);
    }
    if (PyErr_Occurred()) {
        throw_python_error();
    }
    raise(PyExc_ImportError, "cannot import name %S", attribute.get());
}

} // namespace

ModuleFrame::~ModuleFrame()
{
    if (loaded_) {
        loaded_->forget_references();
    }
}

PyObject* ModuleFrame::create(PyObject* import_spec)
{
    return at_boundary([&] {
        check_single_interpreter();
        if (loaded_) {
            return Ref::own(loaded_->module());
        }
        return create_module(borrow(import_spec));
    });
}

void ModuleFrame::check_single_interpreter()
{
    const std::int64_t current = PyInterpreterState_GetID(PyInterpreterState_Get());
    if (current == -1) {
        throw_python_error();
    }
    if (interpreter_id_ == -1) {
        interpreter_id_ = current;
    } else if (interpreter_id_ != current) {
        raise(PyExc_ImportError,
              "Interpreter change detected - this module can only be loaded into one interpreter per process.");
    }
}

Ref ModuleFrame::create_module(Borrowed import_spec) const
{
    Ref name = attribute(import_spec, str<"name">());
    Ref module = check(PyModule_NewObject(name.get()));
    Borrowed dict = borrow(PyModule_GetDict(module.get()));
    copy_spec_attribute(import_spec, dict, "loader", "__loader__", true);
    copy_spec_attribute(import_spec, dict, "origin", "__file__", true);
    copy_spec_attribute(import_spec, dict, "parent", "__package__", true);
    copy_spec_attribute(import_spec, dict, "submodule_search_locations", "__path__", false);
    return module;
}

int ModuleFrame::exec(PyObject* module)
{
    if (loaded_) {
        if (is_own(borrow(module))) {
            return 0;
        }
        PyErr_Format(PyExc_RuntimeError, "Module '%s' has already been imported. Re-initialisation is not supported.",
                     definition_.name);
        return -1;
    }
    if (!fails_as_python_error([&] { run_body(borrow(module)); })) {
        return 0;
    }
    abandon_load();
    return -1;
}

std::shared_ptr<const LoadedModule> ModuleFrame::enter(Borrowed module) const
{
    if (!is_own(module)) {
        raise(PyExc_ImportError, "module '%s' did not finish loading: import it again before calling its functions",
              definition_.name);
    }
    prepare_thread_for_exceptions();
    return loaded_;
}

// The body runs on its own load, holding a share of it as a call does.
void ModuleFrame::run_body(Borrowed module)
{
    PyObject* builtins = PyImport_AddModuleObject(str<"builtins">().get()); // borrowed
    if (builtins == nullptr) {
        throw_python_error();
    }
    loaded_ = std::make_shared<LoadedModule>(module, interned(definition_.name), Ref::own(borrow(builtins)),
                                             definition_.captured_builtins);
    const std::shared_ptr<const LoadedModule> load = loaded_;
    prepare_thread_for_exceptions();
    check_status(PyObject_SetAttr(module.get(), str<"__builtins__">().get(), builtins));
    warn_on_version_mismatch();
    register_as_loaded(module);
    loaded_->capture_builtins();
    run_imports();
    define_functions(module);
    if (definition_.rest_of_body != nullptr) {
        definition_.rest_of_body(*load);
    }
}

void ModuleFrame::warn_on_version_mismatch() const
{
    const int major = static_cast<int>((Py_Version >> 24) & 0xff);
    const int minor = static_cast<int>((Py_Version >> 16) & 0xff);
    if (major == compiled_major_version && minor == compiled_minor_version) {
        return;
    }
    check_status(PyErr_WarnFormat(
        nullptr, 1, "compile time Python version %d.%d of module '%.100s' %s runtime version %d.%d",
        compiled_major_version, compiled_minor_version, definition_.name, "does not match", major, minor));
}

void ModuleFrame::register_as_loaded(Borrowed module)
{
    PyObject* modules = PyImport_GetModuleDict();
    const Borrowed name = loaded_->name();
    if (item_if_present(borrow(modules), name)) {
        return;
    }
    check_status(PyDict_SetItem(modules, name.get(), module.get()));
    registered_ = true;
}

// A failed load takes back the entry it made itself, so that a later import
// starts again from the create step; an entry someone else made, or that now
// names another object, stays.
void ModuleFrame::unregister() const
{
    const ErrorScope failure; // whatever the clean-up raises is dropped
    PyObject* modules = PyImport_GetModuleDict();
    const Borrowed name = loaded_->name();
    if (PyDict_GetItemWithError(modules, name.get()) == loaded_->module().get()) {
        static_cast<void>(PyDict_DelItem(modules, name.get()));
    }
}

void ModuleFrame::run_imports()
{
    for (const Import& statement : definition_.imports) {
        Ref module_name = interned(statement.module);
        Ref value = statement.attribute == nullptr ? import_module(module_name, globals())
                                                   : import_from(module_name, interned(statement.attribute), globals());
        check_status(PyDict_SetItem(globals().get(), interned(statement.bound_as).get(), value.get()));
    }
}

void ModuleFrame::define_functions(Borrowed module) const
{
    for (PyMethodDef* function_definition : definition_.functions) {
        Ref function = check(PyCFunction_NewEx(function_definition, module.get(), loaded_->name().get()));
        check_status(PyDict_SetItemString(globals().get(), function_definition->ml_name, function.get()));
    }
}

void ModuleFrame::abandon_load()
{
    if (!PyErr_Occurred()) {
        PyErr_Format(PyExc_ImportError, "init %s", definition_.name);
    }
    char entry[128];
    std::snprintf(entry, sizeof entry, "init %s", definition_.name);
    add_traceback_entry(entry, definition_.name);
    if (registered_) {
        unregister();
        registered_ = false;
    }
    // A call still running on another thread keeps its own share.
    loaded_.reset();
}

} // namespace support
