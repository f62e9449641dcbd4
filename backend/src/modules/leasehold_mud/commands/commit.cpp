/*
 * Records a changed leasehold file as JSON text under the tool's id, then syncs the matter's
 * deadlines; if recording fails, the deadlines are not touched.
 */
#include "modules/leasehold_mud/commands/commit.hpp"

#include "modules/leasehold_mud/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/deadline_sync.hpp"

namespace tb::leasehold {

Result<void> announce_lmud_change(db::Connection& c, AppState& state, const LmudMatterDetail& d) {
    TB_TRY_VOID(record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d), state.sync_events()));
    return deadline_sync::sync_from(c, d.matter_id, kToolId);
}

}  // namespace tb::leasehold
