#pragma once
// The tax on one beneficiary's benefit, worked the one way every CAT figure of
// the program is: the earlier gifts aggregated with the benefit (from
// 5 December 1991, after the small gift exemption of each donor's year) use up
// the group threshold first, and what the benefit exceeds the rest by is
// charged at the rate, all on the figures in force on the benefit's date. The
// estate calculation and a drafted will's estimate both come here, so the two
// never disagree on the arithmetic; what each taxes (the reliefs, who takes
// what) is theirs.
#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "services/cat/thresholds.hpp"

namespace tb::cat {

// One earlier gift to the beneficiary, of the group the benefit is taxed under.
struct EarlierGift {
    std::string donor;  // the gifts of one donor in one calendar year share one small gift exemption
    std::optional<std::chrono::year_month_day> date;  // none: counts on its own, less its own exemption
    double value = 0;
    bool small_gift_exemption = false;  // the exemption is taken off this gift
};

struct EarlierGiftsCounted {
    double counted = 0;          // what uses up the threshold
    double exemption = 0;        // the small gift exemptions taken off
    int before_aggregation = 0;  // gifts taken before 5 December 1991, left out
};

// The earlier gifts as they count against a threshold for a benefit taken on
// `benefit_date` (an undated gift takes the exemption in force then).
EarlierGiftsCounted count_earlier_gifts(std::span<const EarlierGift> gifts, std::chrono::year_month_day benefit_date);

struct GroupTax {
    double threshold = 0;
    double threshold_used = 0;  // by the earlier gifts
    double cat_due = 0;
};

// The tax on `taxable` (the benefit after its reliefs) under the group's
// threshold on `date`, the earlier gifts `prior` having used it up first. A
// date the table holds no threshold for taxes on a threshold of 0; callers
// refuse such a date first.
GroupTax tax_under_group(Group group, double taxable, double prior, std::chrono::year_month_day date);

}  // namespace tb::cat
