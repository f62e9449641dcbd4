#pragma once
// The rate table the calculator shows beside its figures. It describes the
// rules; the engine applies the same thresholds from its own constants
// (engine/bands) and never reads it. Both change at each annual Budget,
// together with kRulesVersion.
#include "modules/stamp_duty/records/answers.hpp"

namespace tb::stamp_duty {

RateTable sd_rate_table();

}  // namespace tb::stamp_duty
