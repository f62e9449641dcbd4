#pragma once
// The will drafter's store: each matter's will draft in `wd_matter_meta`, its
// wizard and its numbered versions, through the shared drafting store under
// the "wd" prefix.
#include "modules/will_drafter/records/templates.hpp"
#include "services/drafting/draft_store.hpp"

namespace tb::wills {

using WillStore = drafting::DraftStore<WdTool>;

const WillStore& will_store();
// The one way into and out of a matter's will draft. The load makes the
// matter's row with the default draft on its first read (NotFound for a
// matter that does not exist); the save stores what the user edits and the
// summary, and answers the draft as the load now assembles it.
Result<WillDraftDetail> load_will_draft_detail(db::Connection& c, const std::string& matter_id);
Result<WillDraftDetail> save_will_draft_detail(db::Connection& c, const WillDraftDetail& detail);
// The tables behind it, for the merge fields that read the stored draft.
const drafting::DraftTables& will_tables();

}  // namespace tb::wills
