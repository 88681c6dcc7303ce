// What the installer asks of a file's status (an os.stat_result).
#pragma once

#include "support/ref.hpp"

namespace installer {

// The same file: the same device and the same inode (volume and file index on
// Windows).
bool same_file(support::Borrowed status, support::Borrowed other);

// An OSError naming `path` unless `status` is that of a regular file: reading
// a FIFO waits for a writer that may never come, and a device such as
// /dev/zero never ends.
void require_regular_file(support::Borrowed status, support::Borrowed path);

} // namespace installer
