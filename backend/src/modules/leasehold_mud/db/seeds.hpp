#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <optional>
#include <string_view>

#include "base/error.hpp"
#include "db/seed_texts.hpp"
#include "db/sqlite.hpp"

// The catalogues of built-in texts the seeding writes into its library rows
// (db/seed_texts.hpp); the tool registers their sources.
namespace tb::db::catalogue {
inline constexpr std::string_view leasehold = "leasehold";  // lmud_templates
}  // namespace tb::db::catalogue

namespace tb::leasehold {

Result<void> seed_lmud_settings(db::Connection& c);

// The text of a built-in template with the placeholders it holds and the
// columns that belong with it (category, kind, matter types); none for a key
// the catalogue does not have. The source of the "leasehold" catalogue.
std::optional<db::BuiltinText> builtin_template_text(std::string_view key);

}  // namespace tb::leasehold
