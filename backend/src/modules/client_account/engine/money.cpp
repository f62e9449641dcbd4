#include "modules/client_account/engine/money.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace tb::client_account {

std::optional<std::int64_t> cents_from_euros(double euros) {
    if (!std::isfinite(euros)) return std::nullopt;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Far beyond any cent count: saturate before writing hundreds of digits.
    if (std::fabs(euros) >= 1e17) return euros < 0 ? std::numeric_limits<std::int64_t>::min() : kMax;
    // The shortest form of a tiny amount runs to hundreds of zeros after the
    // point ("0.000...1"): room for them all, so it still reads as no cents.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, euros, std::chars_format::fixed);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    const auto point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view frac = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    // Counted unsigned: below 1e17 euros the cents stay below 1e19, inside
    // its range though beyond the signed one, which the sign then saturates.
    std::uint64_t cents = 0;
    for (char ch : whole) cents = cents * 10 + static_cast<std::uint64_t>(ch - '0');
    for (int k = 0; k < 2; ++k)
        cents = cents * 10 + static_cast<std::uint64_t>(k < static_cast<int>(frac.size()) ? frac[k] - '0' : 0);
    if (frac.size() > 2 && frac[2] >= '5') ++cents;
    constexpr std::uint64_t kMaxMagnitude = static_cast<std::uint64_t>(kMax);
    if (negative)
        return cents > kMaxMagnitude ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(cents);
    return cents > kMaxMagnitude ? kMax : static_cast<std::int64_t>(cents);
}

}  // namespace tb::client_account
