/*
 * Splits the amount of a conveyance or lease into duty bands and turns the bands into the duty
 * charged. `class_bands` looks up the rates for the day of the deed and picks the residential
 * scale, the bulk purchase rate, the flat rate or a mix of them by property class; `lease_bands`
 * adds a band for the rent. The lists carry unrounded duties, and `charged_duty` does the rounding
 * once over the whole list. An empty list can mean either nothing to charge or no rates for that
 * day, which `rates_not_held` tells apart.
 */
#include "modules/stamp_duty/engine/bands.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/euro_text.hpp"
#include "base/iso_date.hpp"
#include "modules/stamp_duty/engine/rules.hpp"

namespace tb::stamp_duty {

namespace {

// Every band is made here, which keeps `total` equal to the sum of the bands' unrounded duties.
// `from` and `to` describe the band's limits; `taxable` is the part of the amount that falls in
// it.
void add(BandList& out, std::string_view label, double from, std::optional<double> to, double rate_pct,
         double taxable) {
    // rate / 100 is the nearest double to the rate as a fraction (0.075 for
    // 7.5), so a band's duty is the same as multiplying by the written fraction.
    const double duty = taxable * (rate_pct / 100.0);
    out.bands.push_back(DutyBand{std::string(label), from, to, rate_pct, taxable, duty});
    out.total += duty;
}

// Joins a second list behind the first, total included. It owns its copy of `more`, so the labels
// can be rewritten and the bands moved.
void append(BandList& out, BandList more, std::string_view prefix = {}) {
    for (auto& b : more.bands) {
        b.label = std::string(prefix) + b.label;
        out.bands.push_back(std::move(b));
    }
    out.total += more.total;
}

const std::string kFlatLabel = "Non-residential / commercial";

}  // namespace

// `%g` drops trailing zeros, so 10.0 reads "10%" and 7.5 reads "7.5%".
std::string percent_words(double pct) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g%%", pct);
    return buf;
}

std::string euro_whole(double v) { return money::euro_short(static_cast<double>(std::llround(v))); }

// Each slice is charged at its own rate. With, say, 1 % up to 1,000,000, 2 % up to 1,500,000 and 6
// % above, an amount of 1,600,000 gives 10,000 + 10,000 + 6,000 = 26,000. For an apartment block
// at, say, 1.5 %, everything over the first limit is one band: 10,000 + 9,000 = 19,000.
BandList residential_bands(double amount, bool apartment_block, const ResidentialScale& scale) {
    const double first_limit = scale.first_limit;
    // The block rate stands in for the top band; a scale without one charges
    // every home alike.
    const std::optional<double> second_limit = scale.second_limit;
    const bool block = apartment_block && second_limit;
    BandList out;
    const double first = std::min(amount, first_limit);
    // A zero or negative amount adds no band here, and the later bands need more than the first
    // limit.
    if (first > 0) add(out, "Up to " + euro_whole(first_limit), 0, first_limit, scale.first_rate_pct, first);
    if (amount > first_limit) {
        // A block, or a scale of two bands, has no upper limit for this band; testing that first
        // also keeps an absent `second_limit` from being read.
        const double upper = block || !second_limit ? amount : std::min(amount, *second_limit);
        const double second = upper - first_limit;
        if (second > 0) {
            // The middle label starts one euro above the first limit so that it does not overlap
            // the label before it, while the stored `from` stays at the limit itself.
            if (block)
                add(out, "Over " + euro_whole(first_limit) + " (apartment block rate)", first_limit, std::nullopt,
                    kRules.apartment_block_rate_pct, second);
            else if (second_limit)
                add(out, euro_whole(first_limit + 1) + " \xE2\x80\x93 " + euro_whole(*second_limit), first_limit,
                    *second_limit, scale.second_rate_pct, second);
            else
                add(out, "Over " + euro_whole(first_limit), first_limit, std::nullopt, scale.second_rate_pct, second);
        }
    }
    if (!block && second_limit && amount > *second_limit)
        add(out, "Over " + euro_whole(*second_limit), *second_limit, std::nullopt, scale.top_rate_pct,
            amount - *second_limit);
    return out;
}

BandList flat_rate_band(std::string_view label, double amount, double rate_pct) {
    BandList out;
    if (amount > 0) add(out, label, 0, std::nullopt, rate_pct, amount);
    return out;
}

// Any one of three signs is enough. An apartment count above zero counts for every property class,
// so a residential purchase with a count is also kept off the bulk rate.
bool conveys_apartments(const CalculationInput& input) {
    return input.property_class == PropertyClass::apartments || input.apartment_count > 0 ||
           (input.new_home && input.qualifying_apartment);
}

// Purchases classed as apartments with no count entered are taken to reach the minimum, and so
// count as a block. A count that was entered is kept, even when it is below the minimum.
int apartments_in_block(const CalculationInput& input) {
    if (input.property_class == PropertyClass::apartments && input.apartment_count <= 0)
        return kRules.apartment_block_min_apartments;
    return input.apartment_count;
}

bool apartment_block(const CalculationInput& input, const ResidentialScale& scale) {
    const bool home =
        input.property_class == PropertyClass::residential || input.property_class == PropertyClass::apartments;
    return home && scale.second_limit && apartments_in_block(input) >= kRules.apartment_block_min_apartments;
}

// Null means the bulk rate does not apply, so callers test the pointer. The threshold is
// inclusive: a twelve-month total equal to it qualifies. The day of the deed then decides the
// rate.
const BulkPurchaseRate* bulk_purchase(const CalculationInput& input, std::chrono::year_month_day deed_day) {
    if (input.property_class != PropertyClass::residential ||
        input.dwellings_12_month_total < kRules.bulk_threshold_dwellings || conveys_apartments(input))
        return nullptr;
    return bulk_purchase_rate_on(deed_day);
}

// An unstated share is taken as half, and a stated one is held between 0 and 100. For 600,000, a
// share of 40 gives 240,000, none gives 300,000 and 120 gives the full 600,000.
double mixed_residential_part(const CalculationInput& input, double amount) {
    const double share = std::clamp(input.residential_portion_pct.value_or(50.0), 0.0, 100.0);
    return share / 100.0 * amount;
}

// Mixed property answers yes both here and in the next function, because it needs both kinds of
// rate.
bool charged_on_residential_scale(const CalculationInput& input) {
    return input.property_class != PropertyClass::non_residential &&
           input.property_class != PropertyClass::agricultural_land;
}

bool charged_on_non_residential_rate(const CalculationInput& input) {
    return input.property_class != PropertyClass::residential && input.property_class != PropertyClass::apartments;
}

// No value means the rates this property class needs are held. When a mixed property lacks both
// kinds, the message names the residential ones. The first table entry is quoted as the start of
// the rates held, so the tables must begin with their earliest day.
std::optional<std::string> rates_not_held(const CalculationInput& input, std::chrono::year_month_day deed_day) {
    const ConveyanceRates rates = conveyance_rates_on(deed_day);
    std::string held;
    if (charged_on_residential_scale(input) && !rates.residential)
        held = "the residential rates held begin with deeds executed on " +
               dates::long_date_words(kResidentialScales.front().first_day);
    else if (charged_on_non_residential_rate(input) && !rates.non_residential)
        held = "the non-residential rates held begin with deeds executed on " +
               dates::long_date_words(kNonResidentialRates.front().first_day);
    else
        return std::nullopt;
    return "No stamp duty rates are held for a deed executed on " + dates::long_date_words(deed_day) + ": " + held +
           ". The duty on this deed is not calculated here: work it out on the rates then in force and check it "
           "with Revenue.";
}

BandList class_bands(const CalculationInput& input, double amount, std::chrono::year_month_day deed_day) {
    if (amount <= 0) return {};
    const ConveyanceRates rates = conveyance_rates_on(deed_day);
    switch (input.property_class) {
        case PropertyClass::residential:
            if (!rates.residential) return {};
            // Tested before the scale because the bulk rate replaces it: the whole amount is
            // charged flat, with no lower first slice.
            if (const BulkPurchaseRate* bulk = bulk_purchase(input, deed_day))
                return flat_rate_band("Bulk purchase (Section 31E) \xE2\x80\x94 " + percent_words(bulk->rate_pct),
                                      amount, bulk->rate_pct);
            return residential_bands(amount, apartment_block(input, *rates.residential), *rates.residential);
        case PropertyClass::apartments:
            if (!rates.residential) return {};
            return residential_bands(amount, apartment_block(input, *rates.residential), *rates.residential);
        case PropertyClass::mixed: {
            // Both rates must be held; charging one part alone would give a duty that looks
            // complete but is too low.
            if (!rates.residential || !rates.non_residential) return {};
            const double residential_part = mixed_residential_part(input, amount);
            // The block rate is not applied to mixed property. The residential part starts at the
            // bottom of the scale, as if it were sold alone.
            BandList out = residential_bands(residential_part, false, *rates.residential);
            // The rest is found by subtraction, so the two parts make up the whole amount. At a
            // share of 100 nothing remains and no second band is added.
            append(out, flat_rate_band("Non-residential portion", amount - residential_part,
                                       rates.non_residential->rate_pct));
            return out;
        }
        case PropertyClass::non_residential:
        case PropertyClass::agricultural_land:
            if (!rates.non_residential) return {};
            return flat_rate_band(kFlatLabel, amount, rates.non_residential->rate_pct);
    }
    return {};
}

BandList lease_rent_bands(std::optional<int> term_years, double annual_rent) {
    BandList out;
    // Written as a negated comparison so that a rent that is not a number is turned away along
    // with zero and negative ones.
    if (!(annual_rent > 0)) return out;
    // Must refer to the table's own entry, not a copy, because the loop below recognises it by
    // address.
    const LeaseRentRate& rate = lease_rent_rate(term_years);
    // "(term up to 35 years)", "(term over 35, up to 100 years)", "(term over 100 years)".
    std::optional<int> over;
    for (const auto& r : kLeaseRentRates) {
        if (&r == &rate) break;
        over = r.max_years;
    }
    std::string term = over ? "over " + std::to_string(*over) : "";
    if (rate.max_years) term += (over ? ", up to " : "up to ") + std::to_string(*rate.max_years);
    add(out, "Lease: average annual rent (term " + term + " years)", 0, std::nullopt, rate.rate_pct, annual_rent);
    return out;
}

// The consideration is charged as the premium under the rules of the property class. The rent band
// depends on the term and not on the deed's day, so it is present even when no rates are held for
// the premium.
BandList lease_bands(const CalculationInput& input, std::chrono::year_month_day deed_day) {
    BandList out;
    append(out, class_bands(input, input.consideration, deed_day), "Lease premium: ");
    append(out, lease_rent_bands(input.relief_answers.lease_years, input.relief_answers.lease_annual_rent.value_or(0.0)));
    return out;
}

double charged_duty(const BandList& list) {
    // Amounts are held to the millionth of a euro (the cents typed, and any
    // share of them a mixed property takes) and rates to the hundredth of a
    // per cent, so each band's duty is a whole number of ten-thousand-
    // millionths of a euro, and their sum is the exact duty: 999,999.99 at
    // 1 % is 9,999.9999, charged as 9,999, where a cent-rounded 10,000.00
    // would overcharge by a euro, and a duty of 30,000 held as
    // 29,999.999999999996 is still 30,000.
    constexpr double kExactBelow = 1e12;  // beyond it a double holds no millionths
    // A euro is 1,000,000 millionths and a full rate is 10,000 hundredths of a per cent; their
    // product is the unit count of one euro. For 999,999.99 at 1 % the sum is 999,999,990,000 ×
    // 100 = 99,999,999,000,000, which divides to 9,999.9999.
    constexpr __int128 kPerEuro = 10'000'000'000;
    __int128 sum = 0;
    for (const auto& b : list.bands) {
        // The comparisons are negated so that a value that is not a number fails them too. One
        // band outside the range sends the whole list to the plain total, rounded down.
        if (!(b.taxable_amount < kExactBelow) || !(b.rate_pct >= 0 && b.rate_pct <= 100))
            return list.total > 0 ? std::floor(list.total) : 0.0;
        // Below the limit this stays under 10^18 and fits 64 bits, but times a rate of up to
        // 10,000 it can reach 10^22, hence the 128-bit sum.
        const __int128 millionths = std::llround(b.taxable_amount * 1e6);
        const __int128 basis_points = std::llround(b.rate_pct * 100.0);
        // Bands are added before rounding: two duties of 0.60 are charged as 1, where rounding
        // each down first would give 0.
        sum += millionths * basis_points;
    }
    if (sum <= 0) return 0.0;
    // With whole-euro rounding off, the duty is still cut down to the cent: 9,999.9999 becomes
    // 9,999.99.
    if (!kRules.duty_rounded_down_to_euro) return static_cast<double>(sum / (kPerEuro / 100)) / 100.0;
    return static_cast<double>(sum / kPerEuro);
}

}  // namespace tb::stamp_duty
