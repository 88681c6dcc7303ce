// What the installer asks of the host's files, and all it may rely on:
//  - with_regular_file: a page read from one descriptor that was checked to
//    be a regular file, whatever is put at its name meanwhile;
//  - rewrite: a page written whole or left as it was, through its link, with
//    the rights it gave, and nothing touched but a temporary of its own;
//  - with_page_locked: installations into one page take their turns, with a
//    bounded wait that answers Ctrl-C.
// Every clean-up after a failure runs once the handler has ended, so that a
// thread the interpreter ends at exit passes through without ending the
// process. The rest of installer/file is how.
#pragma once

#include "installer/file/page_lock.hpp"
#include "installer/file/reading.hpp"
#include "installer/file/rewrite.hpp"
