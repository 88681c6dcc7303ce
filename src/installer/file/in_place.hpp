// Writing the page in place, through one descriptor of the page itself.
#pragma once

#include "support/loaded_module.hpp"
#include "support/ref.hpp"

namespace installer {

// Writes `text` (bytes) over the file at `target` (the one `page_status`
// describes). Should that fail, the bytes it held before go back; the first
// failure is the one reported.
void write_in_place(const support::LoadedModule& module, support::Borrowed target, support::Borrowed text,
                    support::Borrowed page_status);

} // namespace installer
