#include "modules/family_law_separation/commands/commit.hpp"

#include "modules/family_law_separation/db/store.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::family_law {

Result<void> announce_fls_change(db::Connection& c, SyncEventSink& sink, const FlsMatterDetail& d) {
    TB_TRY_VOID(repo::touch_matter(c, d.matter_id));
    return record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d), sink);
}

Result<void> announce_fls_change(db::Connection& c, SyncEventSink& sink, const std::string& matter_id) {
    TB_TRY(FlsMatterDetail d, fls_store().load(c, matter_id));
    return announce_fls_change(c, sink, d);
}

}  // namespace tb::family_law
