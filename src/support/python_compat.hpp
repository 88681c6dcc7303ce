// The interpreter's private and unstable calls, in one place: each may change
// or go in a later release, and only this file then needs to follow.
#pragma once

#include <Python.h>

#include <optional>

namespace support {

// The release whose headers the module was compiled with.
inline constexpr int compiled_major_version = PY_MAJOR_VERSION;
inline constexpr int compiled_minor_version = PY_MINOR_VERSION;

// Whether this thread holds the interpreter's lock now. While it has given up
// the lock the interpreter keeps no thread state current for it
// (PyGILState_Check is no help once subinterpreters exist).
[[nodiscard]] inline bool holds_interpreter_lock() noexcept { return _PyThreadState_UncheckedGet() != nullptr; }

// The interpreter's switch interval (sys.getswitchinterval()) in microseconds.
[[nodiscard]] inline unsigned long switch_interval_microseconds() noexcept { return _PyEval_GetSwitchInterval(); }

// Adds a traceback entry named `function` in `file` to the pending error.
inline void add_traceback_entry(const char* function, const char* file) noexcept
{
    _PyTraceback_Add(function, file, 0);
}

// The value of an exact int small enough to be held in one machine word, or
// nothing: a quick look that needs no conversion and sets no error.
[[nodiscard]] inline std::optional<Py_ssize_t> compact_int_value(PyObject* exact_int) noexcept
{
    const auto* number = reinterpret_cast<const PyLongObject*>(exact_int);
    if (!PyUnstable_Long_IsCompact(number)) {
        return std::nullopt;
    }
    return PyUnstable_Long_CompactValue(number);
}

} // namespace support
