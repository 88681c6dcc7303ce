/*
 * Unpacks an iterable into a fixed number of targets, gathering the items aside first so that a
 * failure leaves the targets untouched.
 */
#include "support/iteration.hpp"

#include <utility>
#include <vector>

namespace support {

void unpack_into(Borrowed iterable, std::span<Ref> targets)
{
    const Ref iterator = iterator_of(iterable);
    std::vector<Ref> items;
    items.reserve(targets.size());
    while (items.size() < targets.size()) {
        Ref item = next_item(iterator);
        if (!item) {
            const auto received = static_cast<Py_ssize_t>(items.size());
            raise(PyExc_ValueError, "need more than %zd value%.1s to unpack", received, received == 1 ? "" : "s");
        }
        items.push_back(std::move(item));
    }
    // Asks for one item more to detect a surplus: with two targets a third item raises, so even an
    // endless iterator stops here.
    if (next_item(iterator)) {
        raise(PyExc_ValueError, "too many values to unpack (expected %zd)", static_cast<Py_ssize_t>(targets.size()));
    }
    std::move(items.begin(), items.end(), targets.begin());
}

} // namespace support
