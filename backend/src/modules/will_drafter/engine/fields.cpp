#include "modules/will_drafter/engine/fields.hpp"

#include <array>
#include <utility>

#include "base/text_fold.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::wills {

namespace {

// 58 names for 27 fields. `will_date` and `revoked_clause` never have a value
// of their own: a placeholder mapped to them is filled from its fallback.
constexpr std::array<std::pair<std::string_view, std::string_view>, 58> kAliases{{
    {"firm", "firm_name"},
    {"firm_name", "firm_name"},
    {"date", "date"},
    {"today", "date"},
    {"place", "place"},
    {"signed_place", "place"},
    {"testator", "testator_name"},
    {"testator_name", "testator_name"},
    {"client", "testator_name"},
    {"client_name", "testator_name"},
    {"address", "testator_address"},
    {"testator_address", "testator_address"},
    {"spouse", "spouse_name"},
    {"spouse_name", "spouse_name"},
    {"marital_status", "marital_status"},
    {"executor", "executor_names"},
    {"executors", "executor_names"},
    {"executor_names", "executor_names"},
    {"guardian", "guardian_names"},
    {"guardians", "guardian_names"},
    {"guardian_names", "guardian_names"},
    {"legacies", "specific_gifts_body"},
    {"specific_gifts", "specific_gifts_body"},
    {"specific_gifts_body", "specific_gifts_body"},
    {"residue", "residuary_clause"},
    {"residuary", "residuary_clause"},
    {"residuary_clause", "residuary_clause"},
    {"funeral", "funeral_wishes"},
    {"funeral_wishes", "funeral_wishes"},
    {"additional_clauses", "additional_clauses_body"},
    {"additional_clauses_body", "additional_clauses_body"},
    {"our_ref", "matter_reference"},
    {"reference", "matter_reference"},
    {"matter_ref", "matter_reference"},
    {"matter_reference", "matter_reference"},
    {"tax_notes", "planning_notes"},
    {"planning_notes", "planning_notes"},
    {"trust_clauses", "trust_clauses_body"},
    {"trust_clauses_body", "trust_clauses_body"},
    {"trustee", "trustee_names"},
    {"trustees", "trustee_names"},
    {"trustee_names", "trustee_names"},
    {"beneficiaries", "trust_beneficiaries"},
    {"trust_beneficiaries", "trust_beneficiaries"},
    {"life_tenant", "life_tenant_name"},
    {"life_tenant_name", "life_tenant_name"},
    {"remainder_beneficiaries", "remainder_beneficiaries"},
    {"trust_duration", "trust_duration"},
    {"assets", "assets_body"},
    {"assets_body", "assets_body"},
    {"estate_value", "estate_value_estimate"},
    {"estate_value_estimate", "estate_value_estimate"},
    {"lifetime_gifts", "lifetime_gifts_body"},
    {"lifetime_gifts_body", "lifetime_gifts_body"},
    {"will_date", "will_date"},
    {"revoked_clause", "revoked_clause"},
    {"signature", "signature_block"},
    {"signature_block", "signature_block"},
}};

}  // namespace

std::optional<std::string> will_field_for_placeholder(std::string_view name) {
    std::string key = text::lower_unicode(name);
    for (char& ch : key)
        if (ch == ' ') ch = '_';
    for (const auto& [alias, field] : kAliases)
        if (alias == key) return std::string(field);
    return std::nullopt;
}

std::vector<templates::DetectedPlaceholder> will_text_placeholders(std::string_view text) {
    return tool_templates::detect_text_placeholders(
        text, [](const std::string& k) { return will_field_for_placeholder(k); });
}

std::vector<firm_templates::FieldCatalogEntry> will_placeholder_catalog() {
    struct Row {
        const char *key, *label, *group, *source;
    };
    static constexpr Row kRows[] = {
        {"firm_name", "Firm name", "Firm & branding", "Firm settings"},
        {"address_line1", "Address line 1", "Firm & branding", "Firm settings"},
        {"city", "City", "Firm & branding", "Firm settings"},
        {"county", "County", "Firm & branding", "Firm settings"},
        {"date", "Date (long)", "Firm & branding", "Today's date"},
        {"signature_block", "Signature block", "Execution", "Generated"},
        {"matter_title", "Matter title", "Matter", "Case Hub"},
        {"matter_reference", "Matter reference", "Matter", "Case Hub"},
        {"client_name", "Client name", "Matter", "Case Hub"},
        {"testator_name", "Testator name", "Testator", "Will Drafter"},
        {"testator_address", "Testator address", "Testator", "Will Drafter"},
        {"spouse_name", "Spouse name", "Testator", "Will Drafter"},
        {"marital_status", "Marital status", "Testator", "Will Drafter"},
        {"executor_names", "Executor names", "Executors", "Will Drafter"},
        {"guardian_names", "Guardian names", "Guardians", "Will Drafter"},
        {"specific_gifts_body", "Specific gifts", "Gifts", "Will Drafter"},
        {"residuary_clause", "Residuary clause", "Estate", "Will Drafter"},
        {"funeral_wishes", "Funeral wishes", "Wishes", "Will Drafter"},
        {"additional_clauses_body", "Additional clauses", "Clauses", "Will Drafter"},
        {"planning_notes", "Planning notes", "Planning", "Will Drafter"},
        {"trust_clauses_body", "Trust clauses", "Trusts", "Will Drafter"},
        {"trustee_names", "Trustee names", "Trusts", "Will Drafter"},
        {"trust_beneficiaries", "Trust beneficiaries", "Trusts", "Will Drafter"},
        {"life_tenant_name", "Life tenant", "Trusts", "Will Drafter"},
        {"remainder_beneficiaries", "Remainder beneficiaries", "Trusts", "Will Drafter"},
        {"assets_body", "Assets summary", "Assets", "Will Drafter"},
        {"estate_value_estimate", "Estate value estimate", "Assets", "Will Drafter"},
        {"lifetime_gifts_body", "Lifetime gifts", "Gifts", "Will Drafter"},
    };
    std::vector<firm_templates::FieldCatalogEntry> out;
    for (const auto& r : kRows) out.push_back({r.key, r.label, "", r.source, r.group});
    return out;
}

}  // namespace tb::wills
