#pragma once
// The matter hub's shared facts let into a matter's searches document through
// the tool's own store, so both stored copies stay in step. Callers hold the
// lock and own the transaction.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::sdd {

// Fills the loaded document from its matter and stores it when a field
// changed (`doc` becomes what the store answers). Answers the fields filled.
Result<int> autofill_searches_due_diligence_detail(db::Connection& c, const std::string& matter_id, SddDetail& doc);

// The tool's row of the hub autofill pass.
autofill::ToolFill sdd_hub_row();

}  // namespace tb::sdd
