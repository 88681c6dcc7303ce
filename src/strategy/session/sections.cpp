/*
 * Splits the wheel into two halves of 18 numbers and tells which half a result lies in. The halves
 * share no number and leave out the zero, so a zero moves no count and wins no bet.
 */
#include "strategy/session/sections.hpp"

#include "support/comparison.hpp"
#include "support/lists.hpp"
#include "support/numbers.hpp"

#include <array>

namespace strategy::live {

namespace {

using support::Borrowed;
using support::Ref;

// In wheel order, starting after the zero.
constexpr std::array<long, 18> first_numbers{32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10};
// Goes on from the 10 round to the 26 beside the zero. The ninth entry, 9, is the centre of the
// first 17, and both it and the final 26 are used in second_target.
constexpr std::array<long, 18> second_numbers{5, 24, 16, 33, 1, 20, 14, 31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26};

Ref list_of(const std::array<long, 18>& numbers)
{
    Ref list = support::make_list({});
    for (const long number : numbers) {
        support::append(list, support::make_int(number));
    }
    return list;
}

} // namespace

Sections make_sections() { return {list_of(first_numbers), list_of(second_numbers)}; }

int counted(const Sections& sections, Borrowed number)
{
    // Membership follows Python equality, so 32.0 counts as 32 but the text "32" does not.
    if (support::contains(sections.first, number)) {
        return 1;
    }
    if (support::contains(sections.second, number)) {
        return -1;
    }
    return 0;
}

bool is_won(const Sections& sections, Borrowed result, int section_nb)
{
    return (support::contains(sections.first, result) && section_nb == 1) ||
           (support::contains(sections.second, result) && section_nb == 2);
}

} // namespace strategy::live
