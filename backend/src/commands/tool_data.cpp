// The per-matter tool documents through the bridge: get_tool_data, upsert_tool_data.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/tool_data_change.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using settings::ToolDataRecord;

Result<std::optional<ToolDataRecord>> get_tool_data(AppState& state, std::string matter_id, std::string tool_id) {
    TB_TRY(auto db, read_db(state));
    return repo::load_tool_data(db.conn(), matter_id, tool_id);
}

// The writer is taken before the transaction and held until it ends, so the matter check, the save
// and the outbox entry see one state of the database.
Result<ToolDataRecord> upsert_tool_data(AppState& state, settings::UpsertToolDataInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<ToolDataRecord> {
        // The matter is read only for its error: when the read fails, the command ends here and no
        // tool document is written for that id.
        TB_TRY_VOID(repo::read_matter(c, input.matter_id));
        TB_TRY(ToolDataRecord stored, repo::save_tool_data(c, input));
        // The save and its outbox entry commit together, or neither does.
        TB_TRY_VOID(record_tool_data_saved(c, stored, state.sync_events()));
        // The page gets the record as the save returned it, not an echo of its input.
        return stored;
    });
}

}  // namespace

TB_COMMANDS(tool_data) {
    reg.command("get_tool_data", get_tool_data, "matterId", "toolId");
    reg.command("upsert_tool_data", upsert_tool_data, "input");
}

}  // namespace tb
