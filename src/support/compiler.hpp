// What differs between compilers, in one place, each with a standard
// fallback: the host application also runs on Windows builds of Python.
#pragma once

#include <cstdint>
#include <exception>
#include <limits>

// Keeps a function out of line (a rare path beside a hot loop).
#if defined(__GNUC__) || defined(__clang__)
#define SUPPORT_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define SUPPORT_NOINLINE __declspec(noinline)
#else
#define SUPPORT_NOINLINE
#endif

// Marks a type that owns an object, and one that points at an object another
// keeps alive, for clang's lifetime warnings: a pointer made from an owner
// that dies at the end of its expression is reported. Other compilers warn on
// the attributes, so they see none.
#if defined(__clang__)
#define SUPPORT_OWNER_OF(Type) [[gsl::Owner(Type)]]
#define SUPPORT_POINTER_TO(Type) [[gsl::Pointer(Type)]]
#else
#define SUPPORT_OWNER_OF(Type)
#define SUPPORT_POINTER_TO(Type)
#endif

namespace support {

// The C library ends a thread (pthread_exit, as the interpreter does to a
// daemon thread that takes its lock back during finalisation) by unwinding its
// stack with a forced unwind (abi::__forced_unwind under libstdc++). A catch
// (...) that sees it must let it go on: swallowing it aborts the process. It
// carries no object, so a handler that names its type binds a reference to
// null (which UndefinedBehaviorSanitizer reports); a catch (...) asks
// is_foreign_exception() instead. Where threads end without unwinding it is
// never thrown.
//
// Inside a catch block: whether the exception being handled is not a C++
// exception of this program, the forced unwind or one raised by another
// language's runtime. Either must go on to whoever threw it.
inline bool is_foreign_exception() noexcept
{
#if defined(__GLIBCXX__)
    return std::current_exception() == nullptr;
#else
    return false;
#endif
}

// Exact 64-bit arithmetic: each stores the result and returns false, or
// returns true (result unspecified) when the exact value does not fit.
inline bool add_overflows(std::int64_t a, std::int64_t b, std::int64_t& result) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_add_overflow(a, b, &result);
#else
    using limits = std::numeric_limits<std::int64_t>;
    if ((b > 0 && a > limits::max() - b) || (b < 0 && a < limits::min() - b)) {
        return true;
    }
    result = a + b;
    return false;
#endif
}

inline bool subtract_overflows(std::int64_t a, std::int64_t b, std::int64_t& result) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_sub_overflow(a, b, &result);
#else
    using limits = std::numeric_limits<std::int64_t>;
    if ((b < 0 && a > limits::max() + b) || (b > 0 && a < limits::min() + b)) {
        return true;
    }
    result = a - b;
    return false;
#endif
}

inline bool multiply_overflows(std::int64_t a, std::int64_t b, std::int64_t& result) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_mul_overflow(a, b, &result);
#else
    using limits = std::numeric_limits<std::int64_t>;
    if (a != 0 && b != 0) {
        const bool overflows = a > 0 ? (b > 0 ? a > limits::max() / b : b < limits::min() / a)
                                     : (b > 0 ? a < limits::min() / b : b < limits::max() / a);
        if (overflows) {
            return true;
        }
    }
    result = a * b;
    return false;
#endif
}

} // namespace support
