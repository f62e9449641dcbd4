#pragma once
// The inheritance tax tool's per-matter estate document and the records it
// is made of: the deceased, the beneficiaries with their reliefs, the assets,
// the lifetime gifts, the probate checklist, the suggested intestacy shares,
// the scenarios and the last calculation. Amounts are euros held as reals
// (the document's stored format, which the will drafter reads at
// `calculation.gross_estate` and `calculation.total_cat`); percentages are
// reals from 0 to 100. Stored whole as JSON in `it_matter_data` and mirrored
// to the matter's "inheritance-tax" tool record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::inheritance {

enum class EstateMode { quick, full };
TB_JSON_ENUM(EstateMode)
enum class EstateType { testate, intestate, lifetime_gifts_only };
TB_JSON_ENUM(EstateType)
enum class RelationshipGroup { group_a, group_b, group_c };
TB_JSON_ENUM(RelationshipGroup)
enum class WarningSeverity { info, warning, error };
TB_JSON_ENUM(WarningSeverity)
enum class AssetType { property, cash, shares, business, agricultural, foreign, other };
TB_JSON_ENUM(AssetType)
enum class ReliefCode { agricultural, business, dwelling_house, small_gift, surviving_spouse, other };
TB_JSON_ENUM(ReliefCode)
// How the deceased (the disponer) used a piece of agricultural land over the
// period the farming test counts: farmed it on a commercial basis for more
// than 50% of their normal working time, farmed it commercially holding an
// agricultural qualification, leased it to someone who farmed it either way,
// or none of these. Read for an inheritance taken once the test is in force
// (it awaits its commencement order: until then the answer is kept, unread);
// an absent answer is not yet given.
enum class DisponerFarming { farmed_half_working_time, farmed_with_qualification, leased_to_farmer, not_met };
TB_JSON_ENUM(DisponerFarming)

// The answers that qualify a beneficiary's reliefs; an absent answer is not
// the same as false, and only a present true qualifies.
struct ReliefAnswers {
    // Agricultural relief: the beneficiary farms the agricultural property
    // (for at least half of their normal working time, or holds an
    // agricultural qualification) for six years, or leases it for six years
    // to someone who does; and, after taking the benefit, at least 80% of
    // their assets are agricultural property (`agricultural_assets_pct`).
    std::optional<bool> active_farmer;
    std::optional<double> land_pct_of_estate;
    // Business relief: the business assets and the shares the beneficiary
    // takes are those of a trading business the deceased owned long enough.
    std::optional<bool> trading_company;
    std::optional<double> ownership_pct;
    // Dwelling house exemption: the beneficiary occupied the house as their
    // only or main residence for the three years before the inheritance.
    std::optional<bool> beneficiary_lived_in_dwelling;
    // ... it was the deceased's only or main residence at the death (not
    // asked of a dependent relative).
    std::optional<bool> dwelling_main_residence;
    std::optional<bool> spouse_inheritance;
    std::optional<std::string> notes;
    std::optional<bool> leases_to_active_farmer;
    std::optional<double> agricultural_assets_pct;
    // ... the beneficiary holds no other residential property, nor any
    // share in one.
    std::optional<bool> no_other_residential_property;
    // ... the beneficiary is a dependent relative of the deceased.
    std::optional<bool> dependent_relative;
    // A nephew or niece who worked substantially full-time in the farm or
    // business for the five years before the benefit takes that property
    // under Group A.
    std::optional<bool> worked_in_business_five_years;
    // Business relief on a farm: the agricultural property the beneficiary
    // takes is a farming business the deceased carried on. Where it does not
    // get agricultural relief (the farmer test not met) it may get business
    // relief instead, as any business asset does.
    std::optional<bool> farming_business;
    bool operator==(const ReliefAnswers&) const = default;
};
TB_JSON_RECORD(ReliefAnswers)

struct ReliefAdjustment {
    std::string relief_id;
    std::string description;
    double amount_reduced = 0;
    bool operator==(const ReliefAdjustment&) const = default;
};
TB_JSON_RECORD(ReliefAdjustment)

struct EstateAsset {
    std::string id;
    AssetType asset_type = AssetType::other;
    std::string description;
    double value = 0;
    std::optional<std::string> beneficiary_id;  // a specific gift; none: the asset falls into the residue
    std::optional<std::string> folio_number;
    std::optional<std::string> jurisdiction;    // none counts as in the State
    std::optional<std::string> valuer;
    std::optional<std::string> valuation_date;
    // Agricultural land only: the disponer's farming of this land (each piece
    // is answered on its own, as the answer may differ).
    std::optional<DisponerFarming> disponer_farming;
    bool operator==(const EstateAsset&) const = default;
};
TB_JSON_RECORD(EstateAsset)

struct LifetimeGift {
    std::string id;
    std::string donor_name;
    std::optional<std::string> beneficiary_id;  // none: matched to a beneficiary by full name
    std::string beneficiary_name;
    std::string gift_date;
    double value = 0;
    bool small_gift_exemption_applied = false;
    std::optional<std::string> notes;
    // The recipient's group towards this gift's donor; none: the group the
    // beneficiary holds towards the deceased. Only gifts of the group a
    // benefit is taxed under are aggregated with it.
    std::optional<RelationshipGroup> group;
    bool operator==(const LifetimeGift&) const = default;
};
TB_JSON_RECORD(LifetimeGift)

struct Beneficiary {
    std::string id;
    std::string full_name;
    std::string relationship;
    RelationshipGroup group = RelationshipGroup::group_a;
    std::optional<double> residue_pct;      // a weight: shares are of the weights' total
    std::optional<double> specific_legacy;  // a cash legacy, paid out of the residue
    bool is_minor = false;
    std::optional<std::string> pps_number;
    std::vector<ReliefCode> reliefs;
    ReliefAnswers relief_answers;
    bool operator==(const Beneficiary&) const = default;
};
TB_JSON_RECORD(Beneficiary)

// The part of a benefit taxed under one group threshold, with the earlier
// gifts of that group aggregated with it.
struct CatGroupPart {
    RelationshipGroup group = RelationshipGroup::group_a;
    double taxable_benefit = 0;
    double prior_gifts = 0;
    double threshold = 0;
    double threshold_used = 0;
    double cat_due = 0;
    bool operator==(const CatGroupPart&) const = default;
};
TB_JSON_RECORD(CatGroupPart)

struct BeneficiaryCatResult {
    std::string beneficiary_id;
    std::string beneficiary_name;
    RelationshipGroup group = RelationshipGroup::group_a;
    double gross_benefit = 0;
    double prior_gifts = 0;
    std::vector<ReliefAdjustment> reliefs;
    double taxable_benefit = 0;
    double threshold = 0;
    double threshold_used = 0;
    double cat_due = 0;
    double effective_rate_pct = 0;
    // One part per group threshold the benefit is taxed under (two for a
    // nephew or niece taking a farm or business under Group A besides other
    // property); the figures above are their totals, `threshold` that of the
    // beneficiary's own group.
    std::vector<CatGroupPart> group_parts;
    bool operator==(const BeneficiaryCatResult&) const = default;
};
TB_JSON_RECORD(BeneficiaryCatResult)

struct CalculationWarning {
    WarningSeverity severity = WarningSeverity::info;
    std::string code;
    std::string message;
    std::string plain_language;
    bool operator==(const CalculationWarning&) const = default;
};
TB_JSON_RECORD(CalculationWarning)

struct CatCalculationResult {
    double gross_estate = 0;
    double total_cat = 0;
    std::vector<BeneficiaryCatResult> beneficiary_results;
    std::vector<CalculationWarning> warnings;
    bool can_export = false;
    std::string rules_version;
    bool operator==(const CatCalculationResult&) const = default;
};
TB_JSON_RECORD(CatCalculationResult)

struct IntestacyShare {
    std::string beneficiary_label;
    double share_pct = 0;
    std::optional<std::string> notes;
    bool operator==(const IntestacyShare&) const = default;
};
TB_JSON_RECORD(IntestacyShare)

struct Scenario {
    std::string id;
    std::string name;
    bool is_primary = false;
    std::optional<std::string> notes;
    std::optional<CatCalculationResult> result;
    bool operator==(const Scenario&) const = default;
};
TB_JSON_RECORD(Scenario)

struct EstateMeta {
    EstateMode mode = EstateMode::quick;
    EstateType estate_type = EstateType::testate;
    bool executor_view = false;
    bool wizard_completed = false;
    bool professional_review_acknowledged = false;
    std::optional<std::string> foreign_assets_notes;
    std::optional<std::string> notes;
    std::string catalog_version;
    bool operator==(const EstateMeta&) const = default;
};
TB_JSON_RECORD(EstateMeta)

struct DeceasedInfo {
    std::string full_name;
    std::optional<std::string> date_of_death;  // "%Y-%m-%d": picks the thresholds in force
    std::optional<std::string> date_of_birth;
    std::optional<std::string> pps_number;
    std::optional<std::string> domicile;
    bool operator==(const DeceasedInfo&) const = default;
};
TB_JSON_RECORD(DeceasedInfo)

struct ProbateChecklistItem {
    std::string key;
    std::string label;
    std::string section;
    bool required = false;
    bool completed = false;
    std::optional<std::string> notes;
    std::optional<std::string> due_date;  // the diary keeps it as a deadline
    bool operator==(const ProbateChecklistItem&) const = default;
};
TB_JSON_RECORD(ProbateChecklistItem)

struct InheritanceTaxDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    EstateMeta meta;
    DeceasedInfo deceased;
    std::optional<std::string> surviving_spouse;
    std::vector<Beneficiary> beneficiaries;
    std::vector<EstateAsset> assets;
    std::vector<LifetimeGift> lifetime_gifts;
    std::vector<ProbateChecklistItem> checklist;
    std::vector<IntestacyShare> intestacy_suggestion;
    std::vector<Scenario> scenarios;
    std::optional<CatCalculationResult> calculation;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const InheritanceTaxDetail&) const = default;
};
TB_JSON_RECORD(InheritanceTaxDetail)

// The answer of it_evaluate; written, never read.
struct EstateEvaluation {
    bool can_export = false;
    std::vector<CalculationWarning> warnings;
    double checklist_complete_pct = 0;
};
TB_JSON_RECORD(EstateEvaluation)
using ItEvaluation = EstateEvaluation;

// 2026.2: business relief on a farm that fails the farmer test, and Group A
// treatment of a farm or business for a nephew or niece only. 2026.3: for an
// inheritance taken on or after 1 January 2025, agricultural relief on a
// piece of land only when the deceased farmed it, or leased it to a farmer,
// over the period that counts. 2026.4: that test, enacted by the Finance Act
// 2024 but awaiting its commencement order, is not applied until the order's
// day is in the dated rows, the answers to it kept; business relief claimed
// on a farm the answers say the deceased neither farmed nor let is warned of.
// The catalogue's 2026.2 names the Statement of Affairs (Probate) Form SA.2.
inline constexpr const char* kRulesVersion = "2026.4";
inline constexpr const char* kCatalogVersion = "2026.2";

// A new document for the matter (not stored): quick testate estate, the
// fourteen standard probate steps, one primary scenario, both stamps now.
InheritanceTaxDetail new_it_detail(const std::string& matter_id);

// The first scenario marked primary; null when none is.
Scenario* primary_scenario(InheritanceTaxDetail& d);

// "Group A", "Group B", "Group C".
const char* group_label(RelationshipGroup g);

}  // namespace tb::inheritance
