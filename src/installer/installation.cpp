#include "installer/installation.hpp"

namespace installer {

void install(const support::ModuleFrame& /*frame*/) {}

} // namespace installer
