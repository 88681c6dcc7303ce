// What differs between compilers, in one place, each with a standard
// fallback: the host application also runs on Windows builds of Python.
#pragma once

#include <cstdint>
#include <limits>

// Keeps a function out of line (a rare path beside a hot loop).
#if defined(__GNUC__) || defined(__clang__)
#define SUPPORT_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define SUPPORT_NOINLINE __declspec(noinline)
#else
#define SUPPORT_NOINLINE
#endif

namespace support {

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
