#include "modules/searches_due_diligence/commands/persist.hpp"

#include "modules/searches_due_diligence/db/store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::sdd {

// Announced as the shared copy's row, as every per-matter tool record is.
Result<void> announce_sdd_document(db::Connection& c, AppState& state, const SddDetail& stored) {
    TB_TRY(auto row, repo::load_tool_data(c, stored.matter_id, kToolId));
    if (!row) return AppError::database("Searches shared copy missing after save");
    return record_tool_document_change(c, stored.matter_id, kToolId, json::to_text(*row), state.sync_events());
}

Result<void> announce_sdd_change(db::Connection& c, AppState& state, const std::string& matter_id,
                                 std::optional<std::string> changed) {
    auto document = [matter_id](db::Connection& reader) -> Result<std::string> {
        TB_TRY(auto row, repo::load_tool_data(reader, matter_id, kToolId));
        if (row) return json::to_text(*row);
        // An attachment needs no saved document: until one is saved the
        // matter's searches are the document the tool opens with, and that
        // is what the vault keeps beside the change (nothing is stored),
        // an archived matter's as well.
        TB_TRY(SddDetail opened, sdd_detail_as_it_stands(reader, matter_id));
        return json::to_text(opened);
    };
    return record_tool_change(c, matter_id, kToolId, std::move(document), state.sync_events(), std::move(changed));
}

Result<SddDetail> store_sdd_document(db::Connection& c, AppState& state, const SddDetail& d) {
    TB_TRY(SddDetail stored, save_sdd_detail(c, d));
    TB_TRY_VOID(announce_sdd_document(c, state, stored));
    return stored;
}

}  // namespace tb::sdd
