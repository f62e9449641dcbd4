#pragma once
// The date rules every diary view uses: effective date, days to go, overdue,
// the derived risk level, the counts, and the reminder dates.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/deadline_diary/records/deadline.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

// `postponed_to` when present, else `due_date`, read as "%Y-%m-%d" minus
// today, in days; none when there is no readable date.
std::optional<std::int32_t> deadline_days_until_due(const Deadline& d);
// Not completed and its effective date lies before today.
bool deadline_is_overdue(const Deadline& d);
// Critical priority: critical; overdue: critical for high priority, else
// high; under 4 days: high for high priority, else medium; 4 to 7: medium;
// otherwise (or no readable date) the deadline's own level.
RiskLevel derive_deadline_risk(const Deadline& d);
DiaryStats count_diary_stats(const std::vector<Deadline>& deadlines);

// (date, offset) for each offset: the due date less the offset, leaving out
// dates before yesterday, sorted by date (stable). Empty without a readable
// `due_date`.
std::vector<std::pair<std::string, std::int32_t>> compute_reminder_dates(const Deadline& d,
                                                                         const std::vector<std::int32_t>& offsets);

}  // namespace tb::diary
