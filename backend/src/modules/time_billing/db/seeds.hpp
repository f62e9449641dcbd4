#pragma once
// The rows the tool needs from the first start: its settings row and its
// built-in libraries, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

// The catalogues of built-in texts the seeding writes into its library rows
// (db/seed_texts.hpp); the tool registers their sources.
namespace tb::db::catalogue {
inline constexpr std::string_view billing = "billing";  // trb_templates
}  // namespace tb::db::catalogue

namespace tb::billing {

Result<void> seed_time_billing(db::Connection& c);

// One solicitor per live profile, in display-name order, at the settings'
// default hourly rate; run by the seeding when no live staff member exists.
Result<void> seed_staff_from_profiles(db::Connection& c);

}  // namespace tb::billing
