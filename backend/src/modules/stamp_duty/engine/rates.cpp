#include "modules/stamp_duty/engine/rates.hpp"

#include "base/iso_date.hpp"
#include "modules/stamp_duty/engine/revenue_links.hpp"
#include "modules/stamp_duty/engine/rules.hpp"

namespace tb::stamp_duty {

RateTable sd_rate_table() {
    const StampDutyRules& r = kRules;
    RateTable t;
    t.version = std::string(r.version);
    t.effective_from = std::string(r.effective_from);
    t.revenue_url = revenue::page(revenue::kResidentialRates);
    t.maintenance_note = "Annual Budget review: update the dated rules in engine/rules and bump the rules version.";
    t.residential_bands = {
        {"Up to \xE2\x82\xAC" "1,000,000", 0, r.residential_first_limit, r.residential_first_rate_pct, "residential"},
        {"\xE2\x82\xAC" "1,000,001 \xE2\x80\x93 \xE2\x82\xAC" "1,500,000", r.residential_first_limit,
         r.residential_second_limit, r.residential_second_rate_pct, "residential"},
        {"Over \xE2\x82\xAC" "1,500,000", r.residential_second_limit, std::nullopt, r.residential_top_rate_pct,
         "residential"},
        {"Over \xE2\x82\xAC" "1,000,000 (apartment block)", r.residential_first_limit, std::nullopt,
         r.apartment_block_rate_pct, "apartments"},
    };
    t.apartment_note = "Three or more apartments in the same block: 2% rate applies above \xE2\x82\xAC" "1m (no 6% band).";
    t.non_residential_rate_pct = r.non_residential_rate_pct;
    t.bulk_purchase_rate_pct = r.bulk_purchase_rate_pct;
    t.bulk_threshold_dwellings = r.bulk_threshold_dwellings;
    t.filing_days_after_execution = r.filing_days_after_execution;
    t.duty_rounding = r.duty_rounded_down_to_euro ? "Duty is rounded down to the whole euro." : "Duty is charged to the cent.";
    t.new_home_vat_rate_pct = r.new_home_vat_rate_pct;
    t.consanguinity_rate_pct = r.consanguinity_rate_pct;
    t.consanguinity_transferor_age_limit = r.consanguinity_transferor_age_limit;
    t.farm_consolidation_rate_pct = r.farm_consolidation_rate_pct;
    t.partition_note = "Partition: duty on any equality money, at the rates of a conveyance on sale.";
    const auto day = [](const std::optional<std::chrono::year_month_day>& d) -> std::optional<std::string> {
        if (!d) return std::nullopt;
        return dates::format_iso_date(dates::Day{*d});
    };
    const auto cite = [&](std::string rule, const Citation& c) {
        t.sources.push_back({std::move(rule), std::string(c.section), std::string(c.source)});
    };
    cite("residential_bands", r.residential_scale_source);
    cite("apartment_block", r.apartment_block_source);
    cite("bulk_purchase", r.bulk_purchase_source);
    cite("duty_rounding", r.duty_rounding_source);
    for (const auto& rule : kReliefRules) {
        cite(std::string(json::enum_name(rule.code)), rule.citation);
        if (rule.last_day)
            t.relief_periods.push_back({rule.code, *day(rule.last_day), std::string(rule.citation.source)});
    }
    cite("lease_rent", kLeaseRentSource);
    for (const auto& c : kYoungFarmerAidCeilings)
        t.young_farmer_aid_ceilings.push_back({c.amount, day(c.first_day), day(c.last_day), std::string(c.source)});
    for (const auto& c : kFarmlandLeaseDeMinimisCeilings)
        t.farmland_lease_aid_ceilings.push_back({c.amount, day(c.first_day), day(c.last_day), std::string(c.source)});
    t.apartment_block_min_apartments = r.apartment_block_min_apartments;
    t.qualifying_apartment_vat_rate_pct = kQualifyingApartmentVat.rate_pct;
    t.qualifying_apartment_vat_from = dates::format_iso_date(dates::Day{kQualifyingApartmentVat.first_day});
    t.qualifying_apartment_vat_to = dates::format_iso_date(dates::Day{kQualifyingApartmentVat.last_day});
    t.qualifying_apartment_vat_source = std::string(kQualifyingApartmentVat.source);
    return t;
}

}  // namespace tb::stamp_duty
