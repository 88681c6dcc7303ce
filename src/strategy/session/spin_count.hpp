// How many past spins the scans read.
#pragma once

#include "support/loaded_module.hpp"
#include "support/ref.hpp"

namespace strategy::live {

// `number` itself, or for 0 the count the user entered in the host's settings
// form: the form data is read, consumed (the file is emptied) and, while none
// is waiting, read again until the host writes it.
[[nodiscard]] support::Ref spin_count(const support::LoadedModule& module, support::Borrowed number);

} // namespace strategy::live
