#pragma once
// Each matter's separation record in `fls_matter_meta`, its wizard and its
// numbered versions, through the shared drafting store under the "fls" prefix.
#include "modules/family_law_separation/records/templates.hpp"
#include "services/drafting/draft_store.hpp"

namespace tb::family_law {

using FlsStore = drafting::DraftStore<FlsTool>;

const FlsStore& fls_store();
const drafting::DraftTables& fls_tables();

}  // namespace tb::family_law
