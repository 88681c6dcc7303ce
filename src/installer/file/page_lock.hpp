// Installations into one page at the same time, in other processes, take
// their turns: each finds what the one before it inserted, so that it neither
// inserts a fragment again nor writes back a page read before another's
// insertion.
#pragma once

#include "installer/file/descriptor.hpp"
#include "support/clean_up.hpp"
#include "support/loaded_module.hpp"
#include "support/ref.hpp"

namespace installer {

struct PageLock {
    Descriptor descriptor;   // none when the page cannot be opened, which its insertions then report
    support::Ref lock_file;  // the file beside the page that holds the lock, where the platform needs one
    bool waited_out = false; // another program held the page for the whole wait
};

// A lock on the page at `path` that no other installation holds.
PageLock lock_page(const support::LoadedModule& module, support::Borrowed path);

void unlock_page(const support::LoadedModule& module, PageLock& lock);

// The one line said when another program held the page for the whole wait.
void report_waited_out(const support::LoadedModule& module, support::Borrowed path);

// Runs `step` while this installation holds the page at `path`. When another
// program holds it for the whole wait, the step does not run and the page is
// left as it is, for the next start of the host, with one printed line; false
// then.
template <class Step> bool with_page_locked(const support::LoadedModule& module, support::Borrowed path, Step&& step)
{
    PageLock lock = lock_page(module, path);
    if (lock.waited_out) {
        report_waited_out(module, path);
        return false;
    }
    support::cleaning_up_on_failure(step, [&] { unlock_page(module, lock); });
    unlock_page(module, lock);
    return true;
}

} // namespace installer
