#include "installer/insertion.hpp"

namespace installer {

namespace {

[[noreturn]] void not_built() { support::raise(PyExc_NotImplementedError, "insertion is not built yet"); }

} // namespace

support::Ref add_code_after_line_body(support::Arguments /*arguments*/) { not_built(); }
support::Ref add_code_after_two_lines_body(support::Arguments /*arguments*/) { not_built(); }
support::Ref add_code_after_three_lines_body(support::Arguments /*arguments*/) { not_built(); }

} // namespace installer
