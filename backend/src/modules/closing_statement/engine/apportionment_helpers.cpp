/*
 * Supplies the lines a new statement starts with and works out what a line charges for its period.
 * The built-in catalogue drives the first part, and its entries also decide later whether a line
 * counts as income. apportion_outgoing takes the period amount from here and spreads it over the
 * days of the same period. The overloads without a date read the clock through cs_today and pass
 * it on.
 */
#include "modules/closing_statement/engine/apportionment_helpers.hpp"

#include "db/app_meta.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "modules/closing_statement/engine/values.hpp"

namespace tb::closing {

std::pair<std::string, std::string> current_year_period(std::chrono::sys_days today) {
    const std::string year = std::to_string(static_cast<int>(std::chrono::year_month_day{today}.year()));
    return {year + "-01-01", year + "-12-31"};
}

std::pair<std::string, std::string> current_year_period() { return current_year_period(cs_today()); }

ApportionmentLine new_apportionment_line(const OutgoingCatalogEntry& entry,
                                         const std::pair<std::string, std::string>& period) {
    ApportionmentLine l;
    l.id = db::new_uuid_v4();
    l.catalog_key = std::string(entry.key);
    l.description = std::string(entry.label);
    l.billing_cycle = entry.billing_cycle;
    l.period_start = period.first;
    l.period_end = period.second;
    l.paid_by = PaidBy::vendor;
    l.includes_vat = true;
    l.is_estimate = false;
    l.enabled = true;
    return l;
}

std::vector<ApportionmentLine> default_cs_apportionment_lines(std::chrono::sys_days today) {
    const auto period = current_year_period(today);
    std::vector<ApportionmentLine> lines;
    for (const auto& e : outgoing_catalogue)
        if (e.quick_default) lines.push_back(new_apportionment_line(e, period));
    return lines;
}

std::vector<ApportionmentLine> default_cs_apportionment_lines() { return default_cs_apportionment_lines(cs_today()); }

// Matches on the catalogue key, so an edited description changes nothing. A key that is not in the
// catalogue counts as an outgoing.
bool is_income_line(const ApportionmentLine& line) {
    for (const auto& e : outgoing_catalogue)
        if (e.key == line.catalog_key) return e.income;
    return false;
}

long long days_in_year_from(std::chrono::sys_days start) {
    const std::chrono::year_month_day first{start};
    // Adding a year keeps month and day, so 29 February is the one start that can give a date that
    // does not exist.
    std::chrono::year_month_day next{first.year() + std::chrono::years{1}, first.month(), first.day()};
    // The year from 29 February holds that day and ends on 28 February.
    if (!next.ok()) next = std::chrono::year_month_day{next.year(), std::chrono::March, std::chrono::day{1}};
    // The end is the first day after the year, so no 1 is added: from 29 February 2028 to 1 March
    // 2029 is 366 days.
    return (std::chrono::sys_days{next} - start).count();
}

std::optional<double> line_period_amount(const ApportionmentLine& line) {
    // A period amount of zero or less counts as not entered and gives way to the annual one.
    if (line.period_amount && *line.period_amount > 0) return *line.period_amount;
    if (!line.annual_amount || !(*line.annual_amount > 0)) return std::nullopt;
    const double annual = *line.annual_amount;
    const auto start = parse_cs_date(line.period_start);
    const auto end = parse_cs_date(line.period_end);
    if (start && end) {
        // A year's charge is the annual amount whatever the year's length: the
        // period is charged by its days over the days of the year that starts
        // with it (366 from 1 January 2028, 365 from 1 January 2026).
        const double days = static_cast<double>((*end - *start).count() + 1);
        // An annual 1,200 charged from 1 January to 31 March 2026 is 1,200 × 90 / 365, about
        // 295.89, left unrounded for the caller.
        return annual * (days / static_cast<double>(days_in_year_from(*start)));
    }
    // Reached when either date cannot be read: a quarterly line with an annual 1,200 then gives
    // 1,200 × 91 / 365, about 299.18. apportion_outgoing still returns nothing for such a line, as
    // it needs both dates itself.
    double factor = 365;
    switch (line.billing_cycle) {
        case BillingCycle::annual: factor = 365; break;
        case BillingCycle::quarterly: factor = 91; break;
        case BillingCycle::monthly: factor = 30; break;
        case BillingCycle::weekly: factor = 7; break;
        case BillingCycle::custom_days: factor = 365; break;
    }
    return annual * (factor / 365.0);
}

}  // namespace tb::closing
