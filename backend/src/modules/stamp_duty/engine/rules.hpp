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

struct StampDutyRules {
    std::string_view version;
    std::string_view effective_from;  // "%Y-%m-%d"

    // The residential scale: the first rate up to the first limit, the second
    // up to the second limit, the top rate above it. An apartment block pays
    // its own rate on everything above the first limit.
    double residential_first_limit;
    double residential_second_limit;
    double residential_first_rate_pct;
    double residential_second_rate_pct;
    double residential_top_rate_pct;
    double apartment_block_rate_pct;
    // Non-residential property, and land conveyed on sale that is not a dwelling.
    double non_residential_rate_pct;
    // Ten or more dwellings bought within twelve months (s. 31E).
    double bulk_purchase_rate_pct;
    int bulk_threshold_dwellings;

    // The return is filed and the duty paid within this many days of execution.
    int filing_days_after_execution;

    // Duty is charged in whole euros, any cent rounded down (Stamp Duties
    // Consolidation Act 1999, Schedule 1).
    bool duty_rounded_down_to_euro;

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

    // The most a qualifying lease of farmland pays.
    double farmland_lease_max_duty;
};

// Partition is charged on the equality money alone, at the rates of a
// conveyance on sale of the same property; without equality money there is
// no duty. It needs no figure of its own.
inline constexpr StampDutyRules kRules{
    .version = kRulesVersion,
    .effective_from = "2026-01-01",
    .residential_first_limit = 1'000'000.0,
    .residential_second_limit = 1'500'000.0,
    .residential_first_rate_pct = 1.0,
    .residential_second_rate_pct = 2.0,
    .residential_top_rate_pct = 6.0,
    .apartment_block_rate_pct = 2.0,
    .non_residential_rate_pct = 7.5,
    .bulk_purchase_rate_pct = 15.0,
    .bulk_threshold_dwellings = 10,
    .filing_days_after_execution = 44,
    .duty_rounded_down_to_euro = true,
    .new_home_vat_rate_pct = 13.5,
    .consanguinity_rate_pct = 1.0,
    .consanguinity_transferor_age_limit = 67,
    .farm_consolidation_rate_pct = 1.0,
    .farmland_lease_max_duty = 1.0,
};

// The reliefs that end on a date: each applies only to a deed executed on or
// before its last day. The deed's execution date decides both the figure and
// the notice. A scheme extended by a Finance Act is this row's new date, and
// the row names the law that set it.
struct ReliefPeriod {
    ReliefCode code;
    std::chrono::year_month_day last_day;
    std::string_view source;
};

inline constexpr std::array<ReliefPeriod, 3> kReliefPeriods{{
    {ReliefCode::consanguinity, std::chrono::year{2028} / std::chrono::December / std::chrono::day{31},
     "Stamp Duties Consolidation Act 1999, Schedule 1, para. 6, as extended by Finance Act 2023"},
    {ReliefCode::farm_consolidation, std::chrono::year{2029} / std::chrono::December / std::chrono::day{31},
     "Stamp Duties Consolidation Act 1999, s. 81D, as extended by Finance Act 2025"},
    {ReliefCode::young_trained_farmer, std::chrono::year{2029} / std::chrono::December / std::chrono::day{31},
     "Stamp Duties Consolidation Act 1999, s. 81AA, as extended by Finance Act 2025"},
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

// The period of a relief that ends; none for one that does not.
constexpr std::optional<ReliefPeriod> relief_period(ReliefCode code) {
    for (const auto& p : kReliefPeriods)
        if (p.code == code) return p;
    return std::nullopt;
}

}  // namespace tb::stamp_duty
