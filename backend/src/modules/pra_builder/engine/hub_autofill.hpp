#pragma once
// The matter hub's facts in the builder's record: a record without any
// property gains one at the hub's property address, with the county that
// address names and the hub's folios. Nothing the user entered is replaced.
#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/pra_builder/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::pra {

// Pure: the number of fields filled.
int apply_hub_to_pra(MatterDetail& d, const matter::Matter& m);
// Fills the loaded record and, when anything was filled, saves it and puts the
// stored record in its place. Answers the number of fields filled.
Result<int> autofill_pra_builder_detail(db::Connection& c, const std::string& matter_id, MatterDetail& d);
// The builder's row of the hub autofill pass.
autofill::ToolFill pra_fill_from_hub();

}  // namespace tb::pra
