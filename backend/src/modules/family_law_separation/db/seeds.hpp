#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing; and that settings row
// read and saved.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::family_law {

Result<void> seed_family_law(db::Connection& c);

// The settings a new installation holds (its time aside): what the first
// start stores, and what a read answers while the row is missing.
const drafting::DraftSettings& fls_default_settings();

// The settings row; while it is missing, the defaults stamped now.
Result<drafting::DraftSettings> load_family_law_settings(db::Connection& c);
// Upserts the row, stamped with the time of the save (the record's own time
// is not kept), and answers it as read back.
Result<drafting::DraftSettings> save_family_law_settings(db::Connection& c, const drafting::DraftSettings& settings);

}  // namespace tb::family_law
