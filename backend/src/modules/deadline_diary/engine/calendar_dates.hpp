#pragma once
// The diary's dates: today's UTC date (which tests may fix), "%Y-%m-%d"
// reading and writing, and day arithmetic that never leaves the calendar.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb::diary {

using Day = std::chrono::sys_days;

// Today's date in UTC, or the date a test fixed.
Day diary_today();
// Fixes today's date (tests); none returns to the system clock.
void fix_diary_today(std::optional<Day> day);

// The whole text as a date "%Y-%m-%d" (year of up to four digits, month and
// day of one or two), or none.
std::optional<Day> parse_iso_date(std::string_view text);
std::string format_iso_date(Day d);
// The day `days` after `d`, or none when it leaves years 1 to 9999.
std::optional<Day> add_days(Day d, std::int64_t days);

}  // namespace tb::diary
