// The page and its temporary handled through descriptors: what is done to an
// open descriptor happens to the file that was opened, whatever another user
// puts at its name meanwhile.
#pragma once

#include "installer/file/descriptor.hpp"
#include "support/loaded_module.hpp"
#include "support/ref.hpp"

#include <initializer_list>

namespace installer {

// The flags of os.open named, those the platform lacks left out (O_NOFOLLOW,
// O_NONBLOCK on Windows, O_BINARY elsewhere).
support::Ref open_flags(const support::LoadedModule& module, std::initializer_list<support::Borrowed> names);

// A descriptor of the file at `target` that is the one `page_status` describes
// and a regular file, opened with `access` (a flag's name) and without
// following a link or waiting for a FIFO's other end; an OSError naming
// `target` otherwise.
Descriptor open_page(const support::LoadedModule& module, support::Borrowed target, support::Borrowed access,
                     support::Borrowed page_status);

// The bytes that writing `lines` in text mode puts in a file, as the captured
// `open` writes them (default encoding, platform line separator), made before
// any file is touched: lines that cannot be written fail here.
support::Ref encoded_text(support::Borrowed lines);

// All of `data` written at the descriptor's position. os.write may write less
// than it was given; a write that makes no progress is an error rather than
// a loop for ever.
void write_all(const support::LoadedModule& module, support::Borrowed descriptor, support::Borrowed data);

} // namespace installer
