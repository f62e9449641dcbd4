#include "modules/time_billing/engine/money.hpp"

#include <cmath>
#include <limits>

namespace tb::billing {

std::int64_t amount_for_minutes(std::int64_t rate_cents, std::int64_t minutes) {
    const double v = std::round(static_cast<double>(rate_cents) * (static_cast<double>(minutes) / 60.0));
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; anything at or past it saturates.
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::int32_t timer_minutes(std::int64_t elapsed_seconds) {
    if (elapsed_seconds < 60) return 1;
    // Integer halves away from zero: (s + 30) / 60 for a positive count.
    const std::int64_t m = elapsed_seconds / 60 + (elapsed_seconds % 60 >= 30 ? 1 : 0);
    if (m > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(m);
}

}  // namespace tb::billing
