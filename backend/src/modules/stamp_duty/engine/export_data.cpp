#include "modules/stamp_duty/engine/export_data.hpp"

#include <cstdio>

#include "modules/stamp_duty/engine/calculate.hpp"
#include "modules/stamp_duty/engine/reliefs.hpp"
#include "services/docgen/merge_values.hpp"
#include "base/euro_text.hpp"

namespace tb::stamp_duty {

std::vector<NamedResult> scenarios_with_results(const std::vector<Scenario>& scenarios) {
    std::vector<NamedResult> out;
    for (const auto& s : scenarios)
        if (s.result) out.push_back({&s.name, &*s.result});
    return out;
}

ReturnPrefill build_return_prefill(const StampDutyDetail& d, const CalculationResult& result,
                                   const std::optional<std::string>& reference) {
    ReturnPrefill p;
    const Party* transferee = first_party_with_role(d, "transferee");
    const Party* transferor = first_party_with_role(d, "transferor");
    p.transferee = transferee ? transferee->full_name : "Transferee";
    p.transferor = transferor ? transferor->full_name : "Transferor";
    p.property_address = d.properties.empty() ? "Property address" : d.properties.front().address;
    // Cited by section, as the return asks for a relief.
    if (const Scenario* s = primary_scenario(d))
        for (ReliefCode code : s->input.reliefs) p.reliefs_claimed.push_back(cited_relief_label(code));
    p.instrument_date = d.meta.instrument_date;
    p.reference = reference;
    p.consideration = result.taxable_base;
    p.stamp_duty = result.total_duty;
    return p;
}

std::string amount_text(double amount) {
    // To the cent as the amount reads, halves to the even cent: the product
    // by 100 of a double is no guide (1.225 gives just above the half, 1.255
    // just below it). Rounded to nothing it is +0, so nothing prints "-0.00".
    return money::fixed_decimals(money::round_to_even_cents(amount), 2);
}

std::string money_text(double amount) { return docgen::euro_plain(amount_text(amount)); }

std::string base_line(const CalculationResult& result) {
    std::string line = "Taxable base: " + money_text(result.taxable_base);
    // Only a base other than the consideration itself (a new home's price
    // without VAT, a gift's market value, a lease) says what it is, so the
    // figure is not read as the price.
    if (!result.base_description.empty() && result.base_description != kConsiderationBase)
        line += " (" + result.base_description + ")";
    return line;
}

std::string relief_line(const ReliefAdjustment& a) {
    return a.description + " \xE2\x80\x94 saved " + money_text(a.amount_saved);
}

std::string rate_text(double pct, int decimals) { return money::fixed_decimals(pct, decimals); }

}  // namespace tb::stamp_duty
