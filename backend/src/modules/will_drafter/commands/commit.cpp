#include "modules/will_drafter/commands/commit.hpp"

#include "modules/will_drafter/db/store.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::wills {

Result<void> announce_will_change(db::Connection& c, SyncEventSink& sink, const WillDraftDetail& d) {
    return record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d), sink);
}

Result<void> announce_will_change(db::Connection& c, SyncEventSink& sink, const std::string& matter_id) {
    // A step of the wizard changes a little of the will: the whole of it is
    // read for the vault's copy once the writer is let go.
    return record_tool_change(
        c, matter_id, kToolId,
        [matter_id](db::Connection& reader) -> Result<std::string> {
            TB_TRY(WillDraftDetail d, load_will_draft_detail(reader, matter_id));
            return json::to_text(d);
        },
        sink);
}

}  // namespace tb::wills
