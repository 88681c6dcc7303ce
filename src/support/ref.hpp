// References to Python objects, with ownership in the type.
//
//  - Borrowed: a pointer someone else keeps alive. Never released by us.
//  - Ref: a strong reference, released by its destructor on every path.
//
// Functions return Ref for a new reference and Borrowed for a borrowed one;
// parameters take Borrowed (a Ref converts implicitly). Nobody counts by hand.
//
// A thread can lose the interpreter's lock for good in the middle of a call:
// a daemon thread that takes it back while the interpreter finalises is ended
// there, and its stack is unwound (see is_foreign_exception). A Ref destroyed on that
// way must not touch its object, so the destructor releases only while the
// thread holds the lock. The check costs a call into the interpreter; a loop
// that makes and drops references at every turn releases them with reset(),
// which only runs on the normal path, where the lock is always held.
#pragma once

#include "support/compiler.hpp"
#include "support/python_compat.hpp"

#include <Python.h>

#include <utility>

namespace support {

class Borrowed {
public:
    constexpr Borrowed() noexcept = default;
    constexpr Borrowed(PyObject* object) noexcept : object_(object) {}

    [[nodiscard]] constexpr PyObject* get() const noexcept { return object_; }
    constexpr explicit operator bool() const noexcept { return object_ != nullptr; }
    friend constexpr bool operator==(Borrowed a, Borrowed b) noexcept { return a.object_ == b.object_; }

private:
    PyObject* object_ = nullptr;
};

class Ref {
public:
    Ref() noexcept = default;

    // Takes over a new reference that the C API handed us.
    [[nodiscard]] static Ref steal(PyObject* object) noexcept { return Ref(object); }
    // Adds a reference of our own to an object someone else keeps alive.
    [[nodiscard]] static Ref own(Borrowed object) noexcept { return Ref(Py_XNewRef(object.get())); }

    Ref(const Ref& other) noexcept : object_(Py_XNewRef(other.object_)) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    // Releasing the old object may run Python code (its __del__).
    Ref& operator=(Ref other)
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref()
    {
        if (object_ != nullptr) {
            release_if_lock_held(object_);
        }
    }

    [[nodiscard]] PyObject* get() const noexcept { return object_; }
    // Hands the reference back to the C API, which will own it.
    [[nodiscard]] PyObject* release() noexcept { return std::exchange(object_, nullptr); }
    // Releases the object now; only on the normal path (see above).
    void reset() { Py_CLEAR(object_); }

    operator Borrowed() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    explicit Ref(PyObject* object) noexcept : object_(object) {}

    // Never inlined, so that each destructor stays small where it is.
    SUPPORT_NOINLINE static void release_if_lock_held(PyObject* object)
    {
        if (holds_interpreter_lock()) {
            Py_DECREF(object);
        }
    }

    PyObject* object_ = nullptr;
};

} // namespace support
