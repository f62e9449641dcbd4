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

    // Apartments bought together, this many or more in the same block, pay
    // their own rate on everything above the residential scale's first limit
    // instead of its second and top rates, on a scale that has a top rate;
    // fewer pay the residential scale.
    double apartment_block_rate_pct;
    int apartment_block_min_apartments;
    Citation apartment_block_source;
    // Ten or more houses bought within twelve months (s. 31E); apartments
    // never count and never pay it. Its rate is dated: kBulkPurchaseRates.
    int bulk_threshold_dwellings;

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
    // on the date of the transfer, and the land is farmed for this many years
    // by the transferee or a lessee who holds an agricultural qualification
    // (or gets one within the years allowed) or spends not less than half of
    // their normal working time farming.
    double consanguinity_rate_pct;
    int consanguinity_transferor_age_limit;
    int consanguinity_farming_years;
    int consanguinity_qualification_years;
    Citation consanguinity_farming_source;

    // Farm consolidation: this rate on the amount by which the land bought
    // exceeds the land sold.
    double farm_consolidation_rate_pct;
};

// Partition is charged on the equality money alone, at the rates of a
// conveyance on sale of the same property; without equality money there is
// no duty. It needs no figure of its own. A qualifying lease of farmland
// pays no duty at all. The rates of a conveyance (the residential scale and
// the non-residential rate) are dated: see kResidentialScales and
// kNonResidentialRates below.
inline constexpr StampDutyRules kRules{
    .version = RULES_VERSION,
    .effective_from = "2026-01-01",
    .apartment_block_rate_pct = 2.0,
    .apartment_block_min_apartments = 3,
    .apartment_block_source = {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by Finance "
                                             "Act 2024: three or more apartments in the same apartment block (Revenue "
                                             "eBriefs 261/24 and 004/25)"},
    .bulk_threshold_dwellings = 10,
    .filing_days_after_execution = 44,
    .duty_rounded_down_to_euro = true,
    .duty_rounding_source = {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1 (Revenue, \"Working out "
                                           "your Stamp Duty\")"},
    .new_home_vat_rate_pct = 13.5,
    .consanguinity_rate_pct = 1.0,
    .consanguinity_transferor_age_limit = 67,
    .consanguinity_farming_years = 6,
    .consanguinity_qualification_years = 4,
    .consanguinity_farming_source = {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, para. 6, as "
                                                   "amended by Finance Act 2014: from 1 January 2015 the transferee, "
                                                   "or a lessee, farms the land for not less than six years and holds "
                                                   "an agricultural qualification (or gets one within four years) or "
                                                   "spends not less than 50% of their normal working time farming "
                                                   "(Revenue, \"Consanguinity relief\")"},
    .farm_consolidation_rate_pct = 1.0,
};

// A change of rate that let a deed executed up to `last_day` under a binding
// contract made before the change keep the earlier rate. It is not worked
// out: a deed executed from the change to `last_day` is charged at the new
// rate, and the result says the transition may apply.
struct BindingContractTransition {
    std::chrono::year_month_day last_day;
    std::string_view words;  // who may keep the earlier rate
};

// The residential scale for a deed executed on or after `first_day` (until
// the next row's): the first rate up to the first limit, the second rate
// above it (up to the second limit, where the scale has one), the top rate
// above the second limit. Only a scale with a top rate has the apartment
// block rate in place of it. A deed executed before the first row's day is
// not calculated.
struct ResidentialScale {
    std::chrono::year_month_day first_day;
    double first_limit;
    double first_rate_pct;
    double second_rate_pct;
    std::optional<double> second_limit;  // none: the second rate on everything above the first limit
    double top_rate_pct;                 // read only with a second limit
    Citation source;
    std::optional<BindingContractTransition> transition;
};

inline constexpr std::array<ResidentialScale, 2> kResidentialScales{{
    {std::chrono::year{2010} / std::chrono::December / std::chrono::day{8}, 1'000'000.0, 1.0, 2.0, std::nullopt, 0.0,
     {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by Finance Act 2011: 1% on the first "
                    "\xE2\x82\xAC" "1,000,000 and 2% on the rest, for instruments executed on or after 8 December "
                    "2010"},
     std::nullopt},
    {std::chrono::year{2024} / std::chrono::October / std::chrono::day{2}, 1'000'000.0, 1.0, 2.0, 1'500'000.0, 6.0,
     {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by Finance Act 2024, s. 90: 6% on the "
                    "consideration above \xE2\x82\xAC" "1,500,000, for instruments executed on or after 2 October "
                    "2024 (Revenue eBrief 261/24)"},
     BindingContractTransition{std::chrono::year{2024} / std::chrono::December / std::chrono::day{31},
                               "a deed executed before 1 January 2025 under a binding contract made before 2 October "
                               "2024 may be charged at the rates before the 6% band"}},
}};

// The rate on non-residential property (and on land that is not a dwelling)
// for a deed executed on or after `first_day`, until the next row's.
struct NonResidentialRate {
    std::chrono::year_month_day first_day;
    double rate_pct;
    Citation source;
    std::optional<BindingContractTransition> transition;
};

inline constexpr std::array<NonResidentialRate, 3> kNonResidentialRates{{
    {std::chrono::year{2011} / std::chrono::December / std::chrono::day{7}, 2.0,
     {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by Finance Act 2012: 2% for "
                    "instruments executed on or after 7 December 2011"},
     std::nullopt},
    {std::chrono::year{2017} / std::chrono::October / std::chrono::day{11}, 6.0,
     {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by Finance Act 2017: 6% for "
                    "instruments executed on or after 11 October 2017"},
     BindingContractTransition{std::chrono::year{2017} / std::chrono::December / std::chrono::day{31},
                               "a deed executed before 1 January 2018 under a binding contract made before 11 October "
                               "2017 may be charged at 2%"}},
    {std::chrono::year{2019} / std::chrono::October / std::chrono::day{9}, 7.5,
     {"Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, as amended by Finance Act 2019: 7.5% for "
                    "instruments executed on or after 9 October 2019"},
     BindingContractTransition{std::chrono::year{2019} / std::chrono::December / std::chrono::day{31},
                               "a deed executed before 1 January 2020 under a binding contract made before 9 October "
                               "2019 may be charged at 6%"}},
}};

// The rate on ten or more houses bought within twelve months (s. 31E) for a
// deed executed on or after `first_day`, until the next row's. Before the
// first row the section did not exist and such houses pay the residential
// scale like any other home.
struct BulkPurchaseRate {
    std::chrono::year_month_day first_day;
    double rate_pct;
    Citation source;
};

inline constexpr std::array<BulkPurchaseRate, 2> kBulkPurchaseRates{{
    {std::chrono::year{2021} / std::chrono::May / std::chrono::day{20}, 10.0,
     {"s. 31E", "Stamp Duties Consolidation Act 1999, s. 31E, inserted by Finance Act 2021: 10% on houses (not "
                "apartments) when ten or more are acquired within twelve months, for instruments executed on or after "
                "20 May 2021"}},
    {std::chrono::year{2024} / std::chrono::October / std::chrono::day{2}, 15.0,
     {"s. 31E", "Stamp Duties Consolidation Act 1999, s. 31E, as amended by Finance Act 2024: 15% for instruments "
                "executed on or after 2 October 2024; houses, not apartments (Revenue eBrief 261/24)"}},
}};

// The row of `rows` in force for a deed executed on `deed_day`: the latest
// whose first day it is on or after; none before the first row.
template <class Row, std::size_t N>
constexpr const Row* dated_row_on(const std::array<Row, N>& rows, std::chrono::year_month_day deed_day) {
    const Row* found = nullptr;
    for (const auto& r : rows)
        if (std::chrono::sys_days{deed_day} >= std::chrono::sys_days{r.first_day}) found = &r;
    return found;
}

// The s. 31E rate for a deed executed on `deed_day`; none before the section.
constexpr const BulkPurchaseRate* bulk_purchase_rate_on(std::chrono::year_month_day deed_day) {
    return dated_row_on(kBulkPurchaseRates, deed_day);
}

// The rates of a conveyance on the deed's date; either may be none for a
// deed executed before its first row.
struct ConveyanceRates {
    const ResidentialScale* residential = nullptr;
    const NonResidentialRate* non_residential = nullptr;
};

constexpr ConveyanceRates conveyance_rates_on(std::chrono::year_month_day deed_day) {
    return {dated_row_on(kResidentialScales, deed_day), dated_row_on(kNonResidentialRates, deed_day)};
}

// The relief a first-time buyer of a vacant home is sometimes thought to
// have: stamp duty has none. The first-time purchaser relief (s. 92B) does
// not apply to a deed executed on or after `first_time_purchaser_relief_ended`,
// and the Vacant Property Refurbishment Grant is a local authority grant
// that leaves the duty as it is. The code is kept so that stored
// calculations naming it still load; it changes no figure.
struct VacantHomeRule {
    std::chrono::year_month_day first_time_purchaser_relief_ended;
    double grant_ceiling;
    double derelict_grant_ceiling;
    Citation source;
};

inline constexpr VacantHomeRule kVacantHome{
    std::chrono::year{2010} / std::chrono::December / std::chrono::day{8}, 50'000.0, 70'000.0,
    {"s. 92B", "Stamp Duties Consolidation Act 1999, s. 92B (first-time purchaser relief), not applying to "
               "instruments executed on or after 8 December 2010 (Finance Act 2011); the Vacant Property "
               "Refurbishment Grant is paid by the local authority (Citizens Information, \"Vacant Property "
               "Refurbishment Grant\")"}};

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
// beside it, at the rates of a conveyance on sale of the same property.
struct LeaseRentRate {
    std::optional<int> max_years;
    double rate_pct;
};

inline constexpr std::array<LeaseRentRate, 3> kLeaseRentRates{{{35, 1.0}, {100, 6.0}, {std::nullopt, 12.0}}};
inline constexpr Citation kLeaseRentSource{
    "Schedule 1", "Stamp Duties Consolidation Act 1999, Schedule 1, head \"LEASE\": on the average annual rent, 1% "
                  "for a term not exceeding 35 years or indefinite, 6% for a term over 35 but not over 100 years, 12% "
                  "for a term over 100 years; a premium at the rates of a conveyance on sale of the property"};

// Relief for leases of farmland is for a term of these many years, both
// included.
inline constexpr int kFarmlandLeaseMinYears = 6;
inline constexpr int kFarmlandLeaseMaxYears = 35;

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
// that Regulation allows a State meeting its sector caps), 50,000 from the
// day its amendment of 2024 applies, 16 December 2024.
inline constexpr std::array<DatedCeiling, 3> kFarmlandLeaseDeMinimisCeilings{{
    {15'000.0, std::nullopt, std::chrono::year{2019} / std::chrono::March / std::chrono::day{13},
     "Stamp Duties Consolidation Act 1999, s. 81D, given under Commission Regulation (EU) No 1408/2013 (de minimis "
     "aid in the agriculture sector), Art. 3(2): \xE2\x82\xAC" "15,000 to one undertaking over three fiscal years"},
    {20'000.0, std::chrono::year{2019} / std::chrono::March / std::chrono::day{14},
     std::chrono::year{2024} / std::chrono::December / std::chrono::day{15},
     "Stamp Duties Consolidation Act 1999, s. 81D, given under Commission Regulation (EU) No 1408/2013, Art. 3(2), "
     "as amended by Commission Regulation (EU) 2019/316: \xE2\x82\xAC" "20,000 to one undertaking over three fiscal "
     "years"},
    {50'000.0, std::chrono::year{2024} / std::chrono::December / std::chrono::day{16}, std::nullopt,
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
