#include "modules/time_billing/commands/announce.hpp"

#include "modules/time_billing/db/wip_store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::billing {

Result<void> announce_billing_document(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    TB_TRY(TrbMatterDetail d, load_matter_billing_context(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), sink);
}

Result<void> commit_billing_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    TB_TRY_VOID(repo::touch_matter(c, matter_id));
    return announce_billing_document(c, matter_id, state.sync_events());
}

}  // namespace tb::billing
