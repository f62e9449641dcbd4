#include "modules/will_drafter/commands/commit.hpp"

#include "modules/will_drafter/db/store.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::wills {

Result<void> announce_will_change(db::Connection& c, SyncEventSink& sink, const WillDraftDetail& d) {
    TB_TRY_VOID(repo::touch_matter(c, d.matter_id));
    return record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d), sink);
}

Result<void> announce_will_change(db::Connection& c, SyncEventSink& sink, const std::string& matter_id) {
    TB_TRY(WillDraftDetail d, will_store().load(c, matter_id));
    return announce_will_change(c, sink, d);
}

}  // namespace tb::wills
