#include "modules/closing_statement/engine/clock.hpp"

#include <atomic>

namespace tb::closing {

namespace {
// Days since the epoch of the fixed date; the sentinel means "use the clock".
constexpr long long kUnset = -2147483648LL;
std::atomic<long long> fixed_day{kUnset};
}  // namespace

std::chrono::sys_days cs_today() {
    const long long fixed = fixed_day.load();
    if (fixed != kUnset) return std::chrono::sys_days{std::chrono::days{fixed}};
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

ScopedCsToday::ScopedCsToday(std::chrono::year_month_day day) {
    const long long before = fixed_day.load();
    if (before != kUnset) previous_ = std::chrono::sys_days{std::chrono::days{before}};
    fixed_day.store(std::chrono::sys_days{day}.time_since_epoch().count());
}

ScopedCsToday::~ScopedCsToday() {
    fixed_day.store(previous_ ? previous_->time_since_epoch().count() : kUnset);
}

}  // namespace tb::closing
