#include "modules/stamp_duty/engine/rates.hpp"

#include "modules/stamp_duty/engine/revenue_links.hpp"
#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

RateTable sd_rate_table() {
    RateTable t;
    t.version = std::string(kRulesVersion);
    t.effective_from = "2026-01-01";
    t.revenue_url = revenue::page(revenue::kResidentialRates);
    t.maintenance_note = "Annual Budget review: update bands in engine/rates and bump RULES_VERSION in models.";
    t.residential_bands = {
        {"Up to \xE2\x82\xAC" "1,000,000", 0, 1'000'000.0, 1.0, "residential"},
        {"\xE2\x82\xAC" "1,000,001 \xE2\x80\x93 \xE2\x82\xAC" "1,500,000", 1'000'000.0, 1'500'000.0, 2.0, "residential"},
        {"Over \xE2\x82\xAC" "1,500,000", 1'500'000.0, std::nullopt, 6.0, "residential"},
        {"Over \xE2\x82\xAC" "1,000,000 (apartment block)", 1'000'000.0, std::nullopt, 2.0, "apartments"},
    };
    t.apartment_note = "Three or more apartments in the same block: 2% rate applies above \xE2\x82\xAC" "1m (no 6% band).";
    t.non_residential_rate_pct = 7.5;
    t.bulk_purchase_rate_pct = 15.0;
    t.bulk_threshold_dwellings = 10;
    t.filing_days_after_execution = 44;
    return t;
}

}  // namespace tb::stamp_duty
