// Writing a file anew without ever leaving it half-written.
#pragma once

#include "support/loaded_module.hpp"
#include "support/ref.hpp"

namespace installer {

// Replaces the text of the file at `file_path`, whose status was
// `page_status` when it was read, by the texts in `new_lines`, written one
// after the other in text mode. Either the file holds the whole new text or,
// when anything fails, its old text; its owner, group and permission bits
// stay the same. Nothing else is touched but a temporary of this call's own.
void rewrite(const support::LoadedModule& module, support::Borrowed file_path, support::Borrowed new_lines,
             support::Borrowed page_status);

} // namespace installer
