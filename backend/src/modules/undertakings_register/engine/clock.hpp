#pragma once
// Today as the register sees it: the current date in UTC, not the local date
// (just after midnight in Irish summer time it is still yesterday), the day
// the documents are dated with (`docgen::document_day`). Tests hold it at a
// fixed date with `ScopedUrToday`.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::undertakings {

std::chrono::sys_days ur_today();

// "%Y-%m-%d" of a day.
std::string format_day(std::chrono::sys_days d);
// A "%Y-%m-%d" text as a day, read as every tool reads a date (a year of up
// to four digits, a month and a day of one or two); none otherwise.
std::optional<std::chrono::sys_days> parse_day(std::string_view text);
// Today plus `days`, "%Y-%m-%d". A count that would leave the years 0..9999
// is a Validation error, never an overflow.
Result<std::string> day_after_today(long long days);

class ScopedUrToday {
public:
    explicit ScopedUrToday(std::chrono::year_month_day day);
    ~ScopedUrToday();
    ScopedUrToday(const ScopedUrToday&) = delete;
    ScopedUrToday& operator=(const ScopedUrToday&) = delete;

private:
    std::optional<std::chrono::sys_days> previous_;
};

}  // namespace tb::undertakings
