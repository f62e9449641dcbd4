#pragma once
// The stamp duty commands' other answers: one source of facts the workspace
// can import (the matter context) and the published rate table.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/stamp_duty/records/relief_code.hpp"

namespace tb::stamp_duty {

// What one place of the system already knows about the matter's purchase.
// `source_tool` is "case-hub", "contract-for-sale", "pra-builder" or "core".
struct StampDutyContextSource {
    std::string source_tool;
    std::optional<std::string> client_name;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    std::optional<double> consideration;
    std::optional<std::string> property_type;
    std::vector<std::string> buyers;
    std::optional<std::string> execution_date;
    bool operator==(const StampDutyContextSource&) const = default;
};
TB_JSON_RECORD(StampDutyContextSource)
using StampDutyMatterContext = StampDutyContextSource;

struct RateBand {
    std::string label;
    double from = 0.0;
    std::optional<double> to;
    double rate_pct = 0.0;
    std::string applies_to;  // a property class
    bool operator==(const RateBand&) const = default;
};
TB_JSON_RECORD(RateBand)

// A relief that ends: a deed executed after `last_deed_day` ("%Y-%m-%d")
// does not get it.
struct ReliefPeriodRow {
    ReliefCode relief = ReliefCode::consanguinity;
    std::string last_deed_day;
    std::string source;  // the law that sets the date
    bool operator==(const ReliefPeriodRow&) const = default;
};
TB_JSON_RECORD(ReliefPeriodRow)

// Where one rule comes from: `rule` is a relief code or the name of a rate
// rule ("residential_bands", "non_residential", "apartment_block",
// "bulk_purchase", "lease_rent", "duty_rounding", "consanguinity_farming"),
// `section` its section of the Stamp Duties Consolidation Act 1999 ("s. 81C",
// "Schedule 1").
struct RuleSourceRow {
    std::string rule;
    std::string section;
    std::string source;
    bool operator==(const RuleSourceRow&) const = default;
};
TB_JSON_RECORD(RuleSourceRow)

// The young farmer State aid ceiling for deeds executed from `first_deed_day`
// to `last_deed_day` ("%Y-%m-%d"; none: open at that end).
struct AidCeilingRow {
    double amount = 0.0;
    std::optional<std::string> first_deed_day;
    std::optional<std::string> last_deed_day;
    std::string source;
    bool operator==(const AidCeilingRow&) const = default;
};
TB_JSON_RECORD(AidCeilingRow)

// One dated row of the rates of a conveyance: `rule` is "residential_bands"
// or "non_residential", in force for deeds executed from `first_deed_day` to
// `last_deed_day` ("%Y-%m-%d"; none: still in force), its rates in words
// ("1% up to €1,000,000; 2% above"), the law that set them, and the
// binding-contract transition of the change, which is not worked out (none:
// none held).
struct DatedRateRow {
    std::string rule;
    std::string first_deed_day;
    std::optional<std::string> last_deed_day;
    std::string rates;
    std::string source;
    std::optional<std::string> transition;
    bool operator==(const DatedRateRow&) const = default;
};
TB_JSON_RECORD(DatedRateRow)

struct RateTable {
    std::string version;
    std::string effective_from;
    std::string revenue_url;
    std::string maintenance_note;
    std::vector<RateBand> residential_bands;
    std::string apartment_note;
    double non_residential_rate_pct = 0.0;
    double bulk_purchase_rate_pct = 0.0;
    std::int32_t bulk_threshold_dwellings = 0;
    std::int32_t filing_days_after_execution = 0;
    std::string duty_rounding;
    double new_home_vat_rate_pct = 0.0;
    double consanguinity_rate_pct = 0.0;
    std::int32_t consanguinity_transferor_age_limit = 0;
    double farm_consolidation_rate_pct = 0.0;
    std::string partition_note;
    std::vector<ReliefPeriodRow> relief_periods;
    // The reduced VAT rate on a qualifying new apartment and the days of
    // supply it covers ("%Y-%m-%d"), with the law that sets it.
    double qualifying_apartment_vat_rate_pct = 0.0;
    std::string qualifying_apartment_vat_from;
    std::string qualifying_apartment_vat_to;
    std::string qualifying_apartment_vat_source;
    // Three or more apartments in one block pay the apartment block rate.
    std::int32_t apartment_block_min_apartments = 0;
    std::vector<AidCeilingRow> young_farmer_aid_ceilings;
    std::vector<RuleSourceRow> sources;
    // The de minimis ceiling of relief for leases of farmland, by deed date.
    std::vector<AidCeilingRow> farmland_lease_aid_ceilings;
    // The residential scales and non-residential rates by deed date, oldest
    // first; `residential_bands` and `non_residential_rate_pct` are today's.
    std::vector<DatedRateRow> dated_rates;
    bool operator==(const RateTable&) const = default;
};
TB_JSON_RECORD(RateTable)

}  // namespace tb::stamp_duty
