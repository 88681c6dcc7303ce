// The temporaries that stand in for a file while it is rewritten.
#pragma once

#include "support/loaded_module.hpp"
#include "support/ref.hpp"

namespace installer {

// A new name beside `target` (".index.html.0123456789ab.tmp" for index.html).
support::Ref temporary_path(const support::LoadedModule& module, support::Borrowed target);

// Removes the temporaries of `target` that runs killed before they could
// remove them left beside it; `temporary` is the one this run has just made.
// A folder that cannot be listed, or a temporary that cannot be removed,
// stays as it is for a later run.
void remove_stale_temporaries(const support::LoadedModule& module, support::Borrowed target,
                              support::Borrowed temporary);

} // namespace installer
