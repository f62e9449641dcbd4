#include "modules/undertakings_register/commands/commit.hpp"

#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/deadline_sync.hpp"

namespace tb::undertakings {

Result<void> announce_ur_detail(db::Connection& c, AppState& state, const std::string& matter_id,
                                std::optional<std::string> changed) {
    return record_tool_change(c, matter_id, kToolId, ur_document_of(matter_id), state.sync_events(),
                              std::move(changed));
}

Result<void> commit_document_change(db::Connection& c, AppState& state, const UrMatterDetail& stored) {
    return record_tool_document_change(c, stored.matter_id, kToolId, json::to_text(stored), state.sync_events());
}

Result<void> commit_undertaking_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    // An undertaking already held can be changed or removed while its matter
    // is in the bin, as a deadline or an attachment can. The diary reads live
    // matters only: it is not re-collected then, and picks the register up
    // again at its next sync once the matter is back.
    TB_TRY(const std::optional<std::string> live, repo::matter_stamp(c, matter_id));
    if (live) TB_TRY_VOID(deadline_sync::sync_from(c, matter_id, kToolId));
    return announce_ur_detail(c, state, matter_id);
}

}  // namespace tb::undertakings
