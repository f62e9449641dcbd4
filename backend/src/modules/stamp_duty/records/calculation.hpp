#pragma once
// One stamp duty calculation: what the user states about an instrument
// (CalculationInput, with the reliefs claimed and the answers to their
// questions) and what the engine makes of it (CalculationResult, with its
// bands, relief adjustments and warnings). Amounts are euros held as
// unrounded reals; rates are per cent (1.0 is 1 %). These keys are stored in
// every matter's stamp duty document and read by other tools, so they are a
// stored format.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "modules/stamp_duty/records/relief_code.hpp"

namespace tb::stamp_duty {

// The version of the rate rules; written into every result and the rate
// table, changed together with the dated rules (engine/rules) whenever they
// change. 2026.2 charges duty in whole euros, a new home on its price without
// VAT, and consanguinity, farm consolidation and partition as the law does;
// 2026.3 runs farm consolidation and young trained farmer relief to the end
// of 2029 and takes VAT at 9% out of a qualifying new apartment's price;
// 2026.4 holds young trained farmer relief to the State aid ceiling, keeps
// the apartment block rate to three or more apartments in one block and the
// 15% rate off apartments, charges no duty on a qualifying farmland lease,
// and rounds the exact duty down to the euro; 2026.5 charges a farmland
// lease on its rent, gives its relief within the de minimis ceiling, and
// asks young trained farmer relief's working time and five-year conditions;
// 2026.6 charges a deed at the rates of its execution date (the residential
// scale from 8 December 2010, the 6% band from 2 October 2024, the
// non-residential rate from 7 December 2011), a lease on its premium beside
// its rent, reads consanguinity relief's farming condition, gives the
// farmland lease's 50,000 ceiling from 16 December 2024, and gives no
// exemption for a first-time buyer of a vacant home, which the law has not;
// 2026.7 dates the bulk-purchase rate (none before 20 May 2021, 10% until
// 2 October 2024, 15% from it).
inline constexpr std::string_view RULES_VERSION = "2026.7";

enum class PropertyClass { residential, non_residential, mixed, agricultural_land, apartments };
TB_JSON_ENUM(PropertyClass)

enum class WarningSeverity { info, amber, red };
TB_JSON_ENUM(WarningSeverity)

// The reliefs' eligibility questions; absent means unanswered, which counts
// as "no" everywhere.
struct ReliefAnswers {
    std::optional<bool> related_to_transferor;
    std::optional<bool> will_farm_six_years;
    std::optional<bool> under_35;
    std::optional<bool> has_agricultural_qualification;
    std::optional<bool> submitted_teagasc_plan;
    std::optional<bool> spouse_or_civil_partner;
    std::optional<bool> teagasc_certificate;
    std::optional<double> sale_price;
    std::optional<std::int32_t> lease_years;
    std::optional<bool> charitable_body;
    std::optional<bool> is_first_time_buyer;
    std::optional<bool> property_vacant_12_months;
    std::optional<bool> will_renovate_and_occupy;
    std::optional<bool> deed_of_assurance;
    // Consanguinity: the age of the eldest transferor on the date of the
    // transfer (every transferor must be under the limit).
    std::optional<std::int32_t> transferor_age;
    // Partition: the equality money paid, the only amount a partition is charged on.
    std::optional<double> equality_money;
    // Young trained farmer: the young farmer State aid the transferee has
    // already had (earlier relief of this kind, young trained farmer stock
    // relief, the succession farm partnership credit); absent counts as none.
    std::optional<double> young_farmer_aid_received;
    // Farmland lease: the lessee spends not less than 50% of their normal
    // working time farming (in place of an agricultural qualification).
    std::optional<bool> lessee_farms_half_working_time;
    // Farmland lease: the average annual rent the lease reserves, on which
    // a lease is charged; absent: not given.
    std::optional<double> lease_annual_rent;
    // Farmland lease: the de minimis aid the lessee has had in this tax year
    // and the two before it; absent counts as none.
    std::optional<double> de_minimis_aid_received;
    // Young trained farmer: for five years from the deed the farmer will
    // spend not less than 50% of their normal working time farming the land,
    // and will keep the land for those five years.
    std::optional<bool> farms_half_working_time_five_years;
    std::optional<bool> keeps_land_five_years;
    // Consanguinity: the person who will farm the land (the transferee, or a
    // lessee) spends not less than 50% of their normal working time farming,
    // in place of an agricultural qualification.
    std::optional<bool> farms_half_working_time;
    bool operator==(const ReliefAnswers&) const = default;
};
TB_JSON_RECORD(ReliefAnswers)

struct CalculationInput {
    PropertyClass property_class = PropertyClass::residential;
    double consideration = 0.0;
    std::optional<double> market_value;
    bool is_gift = false;
    std::optional<double> residential_portion_pct;
    std::int32_t dwelling_count_this = 1;  // carried, never calculated with
    std::int32_t dwellings_12_month_total = 1;
    // The apartments bought in the same block; 0 is none given, which on the
    // "apartments" class (three or more in one block, as its name says)
    // counts as three.
    std::int32_t apartment_count = 0;
    std::vector<ReliefCode> reliefs;  // in the order the user claimed them
    ReliefAnswers relief_answers;
    // A new home whose consideration includes VAT: duty is charged on the
    // consideration without it (residential and apartment classes only).
    bool new_home = false;
    // The new home is an apartment that qualifies for the reduced VAT rate
    // on new apartments; read only together with `new_home`.
    bool qualifying_apartment = false;
    bool operator==(const CalculationInput&) const = default;
};
TB_JSON_RECORD(CalculationInput)

struct DutyBand {
    std::string label;
    double from = 0.0;
    std::optional<double> to;  // none: an open band
    double rate_pct = 0.0;
    double taxable_amount = 0.0;
    double duty_amount = 0.0;
    bool operator==(const DutyBand&) const = default;
};
TB_JSON_RECORD(DutyBand)

struct ReliefAdjustment {
    std::string relief_id;
    std::string description;
    double amount_saved = 0.0;
    bool operator==(const ReliefAdjustment&) const = default;
};
TB_JSON_RECORD(ReliefAdjustment)

struct CalculationWarning {
    WarningSeverity severity = WarningSeverity::info;
    std::string code;
    std::string message;
    std::string plain_language;
    std::optional<std::string> revenue_ref;
    bool operator==(const CalculationWarning&) const = default;
};
TB_JSON_RECORD(CalculationWarning)

struct CalculationResult {
    double total_duty = 0.0;
    double standard_duty = 0.0;
    double effective_rate_pct = 0.0;
    std::vector<DutyBand> bands;
    std::vector<ReliefAdjustment> relief_adjustments;
    std::vector<CalculationWarning> warnings;
    std::optional<std::string> filing_deadline;
    std::optional<std::string> payment_deadline;
    std::string rules_version;
    double taxable_base = 0.0;
    // What the base is: "Consideration", "Market value (gift)" or the
    // consideration without VAT of a new home.
    std::string base_description;
    bool operator==(const CalculationResult&) const = default;
};
TB_JSON_RECORD(CalculationResult)

// The readers of a result and its two member records from JSON text (a
// stored document's part, or a command argument that embeds a result): the
// object form or the array form, stopping at the first fault with the
// reader's message and its position.
Result<CalculationResult> parse_calculation_result(std::string_view text);
Result<DutyBand> parse_duty_band(std::string_view text);
Result<CalculationWarning> parse_calculation_warning(std::string_view text);

// What the calculator, a new document's scenario and the sample data start
// from: a residential purchase of nothing, one dwelling, no reliefs.
CalculationInput default_calculation_input();

// The label a relief code is shown and printed with.
std::string_view relief_label(ReliefCode code);
// The labels of the codes in list order, duplicates kept.
std::vector<std::string> relief_labels(const std::vector<ReliefCode>& codes);

}  // namespace tb::stamp_duty
