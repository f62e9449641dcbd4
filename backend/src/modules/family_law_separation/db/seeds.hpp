#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::family_law {

Result<void> seed_family_law(db::Connection& c);

// The settings a new installation holds (its time aside): what the first
// start stores, and what a read answers while the row is missing.
const drafting::DraftSettings& fls_default_settings();

}  // namespace tb::family_law
