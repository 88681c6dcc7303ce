#include "strategy/rounding.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace strategy::rounding {

namespace {

// The sign of 200 * x - odd, decided exactly: fma rounds only once, and
// rounding never changes a sign or makes a non-zero value zero here.
int side_of_midpoint(double x, double odd) noexcept
{
    const double difference = std::fma(x, 200.0, -odd);
    if (difference > 0) {
        return 1;
    }
    return difference < 0 ? -1 : 0;
}

double nearest_even(double lower) noexcept { return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0; }

// The integer nearest to the exact value of 100 * x, ties to even, where the
// rounded product may be close to a half: the integer nearest to it or one
// of its neighbours, told apart by the exact sign of 100 * x - (n + 1/2).
double cents(double x) noexcept
{
    const double candidate = nearest_integer(x * 100.0);
    const int above = side_of_midpoint(x, 2.0 * candidate + 1.0);
    if (above > 0) {
        return candidate + 1.0;
    }
    if (above == 0) {
        return nearest_even(candidate);
    }
    const int below = side_of_midpoint(x, 2.0 * candidate - 1.0);
    if (below < 0) {
        return candidate - 1.0;
    }
    if (below == 0) {
        return nearest_even(candidate - 1.0);
    }
    return candidate;
}

// Large magnitudes: the C library prints the exactly rounded decimal and
// reads it back correctly rounded, as the interpreter does.
double round_by_text(double x) noexcept
{
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", x);
    return std::strtod(text, nullptr);
}

} // namespace

double round_to_cents_near_half(double x) noexcept
{
    if (!std::isfinite(x)) {
        return x;
    }
    if (std::fabs(x) >= fast_path_limit) {
        return round_by_text(x);
    }
    return std::copysign(cents(x) / 100.0, x);
}

} // namespace strategy::rounding
