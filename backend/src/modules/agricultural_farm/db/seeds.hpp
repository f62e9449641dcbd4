#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::farm {

Result<void> seed_aft_settings(db::Connection& c);

}  // namespace tb::farm
