#pragma once
// The drift report: which fields of the tools a matter uses no longer agree
// with the matter hub. Each tool registers its comparisons beside its autofill
// row (tool_rows.hpp); the report visits them in their registered order and
// changes no tool data (a tool may create its own bookkeeping rows when it
// loads, as it does on any open).
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/completion/completion.hpp"

namespace tb::autofill {

// The caller holds the database lock. A matter that does not exist gives
// its NotFound error; a tool's load error ends the report unchanged.
Result<AutofillDriftReport> compute_autofill_drift(db::Connection& c, const std::string& matter_id);

// "EUR " and the amount with two decimals and no thousands separator.
std::string eur_amount_text(double euros);

}  // namespace tb::autofill
