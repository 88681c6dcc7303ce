// The end of a session: the last graph point, the outcome, and the report to the host.
#pragma once

#include "strategy/session/state.hpp"

namespace strategy::live {

void end_session(Session& session);

} // namespace strategy::live
