#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

// The catalogues of built-in texts the seeding writes into its library rows
// (db/seed_texts.hpp); the tool registers their sources.
namespace tb::db::catalogue {
inline constexpr std::string_view declarations = "declarations";  // sda_templates
}  // namespace tb::db::catalogue

namespace tb::declarations {

// At every start, after the migrations: the settings row, the nine built-in
// declarations and the custom blank slot, each only when it is missing.
Result<void> seed_sda_settings(db::Connection& c);

}  // namespace tb::declarations
