/*
 * Answers two questions about stat results by reading their attributes: whether two describe one
 * file, and whether one is of a regular file.
 */
#include "installer/file/file_status.hpp"

#include "support/call.hpp"
#include "support/comparison.hpp"
#include "support/error.hpp"
#include "support/interned.hpp"

namespace installer {

using support::attribute;
using support::Borrowed;
using support::Ref;
using support::str;

bool same_file(Borrowed status, Borrowed other)
{
    // Both are needed: an inode number is unique only within its device.
    return support::equal(attribute(status, str<"st_dev">()), attribute(other, str<"st_dev">())) &&
           support::equal(attribute(status, str<"st_ino">()), attribute(other, str<"st_ino">()));
}

namespace {

bool is_regular_file(Borrowed status)
{
    // The mask keeps the type bits and drops the permissions: 0100644 gives 0100000, a regular
    // file, while a FIFO's 0010644 gives 0010000 and is refused.
    constexpr unsigned long file_type = 0170000;
    constexpr unsigned long regular = 0100000;
    const unsigned long mode = PyLong_AsUnsignedLongMask(attribute(status, str<"st_mode">()).get());
    if (mode == static_cast<unsigned long>(-1) && PyErr_Occurred() != nullptr) {
        support::throw_python_error();
    }
    return (mode & file_type) == regular;
}

} // namespace

void require_regular_file(Borrowed status, Borrowed path)
{
    if (!is_regular_file(status)) {
        support::raise(PyExc_OSError, "Not a regular file: %R", path.get());
    }
}

} // namespace installer
