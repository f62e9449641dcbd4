#pragma once
// The matter hub's facts in the builder's record, each only where the record
// has none: the first property's address (with the county it names) and its
// folios, or its first folio's number, and the first application's
// consideration from the purchase price. A record without any property is
// given one to fill. Nothing the user entered is replaced.
#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/pra_builder/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::pra {

// Pure: the number of fields filled. A row it adds is stamped `at` (made and
// changed alike); the first form reads the clock.
int apply_hub_to_pra_builder(MatterDetail& d, const matter::Matter& m);
int apply_hub_to_pra_builder(MatterDetail& d, const matter::Matter& m, const json::UtcDateTime& at);
// Fills the loaded record and, when anything was filled, saves it and puts the
// stored record in its place. Answers the number of fields filled.
Result<int> autofill_pra_builder_detail(db::Connection& c, const std::string& matter_id, MatterDetail& d);
// The builder's row of the hub autofill pass.
autofill::ToolFill pra_fill_from_hub();

}  // namespace tb::pra
