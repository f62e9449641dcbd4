#pragma once
// The will library that two tools share row for row, seeded for each under
// its own table prefix. It lives here, once, because a tool module may not
// reach into another's folder.
#include <string>
#include <string_view>

#include "db/seed_rows.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::db::seed {

// The will library: "<prefix>_settings" holding `settings` (their time
// aside), the nine will texts of `catalogue` in "<prefix>_templates" and its
// "custom_blank" slot (kind letter, category custom_blank).
Result<void> seed_will_library(Connection& c, const std::string& prefix, const drafting::DraftSettings& settings,
                               std::string_view catalogue);
// The nine will texts' keys and titles, in library order (the position is the seeded sort order).
const std::vector<std::pair<std::string, std::string>>& will_library_entries();

}  // namespace tb::db::seed
