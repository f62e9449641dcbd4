#pragma once
// The register's row of the matter hub autofill: the hub's property address,
// completion date and folios copied into the document, and the party names
// into lists that are still empty.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/undertakings_register/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::undertakings {

// Pure: answers the fields it changed. The address, the completion date and
// the first party names are overwritten when the hub differs; the folios
// only fill an empty list.
int apply_hub_to_undertakings_register(UrMatterDetail& doc, const matter::Matter& m);

// What opening the document does: fills the loaded document and, when a
// field changed, saves it and replaces it with what the store answers.
Result<int> autofill_undertakings_register_detail(db::Connection& c, const std::string& matter_id,
                                                  UrMatterDetail& doc);

// The row of the pass.
autofill::ToolFill ur_fill_from_hub();

}  // namespace tb::undertakings
