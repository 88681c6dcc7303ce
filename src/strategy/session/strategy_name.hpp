// The strategy's name as the user sees it: in the refusal's message box, the
// session record and the e-mail report; the live graph labels its series
// with the host's own spelling.
#pragma once

#include "support/interned.hpp"

namespace strategy::live {

inline constexpr support::Literal strategy_name = "Corvane Mark";
inline constexpr support::Literal graph_series_label = "Corvane mark";

} // namespace strategy::live
