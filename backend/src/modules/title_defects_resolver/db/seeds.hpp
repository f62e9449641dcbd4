#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

// The catalogues of built-in texts the seeding writes into its library rows
// (db/seed_texts.hpp); the tool registers their sources.
namespace tb::db::catalogue {
inline constexpr std::string_view title_defect_templates = "tdr_templates";  // tdr_templates
inline constexpr std::string_view title_defect_library = "tdr_library";  // tdr_common_library
}  // namespace tb::db::catalogue

namespace tb::title {

Result<void> seed_defaults(db::Connection& c);

}  // namespace tb::title
