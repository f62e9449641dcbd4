#pragma once
// Calendar dates written "%Y-%m-%d": reading (leniently: a year of up to four
// digits, a month and a day of one or two), writing, and day arithmetic that
// never leaves years 1 to 9999. Shared by every tool that dates something
// from a stored text, so that the same text gives the same day everywhere.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb::dates {

using Day = std::chrono::sys_days;

// The whole text as a date, or none.
std::optional<Day> parse_iso_date(std::string_view text);
std::string format_iso_date(Day d);
// The day `days` after `d`, or none when it leaves years 1 to 9999.
std::optional<Day> add_days(Day d, std::int64_t days);
// The date in words, as a letter or a notice writes it: "14 October 2015".
std::string long_date_words(Day d);
inline std::string long_date_words(std::chrono::year_month_day d) { return long_date_words(Day{d}); }
// The same with the day always two digits, as the tools' letters date
// themselves: "05 March 2026".
std::string long_date_words_two_digit_day(Day d);
// The first ten characters when the fifth is "-" (a date or a timestamp).
std::optional<std::string> leading_iso_date(std::string_view text);
// The one form a solicitor reads a date in, on screen and on paper:
// "18/12/2026" from "2026-12-18" or a timestamp that starts with it; any
// other text as it is.
std::string irish_date(std::string_view text);
// Today's date in UTC (the system's time), written with the strftime `format`.
std::string utc_date(const char* format);

}  // namespace tb::dates
