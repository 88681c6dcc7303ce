// Writing a file anew without ever leaving it half-written.
#pragma once

#include "support/ref.hpp"

namespace installer {

// Replaces the text of the file at `file_path` by the texts in `lines`, written
// one after the other in text mode. Either the file holds the whole new text
// or, when anything fails, it stays exactly as it was.
void rewrite(support::Borrowed file_path, support::Borrowed lines);

} // namespace installer
