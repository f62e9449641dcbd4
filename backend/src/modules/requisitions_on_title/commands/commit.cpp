/*
 * Stores a changed requisitions document and announces it under the tool's id, on the connection
 * the caller passes.
 */
#include "modules/requisitions_on_title/commands/commit.hpp"

#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::rot {

Result<void> announce_rot_detail(db::Connection& c, AppState& state, const RotMatterDetail& d) {
    return record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d),
                                       state.sync_events());
}

// The announcement carries the stored document, not the one passed in, so its JSON matches what
// was saved.
Result<RotMatterDetail> commit_rot_detail(db::Connection& c, AppState& state, RotMatterDetail d) {
    TB_TRY(RotMatterDetail stored, save_rot_detail(c, std::move(d)));
    TB_TRY_VOID(announce_rot_detail(c, state, stored));
    return stored;
}

}  // namespace tb::rot
