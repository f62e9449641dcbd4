#include "modules/stamp_duty/engine/calculate.hpp"

#include <algorithm>
#include <cstdio>

#include "modules/stamp_duty/engine/bands.hpp"
#include "modules/stamp_duty/engine/reliefs.hpp"
#include "modules/stamp_duty/engine/warnings.hpp"

namespace tb::stamp_duty {

namespace {

using namespace std::chrono;

constexpr int kFilingDays = 44;

// Reads `count` to `max` digits at `pos`; answers false when there are fewer.
bool read_digits(std::string_view s, std::size_t& pos, std::size_t min, std::size_t max, long& out) {
    std::size_t n = 0;
    long v = 0;
    while (pos < s.size() && n < max && s[pos] >= '0' && s[pos] <= '9') {
        v = v * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    out = v;
    return n >= min;
}

// A calendar date written "%Y-%m-%d" (month and day may drop their leading
// zero); nothing else, no spaces, no trailing text.
std::optional<year_month_day> parse_date(std::string_view s) {
    std::size_t pos = 0;
    long y = 0, m = 0, d = 0;
    if (!read_digits(s, pos, 1, 6, y) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
    if (!read_digits(s, pos, 1, 2, m) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
    if (!read_digits(s, pos, 1, 2, d) || pos != s.size()) return std::nullopt;
    year_month_day ymd{year{static_cast<int>(y)}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

BandList bands_for(const CalculationInput& input, double base) {
    if (base <= 0) return {};
    switch (input.property_class) {
        case PropertyClass::residential:
            if (input.dwellings_12_month_total >= 10 && input.apartment_count == 0) {
                BandList out;
                const double duty = base * 0.15;
                out.bands.push_back(DutyBand{"Bulk purchase (Section 31E) \xE2\x80\x94 15%", 0, std::nullopt, 15.0, base, duty});
                out.total = duty;
                return out;
            }
            return residential_bands(base, false);
        case PropertyClass::apartments: return residential_bands(base, true);
        case PropertyClass::mixed: {
            const double share = std::clamp(input.residential_portion_pct.value_or(50.0), 0.0, 100.0);
            const double residential_part = share / 100.0 * base;
            BandList out = residential_bands(residential_part, false);
            BandList rest = flat_rate_band("Non-residential portion", base - residential_part);
            for (auto& b : rest.bands) out.bands.push_back(std::move(b));
            out.total += rest.total;
            return out;
        }
        case PropertyClass::non_residential:
        case PropertyClass::agricultural_land: return flat_rate_band("Non-residential / commercial", base);
    }
    return {};
}

}  // namespace

year_month_day utc_today() { return year_month_day{floor<days>(system_clock::now())}; }

std::optional<std::string> filing_deadline_for(const std::optional<std::string>& execution_date) {
    if (!execution_date) return std::nullopt;
    auto ymd = parse_date(*execution_date);
    if (!ymd) return std::nullopt;
    const year_month_day due{sys_days{*ymd} + days{kFilingDays}};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(due.year()), static_cast<unsigned>(due.month()),
                  static_cast<unsigned>(due.day()));
    return std::string(buf);
}

CalculationResult calculate_stamp_duty(const CalculationInput& input, const std::optional<std::string>& execution_date,
                                       year_month_day today) {
    CalculationResult r;
    double base = input.is_gift && input.market_value ? *input.market_value : input.consideration;
    if (base < 0) base = 0;
    BandList bands = bands_for(input, base);
    r.standard_duty = bands.total;
    ReliefOutcome reliefs = apply_reliefs(input, bands.total, base, bands.bands);
    r.total_duty = std::max(reliefs.duty, 0.0);
    r.bands = std::move(bands.bands);
    r.relief_adjustments = std::move(reliefs.adjustments);
    r.warnings = calculation_warnings(input, base, r.total_duty);
    for (auto& n : relief_notes(input, today)) r.warnings.push_back(std::move(n));
    r.filing_deadline = filing_deadline_for(execution_date);
    r.payment_deadline = r.filing_deadline;
    r.rules_version = std::string(kRulesVersion);
    r.taxable_base = base;
    r.effective_rate_pct = base > 0 ? r.total_duty / base * 100.0 : 0.0;
    return r;
}

std::vector<CalculationResult> calculate_scenarios(const std::vector<CalculationInput>& inputs,
                                                   const std::optional<std::string>& execution_date) {
    const auto today = utc_today();
    std::vector<CalculationResult> out;
    out.reserve(inputs.size());
    for (const auto& in : inputs) out.push_back(calculate_stamp_duty(in, execution_date, today));
    return out;
}

void recalculate_scenarios(StampDutyDetail& d) {
    const auto today = utc_today();
    for (auto& s : d.scenarios) s.result = calculate_stamp_duty(s.input, d.meta.execution_date, today);
}

}  // namespace tb::stamp_duty
