// The closing apportionment of the unit's yearly outgoings between vendor and
// purchaser, by the days of the service-charge year each holds the unit.
#include "base/euro_text.hpp"
#include "modules/leasehold_mud/engine/calculations.hpp"
#include "modules/leasehold_mud/engine/dates.hpp"

namespace tb::leasehold {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

struct Days {
    // Defaults matter: a missing or unreadable completion date leaves all three at 0, and the
    // shares then come out as 0.
    std::int32_t total = 0, vendor = 0, purchaser = 0;
};

// The service-charge year is the twelve months that end on the year end:
// a 30 June year end runs from 1 July of the year before.
sys_days period_start(year_month_day year_end) {
    auto back = add_calendar_years(year_end, -1);
    // When the step back a year fails, the start falls one day after the year end, so day_counts
    // gets a total of 0 and no division is made.
    return sys_days{back ? *back : year_end} + std::chrono::days{1};
}

// The completion day counts for the purchaser. With a 31 December 2025 year end and completion on
// 1 July 2025, the vendor has 181 days, the purchaser 184, and the total is 365.
Days day_counts(const ApportionmentState& s) {
    Days d;
    if (!s.completion_date) return d;
    auto completion = read_lmud_date(*s.completion_date);
    if (!completion) return d;
    std::optional<year_month_day> year_end;
    if (s.service_charge_year_end) year_end = read_lmud_date(*s.service_charge_year_end);
    // Used when the year end is absent or does not read: the calendar year of completion.
    if (!year_end) year_end = year_month_day{completion->year(), std::chrono::December, std::chrono::day{31}};
    const sys_days start = period_start(*year_end);
    const sys_days end{*year_end};
    d.total = static_cast<std::int32_t>((end - start).count() + 1);
    long long vendor = (sys_days{*completion} - start).count();
    // Completion outside the service-charge year is held to its edges: before the start the
    // purchaser bears the whole year, after the end the vendor does.
    if (vendor < 0) vendor = 0;
    if (vendor > d.total) vendor = d.total;
    d.vendor = static_cast<std::int32_t>(vendor);
    d.purchaser = d.total - d.vendor;
    return d;
}

}  // namespace

ApportionmentLine lmud_apportionment_line(std::string key, std::string label, double amount, std::int32_t total_days,
                                          std::int32_t vendor_days, std::int32_t purchaser_days) {
    double purchaser = 0.0, vendor = 0.0;
    if (total_days > 0) {
        purchaser = amount * purchaser_days / total_days;
        vendor = amount * vendor_days / total_days;
    }
    ApportionmentLine line;
    line.key = std::move(key);
    line.label = std::move(label);
    line.annual_amount = amount;
    line.vendor_days = vendor_days;
    line.purchaser_days = purchaser_days;
    // Compared before rounding: equal shares, none included, fall to the purchaser.
    line.direction = purchaser >= vendor ? "payable_by_purchaser" : "payable_by_vendor";
    // Each share is rounded on its own, so the two may differ from the annual amount by a cent.
    line.vendor_share = money::round_to_cents(vendor);
    line.purchaser_share = money::round_to_cents(purchaser);
    return line;
}

ApportionmentState calculate_apportionment(ApportionmentState state) {
    const Days days = day_counts(state);
    struct Outgoing {
        const std::optional<double>& amount;
        const char* key;
        const char* label;
    };
    const Outgoing outgoings[] = {{state.service_charge_annual, "service_charge", "Service charge"},
                                  {state.insurance_annual, "insurance", "Building insurance"},
                                  {state.management_fee_annual, "management_fee", "Management company fee"}};
    std::vector<ApportionmentLine> lines;
    double net = 0.0;
    for (const auto& o : outgoings) {
        // An amount not given yields no line; an amount of 0 does yield one.
        if (!o.amount) continue;
        lines.push_back(lmud_apportionment_line(o.key, o.label, *o.amount, days.total, days.vendor, days.purchaser));
        // Summed from the rounded shares so that the net agrees with the printed lines. 3650 a
        // year over 181 and 184 days gives 1810 and 1840, a net of 30 on the purchaser.
        net += lines.back().purchaser_share - lines.back().vendor_share;
    }
    // No outgoings means no net figure, not 0. This is read before the lines are moved out below.
    state.net_adjustment = lines.empty() ? std::nullopt : std::optional<double>(money::round_to_cents(net));
    state.lines = std::move(lines);
    return state;
}

}  // namespace tb::leasehold
