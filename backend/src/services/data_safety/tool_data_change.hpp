#pragma once
// A stored per-matter tool record announced whole, by every save that stores
// one: the bridge's upsert and the hand-off import of a record carried as its
// text.
#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/tool_data.hpp"
#include "services/app_state.hpp"

namespace tb {

// Announced as "matter_tool_data" under "<matter id>__<tool id>", its JSON
// compact with every object's members in byte order, as every queued change
// is written. Run it inside the save's transaction.
Result<void> record_tool_data_saved(db::Connection& conn, const settings::ToolDataRecord& stored, SyncEventSink& sink);

}  // namespace tb
