// Writing a file anew without ever leaving it half-written.
#pragma once

#include "support/ref.hpp"

namespace installer {

// Replaces the text of the file at `file_path`, read as `old_lines`, by the
// texts in `new_lines`, written one after the other in text mode. Either the
// file holds the whole new text or, when anything fails, its old text; its
// owner, group and permission bits stay the same.
void rewrite(support::Borrowed file_path, support::Borrowed new_lines, support::Borrowed old_lines);

} // namespace installer
