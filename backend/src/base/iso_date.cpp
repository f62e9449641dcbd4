/*
 * Reads, writes and shifts calendar dates by way of `std::chrono`, keeping no state of its own.
 * `parse_iso_date` takes its text apart from the front with `read_number` and lets the calendar
 * judge the three numbers. `irish_date` cuts the date out with `leading_iso_date` and has
 * `parse_iso_date` confirm it before it rearranges the digits.
 */
#include "base/iso_date.hpp"

#include <cstdio>
#include <ctime>

namespace tb::dates {

namespace {
// Takes at most `max_digits` digits off the front of `t` and leaves the rest to the caller: a
// fifth year digit is then found where the "-" belongs, and the date is refused. False when there
// is no digit at all. The cap also keeps `out` from overflowing.
bool read_number(std::string_view& t, int max_digits, int& out) {
    int digits = 0;
    out = 0;
    while (!t.empty() && t.front() >= '0' && t.front() <= '9' && digits < max_digits) {
        out = out * 10 + (t.front() - '0');
        t.remove_prefix(1);
        ++digits;
    }
    return digits > 0;
}
}  // namespace

std::optional<Day> parse_iso_date(std::string_view t) {
    int y = 0, m = 0, d = 0;
    if (!read_number(t, 4, y) || t.empty() || t.front() != '-') return std::nullopt;
    t.remove_prefix(1);
    if (!read_number(t, 2, m) || t.empty() || t.front() != '-') return std::nullopt;
    t.remove_prefix(1);
    if (!read_number(t, 2, d) || !t.empty()) return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    // Refuses what the digits alone let through: "2026-02-29" reads as 2026, 2 and 29 but is no
    // day of that year.
    if (!ymd.ok()) return std::nullopt;
    return Day{ymd};
}

std::string format_iso_date(Day d) {
    std::chrono::year_month_day ymd{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::optional<Day> add_days(Day d, std::int64_t days) {
    constexpr std::int64_t kLimit = 4'000'000;  // far beyond the span of years 1 to 9999
    // Tested before the addition, so a huge count cannot overflow it. The year test below draws
    // the exact line: 9999-12-31 plus 1 day lands in year 10000 and gives none.
    if (days > kLimit || days < -kLimit) return std::nullopt;
    Day r = d + std::chrono::days{days};
    int y = static_cast<int>(std::chrono::year_month_day{r}.year());
    if (y < 1 || y > 9999) return std::nullopt;
    return r;
}

std::optional<std::string> leading_iso_date(std::string_view text) {
    // Tests the length and the fifth character only; whether the ten characters form a date is
    // left to the caller.
    if (text.size() < 10 || text[4] != '-') return std::nullopt;
    return std::string(text.substr(0, 10));
}

std::string irish_date(std::string_view text) {
    const auto iso = leading_iso_date(text);
    if (!iso || !parse_iso_date(*iso) || (*iso)[7] != '-') return std::string(text);
    return iso->substr(8, 2) + "/" + iso->substr(5, 2) + "/" + iso->substr(0, 4);
}

namespace {
std::string date_in_words(Day d, bool two_digit_day) {
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    const std::chrono::year_month_day ymd{d};
    const unsigned day = static_cast<unsigned>(ymd.day());
    return (two_digit_day && day < 10 ? "0" : "") + std::to_string(day) + " " +
           kMonths[static_cast<unsigned>(ymd.month()) - 1] + " " + std::to_string(static_cast<int>(ymd.year()));
}
}  // namespace

std::string long_date_words(Day d) { return date_in_words(d, false); }
std::string long_date_words_two_digit_day(Day d) { return date_in_words(d, true); }

std::string utc_date(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

}  // namespace tb::dates
