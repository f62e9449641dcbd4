#pragma once
// How a matter is charged (its billing arrangement), the ready-made fixed-fee
// arrangements, and the matter's disbursements.
#include <cstdint>
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::billing {

enum class BillingModel { hourly, fixed, blended, capped, staged, block };
TB_JSON_ENUM(BillingModel)

// Read also from "summary" (what the page calls it); always written "summarised".
enum class NarrativeMode { detailed, summarised, block };
TB_JSON_ENUM(NarrativeMode)

struct StagedMilestone {
    std::string label;
    std::int64_t amount_cents = 0;
    bool completed = false;
    bool operator==(const StagedMilestone&) const = default;
};
TB_JSON_RECORD(StagedMilestone)

// The two *_json fields are JSON documents carried as text, never parsed.
struct MatterBillingConfig {
    std::string matter_id;
    BillingModel billing_model = BillingModel::hourly;
    std::string arrangement_json = "{}";
    std::optional<std::int64_t> fixed_fee_cents;
    std::optional<std::int64_t> cap_cents;
    std::optional<std::int64_t> blended_rate_cents;  // prices the matter's time when no rule applies
    std::optional<double> vat_rate_override;         // a percentage: 23.0 is 23 %
    NarrativeMode narrative_mode = NarrativeMode::detailed;
    std::optional<std::string> notes;
    std::string data_json = "{}";
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const MatterBillingConfig&) const = default;
};
TB_JSON_RECORD(MatterBillingConfig)

// One milestone of a fixed-fee template, as its `milestones_json` lists it
// (no `completed`: a template's milestones are none of them reached).
struct FixedFeeMilestone {
    std::int64_t amount_cents = 0;
    std::string label;
    bool operator==(const FixedFeeMilestone&) const = default;
};
TB_JSON_RECORD(FixedFeeMilestone)

// What an applied template leaves in the arrangement's `data_json`.
struct AppliedFixedFee {
    std::string fixed_fee_template_key;
    std::string matter_type;
    bool operator==(const AppliedFixedFee&) const = default;
};
TB_JSON_RECORD(AppliedFixedFee)

// Written only. `milestones_json` is compact JSON text of
// [{"amount_cents":..,"label":..},..].
struct FixedFeeTemplate {
    std::string template_key;
    std::string title;
    std::string matter_type;
    std::int64_t fixed_fee_cents = 0;
    BillingModel billing_model = BillingModel::fixed;
    NarrativeMode narrative_mode = NarrativeMode::block;
    std::string description;
    std::string milestones_json;
    bool operator==(const FixedFeeTemplate&) const = default;
};
TB_JSON_RECORD(FixedFeeTemplate)

struct Disbursement {
    std::string id;
    std::string matter_id;
    std::string description;
    std::int64_t amount_cents = 0;
    bool vat_applicable = false;
    std::optional<std::string> ca_transaction_id;  // kept as given, never looked up
    std::optional<std::string> supplier;
    std::optional<std::string> receipt_ref;
    std::string disbursement_date;  // "%Y-%m-%d"
    bool billed = false;
    std::optional<std::string> invoice_id;
    std::optional<std::string> notes;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const Disbursement&) const = default;
};
TB_JSON_RECORD(Disbursement)

}  // namespace tb::billing
