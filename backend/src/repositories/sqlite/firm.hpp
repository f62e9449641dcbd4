#pragma once
// The firm record 'firm-default' and its members. Creating and renaming the
// firm and enrolling profiles are the seeding steps `db::ensure_firm` and
// `db::sync_firm_members` (db/seed.hpp); this store reads what they keep.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/firm.hpp"

namespace tb::repo {

inline constexpr std::string_view kDefaultFirmId = "firm-default";

// "Not found: Firm <id>" without a row.
Result<settings::Firm> read_firm(db::Connection& c, std::string_view firm_id);
// Creates the firm or renames it to a non-blank name, then answers it as stored.
Result<settings::Firm> ensure_firm(db::Connection& c, std::string_view firm_name);
// Live members, master profiles first, then by display name; members whose
// profile row is gone come last with no display name.
Result<std::vector<settings::FirmMember>> list_firm_members(db::Connection& c, std::string_view firm_id);

}  // namespace tb::repo
