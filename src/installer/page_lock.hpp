// Installations into one page at the same time, in other processes, take
// their turns: each finds what the one before it inserted, so that it neither
// inserts a fragment again nor writes back a page read before another's
// insertion.
#pragma once

#include "installer/failures.hpp"
#include "support/error.hpp"
#include "support/loaded_module.hpp"
#include "support/ref.hpp"

namespace installer {

// A lock on the page at `path` that no other installation holds; an empty
// reference when the page cannot be opened, which its insertion then reports.
support::Ref lock_page(const support::LoadedModule& module, support::Borrowed path);

void unlock_page(const support::LoadedModule& module, support::Borrowed lock);

// Runs `step` while this installation holds the page at `path`.
template <class Step> void with_page_locked(const support::LoadedModule& module, support::Borrowed path, Step&& step)
{
    const support::Ref lock = lock_page(module, path);
    try {
        step();
    } catch (const support::PythonError&) {
        clean_up_after_failure([&] { unlock_page(module, lock); });
        throw;
    }
    unlock_page(module, lock);
}

} // namespace installer
