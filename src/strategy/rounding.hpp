// Two-decimal rounding of a float with the interpreter's semantics.
#pragma once

namespace strategy {

// The same double as the interpreter's round(x, 2): the decimal nearest to x
// with two digits after the point, ties to even on x's exact binary value.
double round_to_cents(double x) noexcept;

} // namespace strategy
