#pragma once
// The date texts the leasehold calculations understand: "%Y-%m-%d",
// "%d-%m-%Y" and "%d/%m/%Y", trimmed of white space, real calendar days only.
#include <chrono>
#include <optional>
#include <string_view>

namespace tb::leasehold {

std::optional<std::chrono::year_month_day> read_lmud_date(std::string_view text);

// The same day `years` calendar years later; 29 February falls back to
// 28 February in a common year. None beyond the calendar's range.
std::optional<std::chrono::year_month_day> add_calendar_years(std::chrono::year_month_day day, long long years);
// The same day `months` calendar months later; a day the month lacks falls
// back to its last day (31 January + 1 month is 28 or 29 February). None
// beyond the calendar's range.
std::optional<std::chrono::year_month_day> add_calendar_months(std::chrono::year_month_day day, long long months);

}  // namespace tb::leasehold
