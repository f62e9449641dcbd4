#pragma once
// A matter's searches document at rest: its own row of `sdd_matter_data`
// (the stored form) and, written with it, the shared copy in
// `matter_tool_data` under "searches-due-diligence" that the other tools
// read. Every read brings the checklist into line with the catalogue.
// Callers hold the lock and own the transaction: run a save inside one so the
// two copies never part.
#include <string>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"

namespace tb::sdd {

// The stored document, or a new one (not stored) for a matter that has none;
// "Not found: Matter not found: <id>" for a missing or deleted matter. A row
// whose text does not read is a Serialization error; nothing is repaired.
Result<SddDetail> load_sdd_detail(db::Connection& c, const std::string& matter_id);
// The same whatever the matter's own state (an archived matter too): the
// document a change to the matter's searches rows is recorded with.
Result<SddDetail> sdd_detail_as_it_stands(db::Connection& c, const std::string& matter_id);

// Writes the stored form and the shared copy, and answers the document as
// loaded again (row times, rebuilt checklist). The checklist is stored as
// given and the matter is not touched: callers that want either do it.
Result<SddDetail> save_sdd_detail(db::Connection& c, SddDetail d);

}  // namespace tb::sdd
