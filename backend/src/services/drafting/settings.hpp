#pragma once
// A drafting tool's settings row ('default' in "<prefix>_settings"). The
// prefix is the tool's own fixed table prefix, never a caller's text; any
// other shape is refused before it reaches SQL.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::drafting {

// Fails "Database error: Query returned no rows" when the row is missing.
Result<DraftSettings> get_draft_settings(db::Connection& c, std::string_view prefix);
// Writes every field (the record's own time is replaced by now); answers the row read back.
Result<DraftSettings> save_draft_settings(db::Connection& c, std::string_view prefix, const DraftSettings& s);

}  // namespace tb::drafting
