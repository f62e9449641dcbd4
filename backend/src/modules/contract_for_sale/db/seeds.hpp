#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::cfs {

Result<void> seed_contract_defaults(db::Connection& c);
// Whether `seed_contract_defaults` would write nothing.
Result<bool> defaults_seeded(db::Connection& c);

}  // namespace tb::cfs
