#pragma once
// The searches tool's row of the matter hub autofill pass: copies the hub's
// shared facts into the tool's per-matter document and answers how many
// fields it changed. Pure: no database, never fails.
#include "modules/searches_due_diligence/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::sdd {

int apply_hub_to_searches_due_diligence(SddDetail& doc, const matter::Matter& m);

}  // namespace tb::sdd
