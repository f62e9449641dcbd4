#pragma once
// The per-matter tool documents of `matter_tool_data`, kept as opaque text.
// Callers hold the database lock. None of these records a change or touches
// the matter: a caller that needs either does it itself (the upsert command
// does both).
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/tool_data.hpp"

namespace tb::repo {

using settings::ToolDataRecord;
using settings::UpsertToolDataInput;

// The live record of the pair, or none.
Result<std::optional<ToolDataRecord>> load_tool_data(db::Connection& c, std::string_view matter_id,
                                                     std::string_view tool_id);
// Inserts or updates the pair's text and answers the row as read back. A
// soft-deleted record of the pair is revived (same id, version raised), as the
// pair is unique over every row.
Result<ToolDataRecord> save_tool_data(db::Connection& c, const UpsertToolDataInput& input);
// Writes the pair's text and reads nothing back: one UPDATE when the pair has
// a row (a soft-deleted one comes back, version raised), else one INSERT.
Result<void> store_tool_text(db::Connection& c, std::string_view matter_id, std::string_view tool_id,
                             std::string_view data_json);
// A tool's summary row, written from the tool's declared summary record with
// every object's keys in byte order: the shape the services and peers that read
// the shared store have always been given. Answers the text written, for the
// caller's change record.
template <json::Record Summary>
Result<std::string> save_tool_summary(db::Connection& c, std::string_view matter_id, std::string_view tool_id,
                                      const Summary& summary) {
    std::string text = json::to_text_sorted(summary);
    TB_TRY_VOID(store_tool_text(c, matter_id, tool_id, text));
    return text;
}
// Every live record of the matter.
Result<std::vector<ToolDataRecord>> list_tool_data(db::Connection& c, std::string_view matter_id);
// Copies every live record of `source` to `target` under new ids with one
// shared time; answers the copies. Opens no transaction: run it in the
// caller's, so a failure part-way leaves nothing.
Result<std::vector<ToolDataRecord>> copy_tool_data(db::Connection& c, std::string_view source_matter_id,
                                                   std::string_view target_matter_id);
// The record as a JSON value (data_json stays a string).
nlohmann::json write_tool_data_value(const ToolDataRecord& r);
// "<matter_id>__<tool_id>": the record's id in the vault and the sync outbox.
std::string tool_data_entity_id(const ToolDataRecord& r);

}  // namespace tb::repo
