#include "modules/time_billing/commands/announce.hpp"

#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/wip_store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::billing {

std::function<Result<std::string>(db::Connection& reader)> billing_summary_of(const std::string& matter_id) {
    return [matter_id](db::Connection& reader) -> Result<std::string> {
        TB_TRY_VOID(repo::read_matter(reader, matter_id));
        TB_TRY(TrbSettings settings, load_billing_settings(reader));
        TB_TRY(WipSummary wip, matter_wip_totals(reader, matter_id, settings));
        TB_TRY(std::int64_t entries, reader.scalar_int("SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = ?1 "
                                                       "AND deleted_at IS NULL",
                                                       matter_id));
        return json::to_text(TrbToolSummary{static_cast<std::uint64_t>(entries), wip.unbilled_total_cents});
    };
}

Result<void> announce_billing_document(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    // Recorded as the matter's billing record (how many entries it holds and
    // its work in progress), read once the writer is let go: one entry's
    // save costs no more on a matter of thousands.
    return record_tool_change(c, matter_id, kToolId, billing_summary_of(matter_id), sink);
}

Result<void> commit_billing_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    return announce_billing_document(c, matter_id, state.sync_events());
}

}  // namespace tb::billing
