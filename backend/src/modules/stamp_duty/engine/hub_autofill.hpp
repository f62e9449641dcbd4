#pragma once
// The stamp duty tool's row of the matter hub autofill pass: copies the hub's
// shared facts into the tool's per-matter document and answers how many
// fields it changed. Pure: no database, never fails.
#include "modules/stamp_duty/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::stamp_duty {

int apply_hub_to_stamp_duty(StampDutyDetail& doc, const matter::Matter& m);

}  // namespace tb::stamp_duty
