// The two halves of the wheel that the count chooses between, and where a
// bet on each is clicked.
#pragma once

#include "support/ref.hpp"

namespace strategy::live {

// Lists of the interpreter's ints, so that membership is its own `in`.
struct Sections {
    support::Ref first;
    support::Ref second;
};

[[nodiscard]] Sections make_sections();

// +1 for a number of the first half, -1 for the second, 0 for the zero or
// anything that equals no number of either.
[[nodiscard]] int counted(const Sections& sections, support::Borrowed number);

// A bet covers a half with one wheel-view click on the centre of its first 17
// numbers and one click on the 18th.
struct Target {
    int section_nb;
    long wheel_centre;
    long last_number;
};

inline constexpr Target first_target{1, 34, 10};
inline constexpr Target second_target{2, 9, 26};

// A bet on the half `section_nb` is won by a result in that half.
[[nodiscard]] bool is_won(const Sections& sections, support::Borrowed result, int section_nb);

} // namespace strategy::live
