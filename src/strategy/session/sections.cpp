// The two halves of the wheel that the count chooses between.
#include "strategy/session/state.hpp"
#include "support/comparison.hpp"
#include "support/lists.hpp"

#include <array>

namespace strategy::live {

namespace {

// In wheel order, starting after the zero.
constexpr std::array<long, 18> first_numbers{32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10};
// Together with the first list this holds each number from 1 to 36 exactly once; the zero is in
// neither.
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

LiveSession::Sections::Sections() : first_(list_of(first_numbers)), second_(list_of(second_numbers)) {}

// Membership uses Python equality, so 17 gives 1, 9 gives -1 and 0 gives 0, while the text "17"
// equals no int and also gives 0.
int LiveSession::Sections::counted(Borrowed number) const
{
    if (support::contains(first_, number)) {
        return 1;
    }
    if (support::contains(second_, number)) {
        return -1;
    }
    return 0;
}

// Result 9 wins for section 2 and loses for section 1; a zero loses for both.
bool LiveSession::Sections::is_won(Borrowed result, int section_nb) const
{
    return (support::contains(first_, result) && section_nb == 1) ||
           (support::contains(second_, result) && section_nb == 2);
}

} // namespace strategy::live
