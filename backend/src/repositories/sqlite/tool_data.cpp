/*
 * Stores one JSON text per matter and tool in `matter_tool_data`. Saving updates the pair's row or
 * inserts one, then reads it back through the same query that loads it; copying gives another
 * matter new rows with the same texts. Loading and listing see live rows only, while the update in
 * a save also reaches soft-deleted ones. The JSON is carried as text and is not parsed here.
 */
#include "repositories/sqlite/tool_data.hpp"

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::repo {

namespace {
// The column order must match the type list in `map_tool_data_row`, which reads by position. The
// trailing space lets callers append their WHERE directly.
constexpr std::string_view kColumns =
    "SELECT id, matter_id, tool_id, data_json, created_at, updated_at, deleted_at, sync_version "
    "FROM matter_tool_data ";

Result<ToolDataRecord> map_tool_data_row(const db::Row& r) {
    return db::read_record<ToolDataRecord, std::string, std::string, std::string, std::string, std::string,
                           std::string, std::optional<std::string>, std::int64_t>(r);
}

// Unlike the other reads, this does not filter on `deleted_at`; it serves to read back a row just
// inserted by its id.
Result<ToolDataRecord> read_by_id(db::Connection& c, const std::string& id) {
    return db::read_one<ToolDataRecord>(c, std::string(kColumns) + "WHERE id = ?1", map_tool_data_row, id);
}
}  // namespace

Result<std::optional<ToolDataRecord>> load_tool_data(db::Connection& c, std::string_view matter_id,
                                                     std::string_view tool_id) {
    return db::read_optional<ToolDataRecord>(
        c, std::string(kColumns) + "WHERE matter_id = ?1 AND tool_id = ?2 AND deleted_at IS NULL LIMIT 1",
        map_tool_data_row, matter_id, tool_id);
}

Result<void> store_tool_text(db::Connection& c, std::string_view matter_id, std::string_view tool_id,
                             std::string_view data_json) {
    const std::string now = db::now_rfc3339();
    // The pair is unique over every row, live or not: a soft-deleted record
    // is brought back with the new text rather than duplicated.
    TB_TRY(int changed, c.execute("UPDATE matter_tool_data SET data_json = ?1, updated_at = ?2, deleted_at = NULL, "
                                  "sync_version = sync_version + 1 WHERE matter_id = ?3 AND tool_id = ?4",
                                  data_json, now, matter_id, tool_id));
    // One matching row is enough, and it keeps its id and `created_at`, even when brought back
    // from deletion. Only a pair with no row at all goes on to the insert, at version 1.
    if (changed > 0) return {};
    TB_TRY_VOID(c.execute("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, "
                          "updated_at, deleted_at, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?5, NULL, 1)",
                          db::new_uuid_v4(), matter_id, tool_id, data_json, now));
    return {};
}

Result<ToolDataRecord> save_tool_data(db::Connection& c, const UpsertToolDataInput& input) {
    TB_TRY_VOID(store_tool_text(c, input.matter_id, input.tool_id, input.data_json));
    TB_TRY(auto saved, load_tool_data(c, input.matter_id, input.tool_id));
    // The store above has just left a live row for the pair, so finding none is reported as a
    // database error, not as an empty answer.
    if (!saved) return AppError::database("Query returned no rows");
    return std::move(*saved);
}

// The query sets no order, so callers must not rely on one.
Result<std::vector<ToolDataRecord>> list_tool_data(db::Connection& c, std::string_view matter_id) {
    return db::read_rows<ToolDataRecord>(c, std::string(kColumns) + "WHERE matter_id = ?1 AND deleted_at IS NULL",
                                         map_tool_data_row, matter_id);
}

// Copies live records only; each gets a new id and starts at version 1, whatever the source's
// version. The target must have no row for these tools, not even a soft-deleted one: this is a
// plain INSERT, and the pair is unique over every row. The first failure ends the copying with its
// error, and undoing the rows already inserted is left to the caller's transaction.
Result<std::vector<ToolDataRecord>> copy_tool_data(db::Connection& c, std::string_view source_matter_id,
                                                   std::string_view target_matter_id) {
    TB_TRY(auto source, list_tool_data(c, source_matter_id));
    // Taken once, so all copies of one call carry the same time.
    const std::string now = db::now_rfc3339();
    std::vector<ToolDataRecord> out;
    out.reserve(source.size());
    for (const auto& r : source) {
        std::string id = db::new_uuid_v4();
        TB_TRY_VOID(c.execute("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, "
                              "updated_at, deleted_at, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?5, NULL, 1)",
                              id, target_matter_id, r.tool_id, r.data_json, now));
        // Read back rather than built in memory, so the answer is what the table holds.
        TB_TRY(auto copy, read_by_id(c, id));
        out.push_back(std::move(copy));
    }
    return out;
}

nlohmann::json write_tool_data_value(const ToolDataRecord& r) { return json::to_value(r); }

// Names the record by its pair, not its row id: matter "m1" and tool "notes" give "m1__notes".
std::string tool_data_entity_id(const ToolDataRecord& r) { return r.matter_id + "__" + r.tool_id; }

}  // namespace tb::repo
