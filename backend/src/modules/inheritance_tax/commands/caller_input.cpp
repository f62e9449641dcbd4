#include "modules/inheritance_tax/commands/caller_input.hpp"

#include <nlohmann/json.hpp>

#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "services/published/row_checks.hpp"

namespace tb::inheritance {

namespace {

// Every figure is added into totals and shares; a figure near the largest
// number a double holds makes them no number at all, which the saved estate
// cannot keep. No estate comes near this bound.
constexpr double kLargestFigure = 1e12;

Result<void> check_figure(std::string_view label, double value) {
    TB_TRY_VOID(text::check_not_negative(label, value));
    if (value > kLargestFigure)
        return AppError::validation(std::string(label) + " must be at most " + text::with_thousands(static_cast<std::size_t>(kLargestFigure)));
    return {};
}

Result<void> check_figure(std::string_view label, const std::optional<double>& value) {
    return value ? check_figure(label, *value) : Result<void>{};
}

}  // namespace

Result<void> prepare_estate_for_save(InheritanceTaxDetail& d) {
    // Ids first: two new beneficiaries are two people, each with their own
    // share and their own earlier gifts.
    TB_TRY_VOID(db::ids_for_save(d.beneficiaries));
    TB_TRY_VOID(db::ids_for_save(d.assets));
    TB_TRY_VOID(db::ids_for_save(d.lifetime_gifts));
    TB_TRY_VOID(db::ids_for_save(d.scenarios));
    for (auto& b : d.beneficiaries) {
        TB_TRY_VOID(check_figure("Residue share", b.residue_pct));
        TB_TRY_VOID(check_figure("Specific legacy", b.specific_legacy));
    }
    for (auto& a : d.assets) {
        db::empty_reference_is_none(a.beneficiary_id);
        TB_TRY_VOID(check_figure("Asset value", a.value));
    }
    for (auto& g : d.lifetime_gifts) {
        db::empty_reference_is_none(g.beneficiary_id);
        TB_TRY_VOID(check_figure("Gift value", g.value));
    }
    return {};
}

Result<void> prepare_gift_for_save(GiftRegisterEntry& e) {
    TB_TRY(e.id, db::id_for_save(e.id));
    TB_TRY_VOID(text::check_line_text("Donor name", e.donor_name));
    TB_TRY_VOID(text::check_line_text("Beneficiary name", e.beneficiary_name));
    TB_TRY_VOID(text::check_line_text("Donor", e.donor_id_hint));
    TB_TRY_VOID(text::check_line_text("Beneficiary", e.beneficiary_id_hint));
    // A gift whose date is not known yet is kept without one.
    if (!e.gift_date.empty()) TB_TRY_VOID(text::check_date_text("Gift date", e.gift_date));
    TB_TRY_VOID(text::check_not_negative("Gift value", e.value));
    TB_TRY_VOID(text::check_note_text("Notes", e.notes));
    return {};
}

Result<void> check_gift_row(const nlohmann::json& row) {
    TB_TRY(GiftRegisterEntry e, published::row_as<GiftRegisterEntry>(row));
    return prepare_gift_for_save(e);
}

Result<void> check_estate_row(const nlohmann::json& row) {
    TB_TRY(auto stored, published::stored_json_as<InheritanceTaxDetail>(row, "data_json"));
    if (!stored) return {};
    return prepare_estate_for_save(*stored);
}

}  // namespace tb::inheritance
