// References to Python objects, with ownership in the type.
//
//  - Borrowed: a pointer someone else keeps alive. Never released by us.
//  - Ref: a strong reference, released by its destructor on every path.
//
// Functions return Ref for a new reference and Borrowed for a borrowed one;
// parameters take Borrowed (a Ref converts implicitly). A raw pointer becomes
// either only by name: Ref::steal, Ref::own, borrow. Nobody counts by hand.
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

class SUPPORT_POINTER_TO(PyObject) Borrowed {
public:
    constexpr Borrowed() noexcept = default;

    [[nodiscard]] constexpr PyObject* get() const noexcept { return object_; }
    constexpr explicit operator bool() const noexcept { return object_ != nullptr; }
    friend constexpr bool operator==(Borrowed a, Borrowed b) noexcept { return a.object_ == b.object_; }

private:
    constexpr explicit Borrowed(PyObject* object) noexcept : object_(object) {}
    friend constexpr Borrowed borrow(PyObject* object) noexcept;

    PyObject* object_ = nullptr;
};

// A pointer the C API lent us, or one we know someone else keeps alive. Named,
// so that a new reference cannot turn into a borrowed one (and leak) unseen.
[[nodiscard]] constexpr Borrowed borrow(PyObject* object) noexcept { return Borrowed(object); }

// The assignment by value is the copy and the move assignment both.
class SUPPORT_OWNER_OF(PyObject) Ref { // NOLINT(cppcoreguidelines-special-member-functions)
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

    // Implicit, so that a Ref passes where a Borrowed parameter is taken; the
    // Ref outlives the call.
    operator Borrowed() const noexcept { return borrow(object_); } // NOLINT(google-explicit-constructor)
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
