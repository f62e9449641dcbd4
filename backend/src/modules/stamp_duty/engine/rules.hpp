#pragma once
// The stamp duty rules in force, in one dated table: every rate, threshold
// and relief condition the engine applies and the rate table publishes. A
// Budget or Finance Act that changes one changes it here, together with the
// version and the date from which the table applies.
#include <array>
#include <chrono>
#include <optional>
#include <string_view>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

// Where a rule comes from: the section (or Schedule) of the Stamp Duties
// Consolidation Act 1999 and the law and guidance that set its figures.
struct Citation {
    std::string_view section;
    std::string_view source;
};

struct StampDutyRules {
    std::string_view version;
    std::string_view effective_from;  // "%Y-%m-%d"

    // The residential scale: the first rate up to the first limit, the second
    // up to the second limit, the top rate above it.
    double residential_first_limit;
    double residential_second_limit;
    double residential_first_rate_pct;
    double residential_second_rate_pct;
    double residential_top_rate_pct;
    Citation residential_scale_source;
    // Apartments bought together, this many or more in the same block, pay
    // their own rate on everything above the first limit instead of the
    // second and top rates; fewer pay the residential scale.
    double apartment_block_rate_pct;
    int apartment_block_min_apartments;
    Citation apartment_block_source;
    // Non-residential property, and land conveyed on sale that is not a dwelling.
    double non_residential_rate_pct;
    // Ten or more houses bought within twelve months (s. 31E); apartments
    // never count and never pay it.
    double bulk_purchase_rate_pct;
    int bulk_threshold_dwellings;
    Citation bulk_purchase_source;

    // The return is filed and the duty paid within this many days of execution.
    int filing_days_after_execution;

    // Duty is charged in whole euros: the exact duty with any part of a euro
    // dropped, never a figure first rounded to the cent.
    bool duty_rounded_down_to_euro;
    Citation duty_rounding_source;

    // A new home's price includes VAT at this rate; duty is charged on the
    // price without it. A qualifying new apartment supplied within its dated
    // period (kQualifyingApartmentVat) carries the reduced rate instead.
    double new_home_vat_rate_pct;

    // Consanguinity relief: this rate on land (never a dwelling) passing
    // between related persons, when every transferor is under the age limit
    // on the date of the transfer.
    double consanguinity_rate_pct;
    int consanguinity_transferor_age_limit;

    // Farm consolidation: this rate on the amount by which the land bought
    // exceeds the land sold.
    double farm_consolidation_rate_pct;
};

// Partition is charged on the equality money alone, at the rates of a
// conveyance on sale of the same property; without equality money there is
// no duty. It needs no figure of its own. A qualifying lease of farmland
// pays no duty at all.
inline constexpr StampDutyRules kRules{
    .version = kRulesVersion,
    .effective_from = "2026-01-01",
    .residential_first_limit = 1'000'000.0,
    .residential_second_limit = 1'500'000.0,
    .residential_first_rate_pct = 1.0,
    .residential_second_rate_pct = 2.0,
    .residential_top_rate_pct = 6.0,
    .residential_scale_source = {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by "
                                               "Finance Act 2024 (Revenue eBrief 261/24)"},
    .apartment_block_rate_pct = 2.0,
    .apartment_block_min_apartments = 3,
    .apartment_block_source = {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by Finance "
                                             "Act 2024: three or more apartments in the same apartment block (Revenue "
                                             "eBriefs 261/24 and 004/25)"},
    .non_residential_rate_pct = 7.5,
    .bulk_purchase_rate_pct = 15.0,
    .bulk_threshold_dwellings = 10,
    .bulk_purchase_source = {"s. 31E", "Stamp Duties Consolidation Act 1999, s. 31E, as amended by Finance Act 2024: "
                                       "houses, not apartments (Revenue eBrief 261/24)"},
    .filing_days_after_execution = 44,
    .duty_rounded_down_to_euro = true,
    .duty_rounding_source = {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1 (Revenue, \"Working out "
                                           "your Stamp Duty\")"},
    .new_home_vat_rate_pct = 13.5,
    .consanguinity_rate_pct = 1.0,
    .consanguinity_transferor_age_limit = 67,
    .farm_consolidation_rate_pct = 1.0,
};

// Each relief the law names by a section, with that section and, for one
// that ends, the last day of execution it covers: a deed executed after it
// does not get the relief, and the deed's execution date decides both the
// figure and the notice. A scheme extended by a Finance Act is its row's new
// date, and the row names the law that set it.
struct ReliefRule {
    ReliefCode code;
    Citation citation;
    std::optional<std::chrono::year_month_day> last_day;  // none: no end
};

inline constexpr std::array<ReliefRule, 4> kReliefRules{{
    {ReliefCode::consanguinity,
     {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, para. 6, as extended by Finance Act 2023"},
     std::chrono::year{2028} / std::chrono::December / std::chrono::day{31}},
    {ReliefCode::young_trained_farmer,
     {"s. 81AA", "Stamp Duties Consolidation Act 1999, s. 81AA, as extended by Finance Act 2025"},
     std::chrono::year{2029} / std::chrono::December / std::chrono::day{31}},
    {ReliefCode::farm_consolidation,
     {"s. 81C", "Stamp Duties Consolidation Act 1999, s. 81C, as extended by Finance Act 2025 (Revenue eBriefs 086/21 "
                "and 024/23)"},
     std::chrono::year{2029} / std::chrono::December / std::chrono::day{31}},
    {ReliefCode::farmland_lease,
     {"s. 81D", "Stamp Duties Consolidation Act 1999, s. 81D: no duty on a lease of farmland for 6 to 35 years to a "
                "lessee who holds an agricultural qualification or spends not less than 50% of their normal working "
                "time farming, given as de minimis State aid within the ceiling (Revenue eBrief 021/25)"},
     std::nullopt},
}};

// Duty on a lease is charged on its average annual rent, at a rate set by
// the term: up to `max_years` (none: any longer term). A premium is charged
// apart, at the rates of a conveyance of the same property.
struct LeaseRentRate {
    std::optional<int> max_years;
    double rate_pct;
};

inline constexpr std::array<LeaseRentRate, 3> kLeaseRentRates{{{35, 1.0}, {100, 6.0}, {std::nullopt, 12.0}}};
inline constexpr Citation kLeaseRentSource{
    "Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, head \"LEASE\": on the average annual rent, 1% "
                  "for a term not exceeding 35 years or indefinite, 6% for a term over 35 but not over 100 years, 12% "
                  "for a term over 100 years"};

// The rent rate of a lease of `term_years` (none: not given, taken as the
// shortest terms' rate).
constexpr const LeaseRentRate& lease_rent_rate(std::optional<int> term_years) {
    for (const auto& r : kLeaseRentRates)
        if (!r.max_years || !term_years || *term_years <= *r.max_years) return r;
    return kLeaseRentRates.back();
}

// Young trained farmer relief is State aid: over a farmer's lifetime it may
// come to no more than the ceiling in force on the deed's date, counted
// together with the other young farmer aid the farmer has had (young trained
// farmer stock relief, the succession farm partnership credit). Duty above
// the aid left is charged.
struct DatedCeiling {
    double amount;
    std::optional<std::chrono::year_month_day> first_day;  // none: from the first
    std::optional<std::chrono::year_month_day> last_day;   // none: still in force
    std::string_view source;
};

inline constexpr std::array<DatedCeiling, 2> kYoungFarmerAidCeilings{{
    {70'000.0, std::nullopt, std::chrono::year{2023} / std::chrono::December / std::chrono::day{31},
     "Stamp Duties Consolidation Act 1999, s. 81AA, as amended by Finance Act 2018: the young farmer start-up aid "
     "of Commission Regulation (EU) No 702/2014, Art. 18"},
    {100'000.0, std::chrono::year{2024} / std::chrono::January / std::chrono::day{1}, std::nullopt,
     "Stamp Duties Consolidation Act 1999, s. 81AA, as amended by Finance Act 2023 (Budget 2024): the young farmer "
     "start-up aid of Commission Regulation (EU) 2022/2472, Art. 18"},
}};

// Relief for leases of farmland is de minimis aid under the agricultural
// sector's de minimis rules: the lessee, a farmer in primary production, may
// have no more than the ceiling of de minimis aid in the tax year of the
// lease and the two before it, this relief included. A relief that would
// take the aid past the ceiling is not given at all, not even in part
// (Regulation 1408/2013, Art. 3(7)). The general de minimis ceiling of
// Regulation (EU) 2023/2831 (€300,000) does not apply to primary agricultural
// production, which that Regulation leaves out. The ceiling is the one in
// force on the deed's date: 15,000 as the agricultural Regulation first set
// it, 20,000 from its amendment of 2019 (Ireland does not take the 25,000
// that Regulation allows a State meeting its sector caps), 50,000 from 2025.
inline constexpr std::array<DatedCeiling, 3> kFarmlandLeaseDeMinimisCeilings{{
    {15'000.0, std::nullopt, std::chrono::year{2019} / std::chrono::March / std::chrono::day{13},
     "Stamp Duties Consolidation Act 1999, s. 81D, given under Commission Regulation (EU) No 1408/2013 (de minimis "
     "aid in the agriculture sector), Art. 3(2): \xE2\x82\xAC" "15,000 to one undertaking over three fiscal years"},
    {20'000.0, std::chrono::year{2019} / std::chrono::March / std::chrono::day{14},
     std::chrono::year{2024} / std::chrono::December / std::chrono::day{31},
     "Stamp Duties Consolidation Act 1999, s. 81D, given under Commission Regulation (EU) No 1408/2013, Art. 3(2), "
     "as amended by Commission Regulation (EU) 2019/316: \xE2\x82\xAC" "20,000 to one undertaking over three fiscal "
     "years"},
    {50'000.0, std::chrono::year{2025} / std::chrono::January / std::chrono::day{1}, std::nullopt,
     "Stamp Duties Consolidation Act 1999, s. 81D, given under Commission Regulation (EU) No 1408/2013 (de minimis "
     "aid in the agriculture sector), Art. 3(2), as amended by Commission Regulation (EU) 2024/3118: "
     "\xE2\x82\xAC" "50,000 to one undertaking over three fiscal years (Revenue eBrief 021/25)"},
}};

// The reduced VAT rate on a qualifying new apartment, for a supply made
// within these days (the deed's execution date stands for the supply: a
// new apartment is supplied when it is conveyed). Outside them a new
// apartment carries the new home rate like any other dwelling.
struct DatedVatRate {
    double rate_pct;
    std::chrono::year_month_day first_day;
    std::chrono::year_month_day last_day;
    std::string_view source;
};

inline constexpr DatedVatRate kQualifyingApartmentVat{
    9.0, std::chrono::year{2025} / std::chrono::October / std::chrono::day{8},
    std::chrono::year{2030} / std::chrono::December / std::chrono::day{31},
    "Value-Added Tax Consolidation Act 2010, as amended by Finance Act 2025 (Revenue eBrief 250/25, "
    "\"Qualifying apartments\")"};

// The rule of a relief the law names by a section; none for the others.
constexpr std::optional<ReliefRule> relief_rule(ReliefCode code) {
    for (const auto& r : kReliefRules)
        if (r.code == code) return r;
    return std::nullopt;
}

// The rule of a relief that ends; none for one that does not.
constexpr std::optional<ReliefRule> relief_period(ReliefCode code) {
    auto rule = relief_rule(code);
    if (!rule || !rule->last_day) return std::nullopt;
    return rule;
}

// The ceiling of `ceilings` in force on the deed's date; the latest for a
// date none covers.
template <std::size_t N>
constexpr double ceiling_on(const std::array<DatedCeiling, N>& ceilings, std::chrono::year_month_day deed_day) {
    const std::chrono::sys_days d{deed_day};
    for (const auto& c : ceilings)
        if ((!c.first_day || d >= std::chrono::sys_days{*c.first_day}) &&
            (!c.last_day || d <= std::chrono::sys_days{*c.last_day}))
            return c.amount;
    return ceilings.back().amount;
}

// The young farmer aid ceiling in force on the deed's date.
constexpr double young_farmer_aid_ceiling(std::chrono::year_month_day deed_day) {
    return ceiling_on(kYoungFarmerAidCeilings, deed_day);
}

// The de minimis ceiling of relief for leases of farmland on the deed's date.
constexpr double farmland_lease_aid_ceiling(std::chrono::year_month_day deed_day) {
    return ceiling_on(kFarmlandLeaseDeMinimisCeilings, deed_day);
}

}  // namespace tb::stamp_duty
