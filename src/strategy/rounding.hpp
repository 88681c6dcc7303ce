// Two-decimal rounding of a float with the interpreter's semantics.
//
// Nearly every amount is settled inline: below the limit the rounded product
// 100 * x is within 1/16 of the exact one, so an integer within 3/8 of it is
// within 7/16 of the exact value, the nearest integer, and its quotient by 100
// is the interpreter's answer. What that test leaves (amounts within about
// 1/8 of a cent's half, huge ones, infinities and NaN) is settled out of line.
#pragma once

#include <cfloat>
#include <cmath>

namespace strategy {

namespace rounding {

// Below this magnitude 100 * x and 2n + 1 are exact integers in a double.
inline constexpr double fast_path_limit = 1e13;

// The integer nearest to `product` (|product| < 2^51), ties to even: the sum
// lands where a double's unit in the last place is 1, and the difference is
// exact. Where intermediate results carry extra precision it would not
// round, so there the library's function does the same.
inline double nearest_integer(double product) noexcept
{
#if FLT_EVAL_METHOD == 0
    constexpr double shift = 6755399441055744.0; // 1.5 * 2^52
    return (product + shift) - shift;
#else
    return std::nearbyint(product);
#endif
}

// Every x the inline test leaves; right for any x.
double round_to_cents_near_half(double x) noexcept;

} // namespace rounding

// The same double as the interpreter's round(x, 2): the decimal nearest to x
// with two digits after the point, ties to even on x's exact binary value.
inline double round_to_cents(double x) noexcept
{
    const double magnitude = std::fabs(x);
    const double product = magnitude * 100.0;
    const double candidate = rounding::nearest_integer(product);
    if (magnitude < rounding::fast_path_limit && std::fabs(product - candidate) < 0.375) {
        // The quotient of two exact integers is correctly rounded, as the
        // interpreter's reading of the rounded decimal is; the sign follows
        // x, a zero's too.
        return std::copysign(candidate / 100.0, x);
    }
    return rounding::round_to_cents_near_half(x);
}

} // namespace strategy
