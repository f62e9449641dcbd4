#pragma once
// The date rules every diary view uses: effective date, days to go, overdue,
// the derived risk level and the counts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/deadline_diary/records/deadline.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

// `postponed_to` when present, else `due_date`, read as "%Y-%m-%d" minus
// today, in days; none when there is no readable date.
std::optional<std::int32_t> deadline_days_until_due(const Deadline& d);
// Not completed and its effective date lies before today.
bool is_deadline_overdue(const Deadline& d);
// Critical priority: critical; overdue: critical for high priority, else
// high; under 4 days: high for high priority, else medium; 4 to 7: medium;
// otherwise (or no readable date) the deadline's own level.
RiskLevel derive_deadline_risk(const Deadline& d);
DiaryStats tally_diary_stats(const std::vector<Deadline>& deadlines);

}  // namespace tb::diary
