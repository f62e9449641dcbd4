#pragma once
// Each matter's separation record in `fls_matter_meta`, its wizard and its
// numbered versions, through the shared drafting store under the "fls" prefix.
#include "modules/family_law_separation/records/templates.hpp"
#include "services/drafting/draft_store.hpp"

namespace tb::family_law {

using FlsStore = drafting::DraftStore<FlsTool>;

const FlsStore& fls_store();
const drafting::DraftTables& fls_tables();

// The one way into and out of a matter's separation record. The load makes
// the matter's row with the default record on its first read (NotFound for a
// matter that does not exist or is deleted); the save stores what the user
// edits and the summary, and answers the record as the load now assembles it.
Result<FlsMatterDetail> load_family_law_detail(db::Connection& c, const std::string& matter_id);
Result<FlsMatterDetail> save_family_law_detail(db::Connection& c, const FlsMatterDetail& detail);

// The library templates suggested for the matter by its stored mode and
// trusts (a record never opened being a simple one without trusts), highest
// priority first. A matter that does not exist has none; a library that
// cannot be read is the error, not an empty list.
Result<std::vector<FlsDocumentSuggestion>> suggest_family_law_documents(db::Connection& c,
                                                                        const std::string& matter_id);

}  // namespace tb::family_law
