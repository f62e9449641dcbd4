#include "modules/stamp_duty/engine/warnings.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "modules/stamp_duty/engine/bands.hpp"
#include "modules/stamp_duty/engine/revenue_links.hpp"
#include "modules/stamp_duty/engine/rules.hpp"
#include "base/euro_text.hpp"

namespace tb::stamp_duty {

namespace {

CalculationWarning warning(WarningSeverity severity, std::string code, std::string message, std::string plain,
                           std::optional<std::string> ref = std::nullopt) {
    return CalculationWarning{severity, std::move(code), std::move(message), std::move(plain), std::move(ref)};
}

// The whole euro nearest to the amount (a half goes to the even euro), with
// no separators: 123456.7 reads "123457".
std::string whole_euros(double v) { return money::fixed_decimals(std::nearbyint(v), 0); }

}  // namespace

CalculationWarning disclaimer_warning() {
    return warning(WarningSeverity::info, "disclaimer", "Indicative calculation only \xE2\x80\x94 not legal or tax advice.",
                   "These figures are a working estimate only. Your solicitor must verify all amounts with Revenue "
                   "before filing a return or making payment.",
                   revenue::page(revenue::kResidentialRates));
}

std::vector<CalculationWarning> calculation_warnings(const CalculationInput& input, double taxable_base,
                                                     double total_duty, std::chrono::year_month_day deed_day) {
    std::vector<CalculationWarning> out;
    const ResidentialScale* scale = conveyance_rates_on(deed_day).residential;
    // The top band and the apartment block rate in place of it exist only on
    // a scale with a second limit (from 2 October 2024).
    const bool top_band = scale && scale->second_limit;
    const int n = input.dwellings_12_month_total;
    const bool residential = input.property_class == PropertyClass::residential;
    out.push_back(disclaimer_warning());
    // The top rate is charged only on the residential scale itself: not on
    // three or more apartments in one block, nor on a bulk purchase.
    const bool home = residential || input.property_class == PropertyClass::apartments;
    const BulkPurchaseRate* bulk = bulk_purchase(input, deed_day);
    if (home && top_band && !apartment_block(input, *scale) && !bulk &&
        taxable_base > *scale->second_limit)
        out.push_back(warning(WarningSeverity::amber, "high_value_residential",
                              "Consideration exceeds \xE2\x82\xAC" "1.5m \xE2\x80\x94 6% rate applies to excess.",
                              "This is a high-value residential purchase. The top stamp duty rate of 6% applies to the "
                              "portion over \xE2\x82\xAC" "1.5 million."));
    // The bulk-purchase warnings go with the rate: apartments never pay it,
    // so they are never warned of it.
    if (bulk) {
        const std::string rate = percent_words(bulk->rate_pct);
        out.push_back(warning(WarningSeverity::red, "bulk_purchase_15",
                              "10+ dwellings in 12 months \xE2\x80\x94 " + rate + " rate (Section 31E).",
                              "Based on the number you entered, the higher " + rate +
                                  " stamp duty rate may apply. Please confirm with your client how many homes they have "
                                  "bought in the last 12 months, including this one.",
                              revenue::page(revenue::kSection31E)));
    } else {
        // Before the section there was no threshold to approach.
        const BulkPurchaseRate* in_force = bulk_purchase_rate_on(deed_day);
        if ((n == 8 || n == 9) && !conveys_apartments(input) && in_force)
            out.push_back(warning(WarningSeverity::amber, "bulk_purchase_approaching",
                                  std::to_string(n) +
                                      " dwellings in 12 months \xE2\x80\x94 approaching 10-dwelling threshold.",
                                  "You are approaching the 10-home threshold where a " + percent_words(in_force->rate_pct) +
                                      " rate applies. Ask your client about any other residential purchases in the "
                                      "past year."));
        if (input.property_class == PropertyClass::mixed && !input.residential_portion_pct)
            out.push_back(warning(WarningSeverity::amber, "mixed_use_split",
                                  "Mixed-use property \xE2\x80\x94 residential/non-residential split required.",
                                  "For mixed-use property, you need to agree how much of the price relates to the home "
                                  "part and how much to the commercial part."));
    }
    // The apartments class names three or more in one block; a smaller
    // count given with it keeps the residential scale, and the user is told.
    const int min = kRules.apartment_block_min_apartments;
    if (input.property_class == PropertyClass::apartments && top_band && !apartment_block(input, *scale))
        out.push_back(warning(WarningSeverity::amber, "apartment_block_below_three",
                              "Fewer than " + std::to_string(min) +
                                  " apartments in the same block \xE2\x80\x94 residential rates apply.",
                              "The 2% rate on the price above \xE2\x82\xAC" "1,000,000 is for " + std::to_string(min) +
                                  " or more apartments bought in the same apartment block. For " +
                                  std::to_string(apartments_in_block(input)) +
                                  ", the residential rates apply, including 6% on the price above \xE2\x82\xAC"
                                  "1,500,000.",
                              revenue::page(revenue::kResidentialRates)));
    if (input.is_gift && !input.market_value)
        out.push_back(warning(WarningSeverity::red, "gift_no_market_value", "Gift transfer without market value.",
                              "When property is transferred as a gift, stamp duty is based on market value. Please "
                              "enter the market value."));
    if (total_duty > 100'000.0)
        out.push_back(warning(WarningSeverity::amber, "high_duty_amount",
                              "Stamp duty exceeds \xE2\x82\xAC" + whole_euros(total_duty) +
                                  " \xE2\x80\x94 verify before filing.",
                              "This is a large stamp duty amount. Double-check all figures before sending payment "
                              "instructions to your client."));
    return out;
}

}  // namespace tb::stamp_duty
