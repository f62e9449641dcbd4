#pragma once
// The diary's dates: today's UTC date (which tests may fix), and the shared
// "%Y-%m-%d" reading, writing and day arithmetic (base/iso_date.hpp).
#include <chrono>
#include <optional>

#include "base/iso_date.hpp"

namespace tb::diary {

using Day = std::chrono::sys_days;

// Today's date in UTC (the day the documents are dated with,
// `docgen::document_day`), or the date a test fixed.
Day diary_today();
// Fixes today's date (tests); none returns to the system clock.
void fix_diary_today(std::optional<Day> day);

using dates::add_days;
using dates::format_iso_date;
using dates::parse_iso_date;

}  // namespace tb::diary
