#pragma once
// The dates a deadline's reminders fall on, from its due date and the firm's
// offsets.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "modules/deadline_diary/records/deadline.hpp"

namespace tb::diary {

// (date, offset) for each offset: the due date less the offset, leaving out
// dates before yesterday, sorted by date (stable). Empty without a readable
// `due_date`.
std::vector<std::pair<std::string, std::int32_t>> compute_reminder_dates(const Deadline& d,
                                                                         const std::vector<std::int32_t>& offsets);

}  // namespace tb::diary
