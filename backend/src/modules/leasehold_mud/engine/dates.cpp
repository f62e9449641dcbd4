#include "modules/leasehold_mud/engine/dates.hpp"

#include <cctype>
#include <string>

#include "base/text_trim.hpp"

namespace tb::leasehold {

namespace {

// Exactly `n` ASCII digits at `pos`.
std::optional<int> digits(std::string_view s, std::size_t pos, std::size_t n) {
    if (pos + n > s.size()) return std::nullopt;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

std::optional<std::chrono::year_month_day> make(int y, int m, int d) {
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

}  // namespace

std::optional<std::chrono::year_month_day> read_lmud_date(std::string_view text) {
    const std::string_view s = text::trim_unicode_space(text);
    if (s.size() != 10) return std::nullopt;
    if (s[4] == '-' && s[7] == '-') {
        auto y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
        if (y && m && d) return make(*y, *m, *d);
        return std::nullopt;
    }
    if ((s[2] == '-' && s[5] == '-') || (s[2] == '/' && s[5] == '/')) {
        auto d = digits(s, 0, 2), m = digits(s, 3, 2), y = digits(s, 6, 4);
        if (y && m && d) return make(*y, *m, *d);
    }
    return std::nullopt;
}

std::optional<std::chrono::year_month_day> add_calendar_years(std::chrono::year_month_day day, long long years) {
    const long long y = static_cast<int>(day.year()) + years;
    if (y < -32767 || y > 32767) return std::nullopt;
    std::chrono::year_month_day out{std::chrono::year{static_cast<int>(y)}, day.month(), day.day()};
    if (!out.ok()) out = std::chrono::year_month_day_last{out.year(), std::chrono::month_day_last{out.month()}};
    return out;
}

std::optional<std::chrono::year_month_day> add_calendar_months(std::chrono::year_month_day day, long long months) {
    const long long index = static_cast<long long>(static_cast<int>(day.year())) * 12 +
                            (static_cast<unsigned>(day.month()) - 1) + months;
    const long long y = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const long long m = index - y * 12 + 1;
    if (y < -32767 || y > 32767) return std::nullopt;
    std::chrono::year_month_day out{std::chrono::year{static_cast<int>(y)}, std::chrono::month{static_cast<unsigned>(m)},
                                    day.day()};
    if (!out.ok()) out = std::chrono::year_month_day_last{out.year(), std::chrono::month_day_last{out.month()}};
    return out;
}

}  // namespace tb::leasehold
