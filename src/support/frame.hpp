// Loading of a module in two steps (multi-phase initialisation), shared by
// both modules of this project.
//
// Create step: one interpreter per process; the module object of the process
// is handed out again on a later import; the import spec's attributes are
// copied. Exec step: the module body, run once per process and handed its
// own load, as every call of its functions is: builtins, version check,
// registration as loaded, captured built-ins, the imports in order, the
// functions, then whatever else the module's body does. A failed body leaves
// the module unloaded and takes back its own sys.modules entry, so a later
// import starts again. The frame keeps the load only to hand out the same
// module again; nothing else finds it but through a call's `self`.
#pragma once

#include "support/loaded_module.hpp"
#include "support/ref.hpp"

#include <Python.h>

#include <cstdint>
#include <memory>
#include <span>

namespace support {

// `import module as bound_as`, or `from module import attribute` (bound under
// bound_as, which then equals attribute).
struct Import {
    const char* module = nullptr;
    const char* bound_as = nullptr;
    const char* attribute = nullptr;
};

class ModuleFrame;

// What a module is made of: its name, the built-ins it captures, its import
// statements in order, its functions, and the rest of its body.
struct ModuleDefinition {
    const char* name = nullptr;
    std::span<const char* const> captured_builtins;
    std::span<const Import> imports;
    std::span<PyMethodDef* const> functions;
    // The rest of the module body, run on the load after the functions are
    // defined; may be null.
    void (*rest_of_body)(const LoadedModule& module) = nullptr;
};

// Loads one module, once per process, and keeps what its load holds.
class ModuleFrame {
public:
    explicit ModuleFrame(const ModuleDefinition& definition) noexcept : definition_(definition) {}
    // The frame lives as long as the process: by the time static objects are
    // destroyed the interpreter is gone, so its references are left alone.
    ~ModuleFrame();
    ModuleFrame(const ModuleFrame&) = delete;
    ModuleFrame& operator=(const ModuleFrame&) = delete;

    // Neither is noexcept: both run Python code, in which this thread may be
    // ended, and the unwind that ends it must pass.
    PyObject* create(PyObject* import_spec);
    int exec(PyObject* module);

    // The load a call of one of its functions, whose `self` is `module`, runs
    // on, shared for as long as the call holds it; ImportError when that
    // object is not the module this frame is loading or has loaded (a
    // function left over from a failed load).
    [[nodiscard]] std::shared_ptr<const LoadedModule> enter(Borrowed module) const;
    // Whether `module` is the object this frame is loading or has loaded.
    [[nodiscard]] bool is_own(Borrowed module) const noexcept { return loaded_ && loaded_->module() == module; }

private:
    [[nodiscard]] Borrowed globals() const noexcept { return loaded_->globals(); }

    void check_single_interpreter();
    Ref create_module(Borrowed import_spec) const;
    void run_body(Borrowed module);
    void warn_on_version_mismatch() const;
    void register_as_loaded(Borrowed module);
    void run_imports();
    void define_functions(Borrowed module) const;
    void abandon_load();
    void unregister() const;

    const ModuleDefinition& definition_;
    std::int64_t interpreter_id_ = -1;
    std::shared_ptr<LoadedModule> loaded_; // while the module is loading or loaded
    bool registered_ = false;              // whether this load entered the module into sys.modules
};

// The interpreter's PyModuleDef for multi-phase initialisation, returned by
// the module's PyInit_ function: its create and exec steps are Frame's.
template <ModuleFrame& Frame> struct MultiPhaseInit {
    static PyObject* create(PyObject* import_spec, PyModuleDef* /*definition*/) { return Frame.create(import_spec); }
    static int exec(PyObject* module) { return Frame.exec(module); }

    inline static PyModuleDef_Slot slots[] = {
        {Py_mod_create, reinterpret_cast<void*>(&create)},
        {Py_mod_exec, reinterpret_cast<void*>(&exec)},
        {0, nullptr},
    };

    static constexpr PyModuleDef make(const char* name) noexcept
    {
        return {PyModuleDef_HEAD_INIT, name, nullptr, 0, nullptr, slots, nullptr, nullptr, nullptr};
    }
};

} // namespace support
