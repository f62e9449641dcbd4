#include "modules/time_billing/commands/announce.hpp"

#include "modules/time_billing/db/wip_store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::billing {

Result<void> announce_billing_document(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    // The matter's whole billing (every entry, every invoice) is read for
    // the vault's copy once the writer is let go: one entry's save holds the
    // writer no longer on a matter of thousands.
    return record_tool_change(
        c, matter_id, kToolId,
        [matter_id](db::Connection& reader) -> Result<std::string> {
            TB_TRY(TrbMatterDetail d, load_matter_billing_context(reader, matter_id));
            return json::to_text(d);
        },
        sink);
}

Result<void> commit_billing_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    return announce_billing_document(c, matter_id, state.sync_events());
}

}  // namespace tb::billing
