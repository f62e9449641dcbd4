#pragma once
// The requisitions tool's row of the matter hub autofill pass: copies the hub's
// shared facts into the tool's per-matter document and answers how many
// fields it changed. Pure: no database, never fails.
#include "modules/requisitions_on_title/records/rot_detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::rot {

int apply_hub_to_requisitions_on_title(RotMatterDetail& doc, const matter::Matter& m);

}  // namespace tb::rot
