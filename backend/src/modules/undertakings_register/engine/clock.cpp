#include "modules/undertakings_register/engine/clock.hpp"

#include <atomic>

#include "base/iso_date.hpp"
#include "services/docgen/document_day.hpp"

namespace tb::undertakings {

namespace {
constexpr long long kUnset = -2147483648LL;
std::atomic<long long> fixed_day{kUnset};
}  // namespace

std::chrono::sys_days ur_today() {
    const long long fixed = fixed_day.load();
    if (fixed != kUnset) return std::chrono::sys_days{std::chrono::days{fixed}};
    return docgen::document_day();
}

std::string format_day(std::chrono::sys_days d) { return dates::format_iso_date(d); }

// The shared reader, so that a due date gives the register the day the
// deadline diary and every other tool read in it (a one-digit month or day
// included).
std::optional<std::chrono::sys_days> parse_day(std::string_view t) { return dates::parse_iso_date(t); }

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
