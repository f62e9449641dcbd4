#include "base/euro_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tb::money {

std::string euro_cents(std::int64_t cents) {
    const bool negative = cents < 0;
    // The magnitude as unsigned, so the most negative amount prints too.
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::string whole = std::to_string(m / 100);
    std::string out = negative ? "\xE2\x88\x92\xE2\x82\xAC" : "\xE2\x82\xAC";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    const unsigned frac = static_cast<unsigned>(m % 100);
    out += '.';
    out += static_cast<char>('0' + frac / 10);
    out += static_cast<char>('0' + frac % 10);
    return out;
}

std::string cents_decimal(std::int64_t cents) {
    const bool negative = cents < 0;
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const unsigned frac = static_cast<unsigned>(m % 100);
    std::string out = negative ? "-" : "";
    out += std::to_string(m / 100);
    out += '.';
    out += static_cast<char>('0' + frac / 10);
    out += static_cast<char>('0' + frac % 10);
    return out;
}

std::string euro_short(double euros) {
    std::string s = euro_cents(cents_of(euros));
    if (s.ends_with(".00")) s.resize(s.size() - 3);
    return s;
}

std::string euro_cents_plain(std::int64_t cents) { return "\xE2\x82\xAC" + cents_decimal(cents); }

std::string fixed_decimals(double value, int decimals) {
    // Most figures fit the small buffer; a longer one is measured first and
    // written again at its full length.
    char small[64];
    const int n = std::snprintf(small, sizeof small, "%.*f", decimals, value);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", decimals, value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

namespace {

// The amount in cents, unrounded, as the amount reads in decimals.
double cents_as_read(double euros) {
    double scaled = euros * 100.0;
    // Fifteen significant digits are all a double holds for sure: written to
    // them and read back, the product loses the binary form's error, so a
    // half cent is an exact half before it is rounded. Below 10^13 cents the
    // fifteen digits keep two decimals, so no half is moved; above, the
    // product is taken as it is, no digit of the amount given up.
    if (std::fabs(scaled) < 1e13) {
        char buf[64];
        const auto written = std::to_chars(buf, buf + sizeof buf, scaled, std::chars_format::general, 15);
        std::from_chars(buf, written.ptr, scaled);
    }
    return scaled;
}

// The amount in cents, a half cent rounded away from zero as the amount
// reads in decimals.
double whole_cents(double euros) { return std::round(cents_as_read(euros)); }

}  // namespace

double round_to_cents(double euros) {
    if (!std::isfinite(euros)) return euros;
    const double r = whole_cents(euros) / 100.0;
    return r == 0.0 ? 0.0 : r;
}

double round_to_even_cents(double euros) {
    if (!std::isfinite(euros)) return euros;
    // The default rounding mode takes a half to the even whole number.
    const double r = std::nearbyint(cents_as_read(euros)) / 100.0;
    return r == 0.0 ? 0.0 : r;
}

std::int64_t cents_of(double euros) {
    if (std::isnan(euros)) return 0;
    const double cents = std::isfinite(euros) ? whole_cents(euros) : euros;
    if (cents >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (cents <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(cents);
}

std::int64_t rounded_quotient(__int128 numerator, __int128 denominator) {
    __int128 q = numerator / denominator;
    const __int128 rest = numerator % denominator;
    if (2 * (rest < 0 ? -rest : rest) >= denominator) q += numerator < 0 ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (q < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(q);
}

std::int64_t add_cents(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return sum;
}

std::int64_t less_cents(std::int64_t a, std::int64_t b) {
    std::int64_t left = 0;
    if (__builtin_sub_overflow(a, b, &left))
        return b > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return left;
}

}  // namespace tb::money
