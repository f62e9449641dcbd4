#include "modules/family_law_separation/commands/commit.hpp"

#include "modules/family_law_separation/db/store.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::family_law {

Result<void> announce_fls_change(db::Connection& c, SyncEventSink& sink, const FlsMatterDetail& d) {
    return record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d), sink);
}

Result<void> announce_fls_change(db::Connection& c, SyncEventSink& sink, const std::string& matter_id) {
    // A step of the wizard changes a little of the record: the whole of it
    // is read for the vault's copy once the writer is let go.
    return record_tool_change(
        c, matter_id, kToolId,
        [matter_id](db::Connection& reader) -> Result<std::string> {
            TB_TRY(FlsMatterDetail d, load_family_law_detail(reader, matter_id));
            return json::to_text(d);
        },
        sink);
}

}  // namespace tb::family_law
