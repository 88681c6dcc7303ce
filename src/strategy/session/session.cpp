#include "strategy/session/session.hpp"

namespace strategy {

support::Ref session_body(support::Arguments /*arguments*/)
{
    support::raise(PyExc_NotImplementedError, "the live session is not built yet");
}

} // namespace strategy
