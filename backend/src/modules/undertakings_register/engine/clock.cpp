#include "modules/undertakings_register/engine/clock.hpp"

#include <atomic>
#include <cstdio>

#include "services/docgen/document_day.hpp"

namespace tb::undertakings {

namespace {
constexpr long long kUnset = -2147483648LL;
std::atomic<long long> fixed_day{kUnset};

bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

std::chrono::sys_days ur_today() {
    const long long fixed = fixed_day.load();
    if (fixed != kUnset) return std::chrono::sys_days{std::chrono::days{fixed}};
    return docgen::document_day();
}

std::string format_day(std::chrono::sys_days d) {
    const std::chrono::year_month_day ymd{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::optional<std::chrono::sys_days> parse_day(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    auto y = t.substr(0, 4), m = t.substr(5, 2), d = t.substr(8, 2);
    if (!all_digits(y) || !all_digits(m) || !all_digits(d)) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{std::stoi(std::string(y))},
                                          std::chrono::month{static_cast<unsigned>(std::stoi(std::string(m)))},
                                          std::chrono::day{static_cast<unsigned>(std::stoi(std::string(d)))}};
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days{ymd};
}

Result<std::string> day_after_today(long long days) {
    // Days from 1970 to the first and the last day of the years 0000..9999.
    constexpr long long kMin = -719528, kMax = 2932896;
    const long long today = ur_today().time_since_epoch().count();
    if (days < kMin - today || days > kMax - today)
        return AppError::validation("Due days out of range: " + std::to_string(days));
    return format_day(std::chrono::sys_days{std::chrono::days{today + days}});
}

ScopedUrToday::ScopedUrToday(std::chrono::year_month_day day) {
    const long long before = fixed_day.load();
    if (before != kUnset) previous_ = std::chrono::sys_days{std::chrono::days{before}};
    fixed_day.store(std::chrono::sys_days{day}.time_since_epoch().count());
}

ScopedUrToday::~ScopedUrToday() { fixed_day.store(previous_ ? previous_->time_since_epoch().count() : kUnset); }

}  // namespace tb::undertakings
