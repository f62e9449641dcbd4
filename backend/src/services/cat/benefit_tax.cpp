/*
 * Earlier gifts are first reduced to the amount that counts, and that amount is then passed by the
 * caller as `prior` to the threshold arithmetic; no state is kept between the two. Gifts are
 * pooled by donor and year before the exemption, because its cap applies to the pool.
 */
#include "services/cat/benefit_tax.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"

namespace tb::cat {

EarlierGiftsCounted count_earlier_gifts(std::span<const EarlierGift> gifts, std::chrono::year_month_day benefit_date) {
    struct DonorYear {
        double total = 0;
        double exemptable = 0;
        std::chrono::year_month_day day;  // a day of that year: the exemption in force then
    };
    // Donor (case and surrounding blanks ignored), calendar year; an undated
    // gift is a year of its own.
    std::map<std::pair<std::string, std::string>, DonorYear> years;
    EarlierGiftsCounted out;
    std::size_t undated = 0;
    for (const auto& g : gifts) {
        if (g.date && *g.date < aggregation_start()) {
            ++out.before_aggregation;
            continue;
        }
        const std::string year =
            g.date ? std::to_string(static_cast<int>(g.date->year())) : "undated:" + std::to_string(undated++);
        auto& y = years[{text::lower_unicode(text::trim_unicode_space(g.donor)), year}];
        y.total += g.value;
        if (g.small_gift_exemption) y.exemptable += g.value;
        y.day = g.date.value_or(benefit_date);
    }
    for (const auto& [key, y] : years) {
        // Say the cap is 3,000 and one donor's year holds 2,000 and 2,500, both flagged: 3,000
        // comes off and 1,500 counts. With only the 2,000 flagged, 2,000 comes off and 2,500
        // counts.
        const double exemption = std::min(std::max(0.0, y.exemptable), small_gift_exemption(y.day));
        out.exemption += std::min(exemption, std::max(0.0, y.total));
        out.counted += std::max(0.0, y.total - exemption);
    }
    return out;
}

GroupTax tax_under_group(Group group, double taxable, double prior, std::chrono::year_month_day date) {
    GroupTax t;
    t.threshold = group_threshold(group, date).value_or(0);
    t.threshold_used = std::min(prior, t.threshold);
    const double remaining = std::max(0.0, t.threshold - t.threshold_used);
    // With a threshold of 100, `prior` 30 and `taxable` 90, 70 remains and 20 is charged at the
    // rate.
    t.cat_due = std::max(0.0, rate(date) * (taxable - remaining));
    return t;
}

}  // namespace tb::cat
