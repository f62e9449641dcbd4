/*
 * Turns a stored tool record into one change entry, always marked "update", and hands it to
 * `record_change`, whose result it returns.
 */
#include "services/data_safety/tool_data_change.hpp"

#include "json/json.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb {

Result<void> record_tool_data_saved(db::Connection& conn, const settings::ToolDataRecord& stored, SyncEventSink& sink) {
    return record_change(
        conn, ChangeRecord{"matter_tool_data", repo::tool_data_entity_id(stored), "update", json::to_text_sorted(stored)},
        sink);
}

}  // namespace tb
