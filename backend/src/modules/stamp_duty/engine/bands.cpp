#include "modules/stamp_duty/engine/bands.hpp"

#include <algorithm>
#include <cmath>

#include "modules/stamp_duty/engine/rules.hpp"

namespace tb::stamp_duty {

namespace {

void add(BandList& out, std::string_view label, double from, std::optional<double> to, double rate_pct,
         double taxable) {
    // rate / 100 is the nearest double to the rate as a fraction (0.075 for
    // 7.5), so a band's duty is the same as multiplying by the written fraction.
    const double duty = taxable * (rate_pct / 100.0);
    out.bands.push_back(DutyBand{std::string(label), from, to, rate_pct, taxable, duty});
    out.total += duty;
}

}  // namespace

BandList residential_bands(double amount, bool apartment_block) {
    const double first_limit = kRules.residential_first_limit;
    const double second_limit = kRules.residential_second_limit;
    BandList out;
    const double first = std::min(amount, first_limit);
    if (first > 0) add(out, "Up to \xE2\x82\xAC" "1,000,000", 0, first_limit, kRules.residential_first_rate_pct, first);
    if (amount > first_limit) {
        const double upper = apartment_block ? amount : std::min(amount, second_limit);
        const double second = upper - first_limit;
        if (second > 0) {
            if (apartment_block)
                add(out, "Over \xE2\x82\xAC" "1,000,000 (apartment block rate)", first_limit, std::nullopt,
                    kRules.apartment_block_rate_pct, second);
            else
                add(out, "\xE2\x82\xAC" "1,000,001 \xE2\x80\x93 \xE2\x82\xAC" "1,500,000", first_limit, second_limit,
                    kRules.residential_second_rate_pct, second);
        }
    }
    if (!apartment_block && amount > second_limit)
        add(out, "Over \xE2\x82\xAC" "1,500,000", second_limit, std::nullopt, kRules.residential_top_rate_pct,
            amount - second_limit);
    return out;
}

BandList flat_rate_band(std::string_view label, double amount) {
    BandList out;
    if (amount > 0) add(out, label, 0, std::nullopt, kRules.non_residential_rate_pct, amount);
    return out;
}

double mixed_residential_part(const CalculationInput& input, double amount) {
    const double share = std::clamp(input.residential_portion_pct.value_or(50.0), 0.0, 100.0);
    return share / 100.0 * amount;
}

BandList class_bands(const CalculationInput& input, double amount) {
    if (amount <= 0) return {};
    switch (input.property_class) {
        case PropertyClass::residential:
            if (input.dwellings_12_month_total >= kRules.bulk_threshold_dwellings && input.apartment_count == 0) {
                BandList out;
                add(out, "Bulk purchase (Section 31E) \xE2\x80\x94 15%", 0, std::nullopt, kRules.bulk_purchase_rate_pct,
                    amount);
                return out;
            }
            return residential_bands(amount, false);
        case PropertyClass::apartments: return residential_bands(amount, true);
        case PropertyClass::mixed: {
            const double residential_part = mixed_residential_part(input, amount);
            BandList out = residential_bands(residential_part, false);
            BandList rest = flat_rate_band("Non-residential portion", amount - residential_part);
            for (auto& b : rest.bands) out.bands.push_back(std::move(b));
            out.total += rest.total;
            return out;
        }
        case PropertyClass::non_residential:
        case PropertyClass::agricultural_land: return flat_rate_band("Non-residential / commercial", amount);
    }
    return {};
}

double whole_euros_down(double duty) {
    if (!(duty > 0)) return 0.0;
    // Beyond 10^15 a double holds no cents, and the cents would not fit below.
    if (duty >= 1e15) return std::floor(duty);
    // To the cent first, so that a duty of 30000 held as 29999.999999999996
    // is not charged as 29999.
    const long long cents = std::llround(duty * 100.0);
    if (cents <= 0) return 0.0;
    if (!kRules.duty_rounded_down_to_euro) return static_cast<double>(cents) / 100.0;
    return static_cast<double>(cents / 100);
}

}  // namespace tb::stamp_duty
