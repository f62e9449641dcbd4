#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::pra {

Result<void> seed_pra_settings(db::Connection& c);

}  // namespace tb::pra
