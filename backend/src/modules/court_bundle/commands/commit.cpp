/*
 * Runs both closing steps of a workspace write on the caller's connection, opening no transaction
 * itself.
 */
#include "modules/court_bundle/commands/commit.hpp"

#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/deadline_sync.hpp"

namespace tb::court_bundle {

// A failed deadline sync returns before the change is recorded. Callers pass what
// `save_bundle_detail` returned, not their own edited copy.
Result<void> commit_workspace(db::Connection& c, AppState& state, const BundleWorkspaceDetail& stored) {
    TB_TRY_VOID(deadline_sync::sync_from(c, stored.matter_id, kToolId));
    return record_tool_document_change(c, stored.matter_id, kToolId, tool_data_copy(stored), state.sync_events());
}

}  // namespace tb::court_bundle
