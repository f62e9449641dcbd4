/*
 * Reads dates by taking digits and separators off the front of a view, and moves dates by whole
 * years or months. A reading succeeds only when the whole trimmed text fits one form and names a
 * real day. The two adders expect a valid date and give an empty result when the year leaves the
 * range checked.
 */
#include "modules/leasehold_mud/engine/dates.hpp"

#include <cctype>
#include <string>

#include "base/text_trim.hpp"

namespace tb::leasehold {

namespace {

// A number of `min` to `max` ASCII digits at the front of `s`, taken off it.
std::optional<int> number(std::string_view& s, std::size_t min, std::size_t max) {
    std::size_t n = 0;
    int v = 0;
    while (n < s.size() && n < max && std::isdigit(static_cast<unsigned char>(s[n]))) v = v * 10 + (s[n++] - '0');
    // On too few digits `s` stays as it was. With a maximum of two, "2026" gives 20 and leaves
    // "26", so the separator expected next is missing.
    if (n < min) return std::nullopt;
    s.remove_prefix(n);
    return v;
}

bool separator(std::string_view& s, char sep) {
    if (s.empty() || s.front() != sep) return false;
    s.remove_prefix(1);
    return true;
}

std::optional<std::chrono::year_month_day> make(int y, int m, int d) {
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

}  // namespace

// A year of four digits, a month and a day of one or two, as the shared
// "%Y-%m-%d" reader takes them ("2026-3-15" is 15 March 2026): a screen
// sends the padded form, but a typed or imported date need not be.
std::optional<std::chrono::year_month_day> read_lmud_date(std::string_view text) {
    const std::string_view trimmed = text::trim_unicode_space(text);
    {
        std::string_view s = trimmed;
        auto y = number(s, 4, 4);
        std::optional<int> m, d;
        if (y && separator(s, '-') && (m = number(s, 1, 2)) && separator(s, '-') && (d = number(s, 1, 2)) && s.empty())
            return make(*y, *m, *d);
    }
    // Both separators must be the same: "15/3/2026" is read, "15/3-2026" is not.
    for (char sep : {'-', '/'}) {
        std::string_view s = trimmed;
        auto d = number(s, 1, 2);
        std::optional<int> m, y;
        if (d && separator(s, sep) && (m = number(s, 1, 2)) && separator(s, sep) && (y = number(s, 4, 4)) && s.empty())
            return make(*y, *m, *d);
    }
    return std::nullopt;
}

std::optional<std::chrono::year_month_day> add_calendar_years(std::chrono::year_month_day day, long long years) {
    const long long y = static_cast<int>(day.year()) + years;
    if (y < -32767 || y > 32767) return std::nullopt;
    std::chrono::year_month_day out{std::chrono::year{static_cast<int>(y)}, day.month(), day.day()};
    // Only 29 February can fail here: from 2024, 1 year gives 28 February 2025 and 4 years keep
    // the 29th.
    if (!out.ok()) out = std::chrono::year_month_day_last{out.year(), std::chrono::month_day_last{out.month()}};
    return out;
}

std::optional<std::chrono::year_month_day> add_calendar_months(std::chrono::year_month_day day, long long months) {
    // Counts months from January of year 0: 31 January 2026 plus 1 is 24312 + 0 + 1 = 24313,
    // giving year 2026, month 2.
    const long long index = static_cast<long long>(static_cast<int>(day.year())) * 12 +
                            (static_cast<unsigned>(day.month()) - 1) + months;
    // Rounds down below zero too, so the month stays within 1 to 12: index -1 gives year -1, month
    // 12.
    const long long y = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const long long m = index - y * 12 + 1;
    if (y < -32767 || y > 32767) return std::nullopt;
    std::chrono::year_month_day out{std::chrono::year{static_cast<int>(y)}, std::chrono::month{static_cast<unsigned>(m)},
                                    day.day()};
    if (!out.ok()) out = std::chrono::year_month_day_last{out.year(), std::chrono::month_day_last{out.month()}};
    return out;
}

}  // namespace tb::leasehold
