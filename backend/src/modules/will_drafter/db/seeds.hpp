#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"

// The catalogues of built-in texts the seeding writes into its library rows
// (db/seed_texts.hpp); the tool registers their sources.
namespace tb::db::catalogue {
inline constexpr std::string_view will_texts = "will_texts";  // wd_templates (and, shared, fls_templates)
}  // namespace tb::db::catalogue

namespace tb::wills {

Result<void> seed_will_drafter(db::Connection& c);

// The settings a new installation holds (its time aside): what the first
// start stores, and what a read answers while the row is missing.
const drafting::DraftSettings& default_will_settings();

}  // namespace tb::wills
