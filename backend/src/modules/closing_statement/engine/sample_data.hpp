#pragma once
// The sample closing figures: one of two fixed statements (the firm acting on
// the sale, or on the purchase), taking what the matter already knows in
// preference to the fixed values.
#include <chrono>

#include "modules/closing_statement/records/detail.hpp"
#include "records/matter/matter.hpp"

namespace tb::closing {

// Fills `d` (a statement whose price is 0 or less) with the side's sample,
// then recalculates it as of `today`. Only the members the sample names
// change; the checklist, the scenarios and the lines' other members stay.
void apply_cs_sample(CsDetail& d, const matter::Matter& m, bool sale_side, std::chrono::sys_days today);

}  // namespace tb::closing
