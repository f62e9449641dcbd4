#pragma once
// The rate table the calculator shows beside its figures: the dated rules
// the engine applies (engine/rules), described for a reader.
#include "modules/stamp_duty/records/answers.hpp"

namespace tb::stamp_duty {

RateTable sd_rate_table();

}  // namespace tb::stamp_duty
