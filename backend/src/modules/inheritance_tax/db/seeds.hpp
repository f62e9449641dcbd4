#pragma once
// The row the tool needs from the first start: its settings row, written
// only when missing.
#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::inheritance {

// Stores the default settings when there is no settings row; an existing
// row is never changed.
Result<void> seed_it_settings(db::Connection& c);

}  // namespace tb::inheritance
