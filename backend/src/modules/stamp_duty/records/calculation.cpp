#include "modules/stamp_duty/records/calculation.hpp"

#include "json/describe.hpp"

namespace tb::stamp_duty {

TB_JSON_ENUM_IMPL(PropertyClass, "residential", "non_residential", "mixed", "agricultural_land", "apartments")
TB_JSON_ENUM_IMPL(WarningSeverity, "info", "amber", "red")

// The fourteen answers the relief questions began with come first; the
// answers the later rules ask for follow as unanswered when an array form
// stops after the fourteenth (and a short array's error names those fourteen).
TB_JSON_RECORD_IMPL(ReliefAnswers, ::tb::json::RecordOptions().named_length(14), TB_F(related_to_transferor),
                    TB_F(will_farm_six_years), TB_F(under_35), TB_F(has_agricultural_qualification),
                    TB_F(submitted_teagasc_plan), TB_F(spouse_or_civil_partner), TB_F(teagasc_certificate),
                    TB_F(sale_price), TB_F(lease_years), TB_F(charitable_body), TB_F(is_first_time_buyer),
                    TB_F(property_vacant_12_months), TB_F(will_renovate_and_occupy), TB_F(deed_of_assurance),
                    TB_F(transferor_age).with_default(), TB_F(equality_money).with_default(),
                    TB_F(young_farmer_aid_received).with_default(), TB_F(lessee_farms_half_working_time).with_default(),
                    TB_F(lease_annual_rent).with_default(), TB_F(de_minimis_aid_received).with_default(),
                    TB_F(farms_half_working_time_five_years).with_default(), TB_F(keeps_land_five_years).with_default(),
                    TB_F(farms_half_working_time).with_default())

// Every key the calculator sends is required, in a save as in a stored
// text: an input missing its gift flag, a dwelling count, its reliefs or
// their answers is refused by that key's name rather than calculated on a
// value nobody chose. The new-home pair came after the rest and reads as
// "not a new home" when absent (and a short array's error names the ten
// keys the calculator sends).
TB_JSON_RECORD_IMPL(CalculationInput, ::tb::json::RecordOptions().named_length(10), TB_F(property_class), TB_F(consideration),
                    TB_F(market_value), TB_F(is_gift), TB_F(residential_portion_pct), TB_F(dwelling_count_this),
                    TB_F(dwellings_12_month_total), TB_F(apartment_count), TB_F(reliefs), TB_F(relief_answers),
                    TB_F(new_home).with_default(), TB_F(qualifying_apartment).with_default())

TB_JSON_RECORD_IMPL(DutyBand, ::tb::json::RecordOptions(), TB_F(label), TB_F(from), TB_F(to), TB_F(rate_pct),
                    TB_F(taxable_amount), TB_F(duty_amount))
TB_JSON_RECORD_IMPL(ReliefAdjustment, ::tb::json::RecordOptions(), TB_F(relief_id), TB_F(description),
                    TB_F(amount_saved))
TB_JSON_RECORD_IMPL(CalculationWarning, ::tb::json::RecordOptions(), TB_F(severity), TB_F(code), TB_F(message),
                    TB_F(plain_language), TB_F(revenue_ref))
// The base's description came after the ten keys a result is known by; a
// short array's error names those ten.
TB_JSON_RECORD_IMPL(CalculationResult, ::tb::json::RecordOptions().named_length(10), TB_F(total_duty), TB_F(standard_duty),
                    TB_F(effective_rate_pct), TB_F(bands), TB_F(relief_adjustments), TB_F(warnings),
                    TB_F(filing_deadline), TB_F(payment_deadline), TB_F(rules_version), TB_F(taxable_base),
                    TB_F(base_description).with_default())

Result<CalculationResult> parse_calculation_result(std::string_view text) {
    return json::from_text<CalculationResult>(text);
}
Result<DutyBand> parse_duty_band(std::string_view text) { return json::from_text<DutyBand>(text); }
Result<CalculationWarning> parse_calculation_warning(std::string_view text) {
    return json::from_text<CalculationWarning>(text);
}

CalculationInput default_calculation_input() { return CalculationInput{}; }

std::string_view relief_label(ReliefCode code) {
    switch (code) {
        case ReliefCode::consanguinity: return "Consanguinity relief";
        case ReliefCode::young_trained_farmer: return "Young trained farmer relief";
        case ReliefCode::farm_consolidation: return "Farm consolidation relief";
        case ReliefCode::farmland_lease: return "Relief for leases of farmland";
        case ReliefCode::spouse_transfer: return "Transfer between spouses / civil partners";
        case ReliefCode::partition: return "Partition relief";
        case ReliefCode::charitable: return "Charitable exemption";
        case ReliefCode::first_time_buyer_vacant: return "First-time buyer \xE2\x80\x94 vacant property refurbishment";
    }
    return "";
}

std::vector<std::string> relief_labels(const std::vector<ReliefCode>& codes) {
    std::vector<std::string> out;
    out.reserve(codes.size());
    for (ReliefCode c : codes) out.emplace_back(relief_label(c));
    return out;
}

}  // namespace tb::stamp_duty
