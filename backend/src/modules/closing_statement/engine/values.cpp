#include "modules/closing_statement/engine/values.hpp"

#include <cmath>
#include <cstdio>

#include "services/docgen/merge_values.hpp"
#include "base/euro_text.hpp"

namespace tb::closing {

double to_cents(double amount) { return money::round_to_cents(amount); }

std::optional<std::chrono::sys_days> parse_cs_date(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days{ymd};
}

std::optional<std::chrono::sys_days> parse_cs_date(const std::optional<std::string>& text) {
    return text ? parse_cs_date(std::string_view(*text)) : std::nullopt;
}

std::string format_cs_date(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string two_decimals(double amount) {
    if (amount == 0.0) amount = 0.0;  // no "-0.00"
    // Never cut short, however large: a figure in a warning or a document is
    // written whole.
    std::string s = money::fixed_decimals(amount, 2);
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string money_text(double amount) { return docgen::euro_plain(two_decimals(amount)); }

}  // namespace tb::closing
