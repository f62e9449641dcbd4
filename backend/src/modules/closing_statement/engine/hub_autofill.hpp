#pragma once
// The closing statement tool's row of the matter hub autofill pass: copies the hub's
// shared facts into the tool's per-matter document and answers how many
// fields it changed. Pure: no database, never fails.
#include "modules/closing_statement/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::closing {

int apply_hub_to_closing_statement(CsDetail& doc, const matter::Matter& m);

}  // namespace tb::closing
