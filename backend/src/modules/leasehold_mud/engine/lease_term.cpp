// The unexpired residue of a lease, as a phrase the lease review keeps.
#include <charconv>
#include <string>

#include "modules/leasehold_mud/engine/calculations.hpp"
#include "modules/leasehold_mud/engine/dates.hpp"
#include "base/text_trim.hpp"

namespace tb::leasehold {

namespace {

// A signed 32-bit whole number: an optional sign, then digits only.
std::optional<std::int32_t> read_term(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (start == s.size()) return std::nullopt;
    for (std::size_t i = start; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    std::int32_t v = 0;
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

LeaseReview calculate_lease_term(LeaseReview review, std::chrono::sys_days today) {
    if (!review.lease_date || !review.term_years) return review;
    auto granted = read_lmud_date(*review.lease_date);
    if (!granted) return review;
    auto years = read_term(*review.term_years);
    if (!years || *years <= 0) return review;
    // A lease runs for calendar years: 999 years from 1 January 2005 end on
    // 1 January 3004, not 243 days earlier as 365-day years would have it.
    auto expiry = add_calendar_years(*granted, *years);
    if (!expiry) return review;  // beyond any calendar: nothing sensible to write
    long long remaining = (std::chrono::sys_days{*expiry} - today).count();
    if (remaining < 0) remaining = 0;
    const long long y = remaining / 365;
    const long long m = (remaining % 365) / 30;
    std::string phrase;
    if (remaining < 365)
        phrase = "less than 70 years (" + std::to_string(remaining) + " days remaining)";
    else if (m >= 1)
        phrase = std::to_string(y) + " years " + std::to_string(m) + " months";
    else
        phrase = std::to_string(y) + " years";
    review.unexpired_term = std::move(phrase);
    return review;
}

}  // namespace tb::leasehold
