#pragma once
// A drafting tool's settings row ('default' in "<prefix>_settings"). The
// prefix is the tool's own fixed table prefix, never a caller's text; any
// other shape is refused before it reaches SQL.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::drafting {

// The mode a stored `mode` (a draft's row) or `default_mode` (the settings
// row) names, read leniently: "mirror" and "full_planning" exactly, any other
// text the simple mode.
DraftMode will_mode_from_str(std::string_view text);

// Fails "Database error: Query returned no rows" when the row is missing.
Result<DraftSettings> get_draft_settings(db::Connection& c, std::string_view prefix);
// The row, or while it is missing (only an outside edit removes it) the tool's
// `defaults` stamped now, so a read never answers a raw database error; the
// next save writes the row again.
Result<DraftSettings> get_draft_settings_or(db::Connection& c, std::string_view prefix, DraftSettings defaults);
// A new installation's settings of a drafting tool (its time aside): the
// simple mode, the archive restricted by profile, nothing attached to new
// matters, no folder of its own, an empty checklist, the firm's letterhead,
// no permissions, and the tool's own disclaimer.
DraftSettings first_start_settings(std::string disclaimer_text);
// Writes every field (the record's own time is replaced by now); answers the row read back.
Result<DraftSettings> save_draft_settings(db::Connection& c, std::string_view prefix, const DraftSettings& s);

}  // namespace tb::drafting
