#pragma once
// The will drafter's store: each matter's will draft in `wd_matter_meta`, its
// wizard and its numbered versions, through the shared drafting store under
// the "wd" prefix.
#include "modules/will_drafter/records/templates.hpp"
#include "services/drafting/draft_store.hpp"

namespace tb::wills {

using WillStore = drafting::DraftStore<WdTool>;

const WillStore& will_store();
// The tables behind it, for the merge fields that read the stored draft.
const drafting::DraftTables& will_tables();

}  // namespace tb::wills
