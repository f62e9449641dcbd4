// The unexpired residue of a lease, as a phrase the lease review keeps.
#include <algorithm>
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
    review.unexpired_term = remaining_term_phrase(std::chrono::year_month_day{today}, *expiry);
    return review;
}

std::string remaining_term_phrase(std::chrono::year_month_day today, std::chrono::year_month_day expiry) {
    using std::chrono::sys_days;
    // Whole calendar years from today that end on or before the expiry, then
    // whole calendar months after them (each counted from today, so that a
    // month from 31 January ends on the last day of February).
    auto within = [&](long long months_from_today) {
        auto end = add_calendar_months(today, months_from_today);
        return end && sys_days{*end} <= sys_days{expiry};
    };
    const long long month_gap = (static_cast<long long>(static_cast<int>(expiry.year())) * 12 +
                                 static_cast<unsigned>(expiry.month())) -
                                (static_cast<long long>(static_cast<int>(today.year())) * 12 +
                                 static_cast<unsigned>(today.month()));
    long long years = month_gap / 12;
    if (years > 0 && !within(years * 12)) --years;
    if (years <= 0) {
        long long days = (sys_days{expiry} - sys_days{today}).count();
        if (days < 0) days = 0;
        return "less than 70 years (" + std::to_string(days) + " days remaining)";
    }
    long long months = std::min<long long>(month_gap - years * 12, 11);
    while (months > 0 && !within(years * 12 + months)) --months;
    std::string phrase = std::to_string(years) + " years";
    if (months >= 1) phrase += " " + std::to_string(months) + " months";
    return phrase;
}

}  // namespace tb::leasehold
