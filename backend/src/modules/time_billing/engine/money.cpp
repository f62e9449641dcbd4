#include "modules/time_billing/engine/money.hpp"

#include <limits>

#include "base/euro_text.hpp"

namespace tb::billing {

std::int64_t amount_for_minutes(std::int64_t rate_cents, std::int64_t minutes) {
    // Worked in whole numbers: minutes / 60 has no exact binary form, and
    // the binary product fell a shade short of a true half cent (102.45 an
    // hour for 42 minutes is 7171.5 cents, which came to 7171). The screen
    // works rate * minutes first, exact, so both now show 7172.
    return money::rounded_quotient(static_cast<__int128>(rate_cents) * minutes, 60);
}

std::int32_t timer_minutes(std::int64_t elapsed_seconds) {
    if (elapsed_seconds < 60) return 1;
    // Integer halves away from zero: (s + 30) / 60 for a positive count.
    const std::int64_t m = elapsed_seconds / 60 + (elapsed_seconds % 60 >= 30 ? 1 : 0);
    if (m > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(m);
}

}  // namespace tb::billing
