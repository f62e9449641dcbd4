#pragma once
// The requisitions tool's row of the matter hub autofill pass: copies the hub's
// shared facts into the tool's per-matter document (and adds the panel
// lender's requisitions) and answers how many fields it changed.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::rot {

// Pure: no database, never fails.
int apply_hub_to_requisitions_on_title(RotMatterDetail& doc, const matter::Matter& m);

// What opening the document does: the matter's hub facts filled into the
// loaded document, which is saved (and becomes what the store answers) when
// a field changed. Answers the fields filled.
Result<int> autofill_requisitions_on_title_detail(db::Connection& c, const std::string& matter_id, RotMatterDetail& doc);

// The pass's row. The document's store rebuilds the checklist and keeps the
// search results in their own table, so the row loads and saves through it
// rather than through the plain per-matter document binding.
autofill::ToolFill rot_fill_from_hub();

}  // namespace tb::rot
