/*
 * Copies what a matter already knows into the bundle's meta fields and counts the fields filled.
 * court_bundle_fill_from_hub loads the stored bundle, passes it through apply_hub_to_court_bundle
 * and saves it when the count is not zero.
 */
#include "modules/court_bundle/engine/hub_autofill.hpp"

#include <algorithm>

#include "modules/court_bundle/db/store.hpp"
#include "services/matter_autofill/fill_rules.hpp"

namespace tb::court_bundle {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

// Matter types other than these two imply no court, so nothing is suggested.
std::optional<std::string> court_for(matter::MatterType t) {
    if (t == matter::MatterType::litigation_general) return "High Court";
    if (t == matter::MatterType::family_law) return "Circuit Court";
    return std::nullopt;
}

}  // namespace

int apply_hub_to_court_bundle(BundleWorkspaceDetail& doc, const matter::Matter& m) {
    auto& meta = doc.meta;
    int touched = autofill::fill_optional_if_blank(meta.hearing_date, m.key_dates.completion);
    touched += autofill::fill_optional_if_blank(
        meta.filing_deadline, autofill::else_if_absent(m.key_dates.requisitions_due, m.key_dates.instruction_date));
    touched += autofill::fill_optional_if_blank(meta.court_name, court_for(m.matter_type));
    // The subject is lowered first, so "Judicial Review of a planning decision" matches as well; a
    // missing subject counts as empty text and matches nothing.
    if (lower(m.case_profile.case_subject.value_or("")).find("judicial review") != std::string::npos)
        touched += autofill::fill_optional_if_blank(meta.list_type, std::string("Judicial Review — Motion"));
    return touched;
}

autofill::ToolFill court_bundle_fill_from_hub() {
    return [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
        TB_TRY(BundleWorkspaceDetail doc, load_bundle_detail(c, m.id));
        const int touched = apply_hub_to_court_bundle(doc, m);
        // With nothing filled the stored bundle is not written again, and a default result is
        // returned.
        if (touched == 0) return autofill::ToolFillResult{};
        TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, doc));
        return autofill::ToolFillResult{touched, tool_data_copy(stored)};
    };
}

}  // namespace tb::court_bundle
