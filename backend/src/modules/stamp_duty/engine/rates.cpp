/*
 * Gathers the rates, limits, citations and notes of the dated rules into one table. Today's date
 * in UTC picks the residential scale, the non-residential rate and the bulk-purchase rate shown as
 * current, so the content can change from one day to the next with the rules untouched. The dated
 * rows are then listed in full with the days each was in force, and the small helpers turn days,
 * rates and limits into the text those rows carry.
 */
#include "modules/stamp_duty/engine/rates.hpp"

#include "base/iso_date.hpp"
#include "modules/stamp_duty/engine/bands.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "modules/stamp_duty/engine/export_data.hpp"
#include "modules/stamp_duty/engine/revenue_links.hpp"
#include "modules/stamp_duty/engine/rules.hpp"

namespace tb::stamp_duty {

namespace {

// "7.5%", "1%".
std::string pct(double v) { return rate_text(v, v == static_cast<long long>(v) ? 0 : 1) + "%"; }

std::string euros(double v) { return euro_whole(v); }

std::string day_text(std::chrono::year_month_day d) { return dates::format_iso_date(dates::Day{d}); }

// The day before the next row's first day; none for the last row.
template <class Row, std::size_t N>
std::optional<std::string> last_day_of(const std::array<Row, N>& rows, std::size_t i) {
    // The last row has no successor, and the test also keeps rows[i + 1] inside the array. Rows
    // have to stand in ascending order of first day: a next row starting on 2024-10-02 ends this
    // one on 2024-10-01. Going through sys_days lets the step back cross month and year ends.
    if (i + 1 >= N) return std::nullopt;
    return day_text(std::chrono::year_month_day{std::chrono::sys_days{rows[i + 1].first_day} - std::chrono::days{1}});
}

std::optional<std::string> transition_words(const std::optional<BindingContractTransition>& t) {
    if (!t) return std::nullopt;
    return std::string(t->words);
}

}  // namespace

RateTable sd_rate_table() {
    const StampDutyRules& r = kRules;
    const ConveyanceRates today = conveyance_rates_on(utc_today());
    // Where no row covers today the last row stands in, so both references have a row to point at.
    const ResidentialScale& scale = today.residential ? *today.residential : kResidentialScales.back();
    const NonResidentialRate& non_residential = today.non_residential ? *today.non_residential : kNonResidentialRates.back();
    RateTable t;
    t.version = std::string(r.version);
    t.effective_from = std::string(r.effective_from);
    t.revenue_url = revenue::page(revenue::kResidentialRates);
    t.maintenance_note = "Annual Budget review: update the dated rules in engine/rules and bump the rules version.";
    const double first = scale.first_limit;
    t.residential_bands.push_back({"Up to " + euros(first), 0, first, scale.first_rate_pct, "residential"});
    if (scale.second_limit) {
        // The label starts one euro above the limit but the lower bound stays the limit itself: a
        // first limit of 1,000,000 reads €1,000,001 while the field holds 1,000,000, which is also
        // where the band before it ends.
        t.residential_bands.push_back({euros(first + 1) + " \xE2\x80\x93 " + euros(*scale.second_limit), first,
                                       scale.second_limit, scale.second_rate_pct, "residential"});
        t.residential_bands.push_back({"Over " + euros(*scale.second_limit), *scale.second_limit, std::nullopt,
                                       scale.top_rate_pct, "residential"});
        // This row overlaps the two above it, as the block rate runs from the first limit with no
        // upper end; the class apartments tells it apart.
        t.residential_bands.push_back({"Over " + euros(first) + " (apartment block)", first, std::nullopt,
                                       r.apartment_block_rate_pct, "apartments"});
    } else {
        t.residential_bands.push_back({"Over " + euros(first), first, std::nullopt, scale.second_rate_pct, "residential"});
    }
    // The figures are typed into the text, not read from the rules, so a change of the block rate
    // or limits has to be made here too. The literal is split before 1m because a hex escape takes
    // in every hex digit that follows it, and the 1 would join the last byte of the euro sign.
    t.apartment_note = "Three or more apartments in the same block: 2% rate applies above \xE2\x82\xAC" "1m (no 6% band).";
    t.non_residential_rate_pct = non_residential.rate_pct;
    const BulkPurchaseRate* bulk = bulk_purchase_rate_on(utc_today());
    if (!bulk) bulk = &kBulkPurchaseRates.back();
    t.bulk_purchase_rate_pct = bulk->rate_pct;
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
        return day_text(*d);
    };
    const auto cite = [&](std::string rule, const Citation& c) {
        t.sources.push_back({std::move(rule), std::string(c.section), std::string(c.source)});
    };
    cite("residential_bands", scale.source);
    cite("non_residential", non_residential.source);
    cite("apartment_block", r.apartment_block_source);
    cite("bulk_purchase", bulk->source);
    cite("duty_rounding", r.duty_rounding_source);
    cite("consanguinity_farming", r.consanguinity_farming_source);
    for (const auto& rule : kReliefRules) {
        cite(std::string(json::enum_name(rule.code)), rule.citation);
        // Only a relief that ends gets a period row; its citation is listed either way.
        if (rule.last_day)
            t.relief_periods.push_back({rule.code, *day(rule.last_day), std::string(rule.citation.source)});
    }
    cite(std::string(json::enum_name(ReliefCode::first_time_buyer_vacant)), kVacantHome.source);
    cite("lease_rent", kLeaseRentSource);
    for (const auto& c : kYoungFarmerAidCeilings)
        t.young_farmer_aid_ceilings.push_back({c.amount, day(c.first_day), day(c.last_day), std::string(c.source)});
    for (const auto& c : kFarmlandLeaseDeMinimisCeilings)
        t.farmland_lease_aid_ceilings.push_back({c.amount, day(c.first_day), day(c.last_day), std::string(c.source)});
    t.apartment_block_min_apartments = r.apartment_block_min_apartments;
    t.qualifying_apartment_vat_rate_pct = kQualifyingApartmentVat.rate_pct;
    t.qualifying_apartment_vat_from = day_text(kQualifyingApartmentVat.first_day);
    t.qualifying_apartment_vat_to = day_text(kQualifyingApartmentVat.last_day);
    t.qualifying_apartment_vat_source = std::string(kQualifyingApartmentVat.source);
    // With a second limit the text reads 1% up to €1,000,000; 2% to €1,500,000; 6% above, and
    // without one it ends at 2% above. The key is the one cited in the sources, as in the two
    // loops below.
    for (std::size_t i = 0; i < kResidentialScales.size(); ++i) {
        const ResidentialScale& s = kResidentialScales[i];
        std::string rates = pct(s.first_rate_pct) + " up to " + euros(s.first_limit) + "; " + pct(s.second_rate_pct);
        rates += s.second_limit ? " to " + euros(*s.second_limit) + "; " + pct(s.top_rate_pct) + " above" : " above";
        t.dated_rates.push_back({"residential_bands", day_text(s.first_day), last_day_of(kResidentialScales, i),
                                 std::move(rates), std::string(s.source.source), transition_words(s.transition)});
    }
    for (std::size_t i = 0; i < kBulkPurchaseRates.size(); ++i) {
        const BulkPurchaseRate& b = kBulkPurchaseRates[i];
        t.dated_rates.push_back({"bulk_purchase", day_text(b.first_day), last_day_of(kBulkPurchaseRates, i),
                                 pct(b.rate_pct), std::string(b.source.source), std::nullopt});
    }
    for (std::size_t i = 0; i < kNonResidentialRates.size(); ++i) {
        const NonResidentialRate& n = kNonResidentialRates[i];
        t.dated_rates.push_back({"non_residential", day_text(n.first_day), last_day_of(kNonResidentialRates, i),
                                 pct(n.rate_pct), std::string(n.source.source), transition_words(n.transition)});
    }
    return t;
}

}  // namespace tb::stamp_duty
