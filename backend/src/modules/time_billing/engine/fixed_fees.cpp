/*
 * Builds the fee templates in code and copies one onto a matter's billing arrangement. A
 * template's fee is summed from its milestones, so changing a milestone amount changes the fee
 * with it. Lookup walks a freshly built list and hands back a copy; applying one reads the stored
 * arrangement, overwrites the template's figures and saves the whole record.
 */
#include "modules/time_billing/engine/fixed_fees.hpp"

#include "base/euro_text.hpp"
#include "base/shown_value.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"

namespace tb::billing {

namespace {
// Amounts are in cents and no total is passed in: the purchase template's 75000 + 75000 + 100000
// gives a fee of 250000, or EUR 2500.00.
FixedFeeTemplate make(std::string key, std::string title, std::string matter_type, BillingModel model,
                      NarrativeMode mode, std::string description, const std::vector<FixedFeeMilestone>& milestones) {
    FixedFeeTemplate t;
    t.template_key = std::move(key);
    t.title = std::move(title);
    t.matter_type = std::move(matter_type);
    // The milestones make up the fee.
    for (const auto& m : milestones) t.fixed_fee_cents = money::add_cents(t.fixed_fee_cents, m.amount_cents);
    t.billing_model = model;
    t.narrative_mode = mode;
    t.description = std::move(description);
    // Held as JSON text because applying the template copies it unchanged into arrangement_json.
    t.milestones_json = json::to_text(milestones);
    return t;
}
}  // namespace

std::vector<FixedFeeTemplate> fixed_fee_templates() {
    return {
        make("conveyancing_purchase", "Residential purchase \u2014 fixed fee", "residential_purchase",
             BillingModel::fixed, NarrativeMode::block,
             "Standard residential purchase fixed fee (excl. VAT & disbursements).",
             {{75000, "Instruction & contract"}, {75000, "Requisitions & searches"}, {100000, "Completion"}}),
        make("conveyancing_sale", "Residential sale \u2014 fixed fee", "residential_sale", BillingModel::fixed,
             NarrativeMode::block, "Standard residential sale fixed fee (excl. VAT & disbursements).",
             {{65000, "Instruction & contract"}, {65000, "Requisitions replies"}, {65000, "Completion"}}),
        make("probate_grant", "Probate \u2014 grant extraction", "probate_estate_sale", BillingModel::staged,
             NarrativeMode::summarised, "Probate grant and estate administration fixed fee template.",
             {{120000, "Initial papers & Revenue affidavit"},
              {150000, "Grant application"},
              {80000, "Estate administration close"}}),
        make("remortgage", "Remortgage / transfer \u2014 fixed fee", "remortgage_transfer", BillingModel::fixed,
             NarrativeMode::block, "Remortgage or internal transfer fixed fee.",
             {{62500, "Instruction & PRA"}, {62500, "Completion"}}),
    };
}

std::optional<FixedFeeTemplate> find_fixed_fee_template(const std::string& key) {
    // The loop keeps the temporary list alive while it runs, and the match is returned by value,
    // so nothing points into the list afterwards.
    for (auto& t : fixed_fee_templates())
        if (t.template_key == key) return t;
    return std::nullopt;
}

Result<FixedFeeTemplate> fixed_fee_template(const std::string& key) {
    auto t = find_fixed_fee_template(key);
    if (!t) return AppError::not_found("Fixed-fee template: " + text::shown_key(key));
    return std::move(*t);
}

Result<MatterBillingConfig> apply_fixed_fee_template(db::Connection& c, const std::string& matter_id,
                                                     const FixedFeeTemplate& t) {
    // Applied over the stored arrangement's other figures, so one that does
    // not read is refused rather than replaced by the defaults.
    TB_TRY(MatterBillingConfig b, read_matter_billing(c, matter_id));
    // From here to the save only the record in memory changes. A field that is not assigned keeps
    // the value just read.
    b.fixed_fee_cents = t.fixed_fee_cents;
    b.billing_model = t.billing_model;
    b.narrative_mode = t.narrative_mode;
    b.arrangement_json = t.milestones_json;
    b.notes = "Applied template: " + t.title + " \u2014 " + t.description;
    // Replaces whatever data_json held, so after a second template is applied only that one's key
    // and matter type remain.
    b.data_json = json::to_text(AppliedFixedFee{t.template_key, t.matter_type});
    return save_matter_billing(c, b);
}

}  // namespace tb::billing
