/*
 * Turns the name inside a template placeholder into the key of the merge field it stands for, and
 * lists the fields the placeholder panel offers. Both work from fixed tables and keep no state, so
 * calls may come in any order. Scanning a text is left to the docgen detector, which gets the name
 * lookup as a callback. The lookup table and the catalogue are separate lists: `place` and
 * `trust_duration` stand only in the first, `city` and `matter_title` only in the second, so a new
 * field has to be considered for both.
 */
#include "services/drafting/field_names.hpp"

#include <array>
#include <utility>

#include "base/text_fold.hpp"
#include "services/docgen/word_files.hpp"

namespace tb::drafting {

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

// Entries are tried in table order and the first equal alias wins, so an alias belongs in the
// table once. A field's own key needs a row too: `residuary_clause` is found only because it is
// listed beside `residue` and `residuary`.
std::optional<std::string> draft_field_for_placeholder(std::string_view name) {
    // The aliases are written in lower case, so the name is folded before it is compared; an alias
    // added with a capital letter would never match.
    std::string key = text::lower_unicode(name);
    // Spaces are replaced one for one: "Life Tenant" becomes `life_tenant` and matches, while two
    // spaces between the words give `life__tenant`, which does not. Tabs and hyphens are not
    // touched here. Going byte by byte cannot split an accented letter, since no byte of a
    // multi-byte UTF-8 character equals a space.
    for (char& ch : key)
        if (ch == ' ') ch = '_';
    for (const auto& [alias, field] : kAliases)
        if (alias == key) return std::string(field);
    // An empty name ends here as well, because no alias is empty.
    return std::nullopt;
}

std::vector<templates::DetectedPlaceholder> draft_text_placeholders(std::string_view text) {
    // The lambda bridges the types: the detector passes a std::string, the lookup takes a view.
    return docgen::detect_text_placeholders(
        text, [](const std::string& k) { return draft_field_for_placeholder(k); });
}

// Rows are turned into entries one by one in table order, so moving a row moves the field in the
// panel. `tool_source` is copied into the entries that use it.
std::vector<firm_templates::FieldCatalogEntry> draft_placeholder_catalog(std::string_view tool_source) {
    struct Row {
        const char *key, *label, *group, *source;  // source none: the tool's own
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
        {"testator_name", "Testator name", "Testator", nullptr},
        {"testator_address", "Testator address", "Testator", nullptr},
        {"spouse_name", "Spouse name", "Testator", nullptr},
        {"marital_status", "Marital status", "Testator", nullptr},
        {"executor_names", "Executor names", "Executors", nullptr},
        {"guardian_names", "Guardian names", "Guardians", nullptr},
        {"specific_gifts_body", "Specific gifts", "Gifts", nullptr},
        {"residuary_clause", "Residuary clause", "Estate", nullptr},
        {"funeral_wishes", "Funeral wishes", "Wishes", nullptr},
        {"additional_clauses_body", "Additional clauses", "Clauses", nullptr},
        {"planning_notes", "Planning notes", "Planning", nullptr},
        {"trust_clauses_body", "Trust clauses", "Trusts", nullptr},
        {"trustee_names", "Trustee names", "Trusts", nullptr},
        {"trust_beneficiaries", "Trust beneficiaries", "Trusts", nullptr},
        {"life_tenant_name", "Life tenant", "Trusts", nullptr},
        {"remainder_beneficiaries", "Remainder beneficiaries", "Trusts", nullptr},
        {"assets_body", "Assets summary", "Assets", nullptr},
        {"estate_value_estimate", "Estate value estimate", "Assets", nullptr},
        {"lifetime_gifts_body", "Lifetime gifts", "Gifts", nullptr},
    };
    std::vector<firm_templates::FieldCatalogEntry> out;
    // The null test has to come before the conversion, as building a std::string from a null
    // pointer is undefined. With `tool_source` "Wills", `testator_name` gets the source "Wills"
    // while `city` keeps "Firm settings".
    for (const auto& r : kRows)
        out.push_back(firm_templates::catalogue_field(r.key, r.label, r.group,
                                                      r.source ? std::string(r.source) : std::string(tool_source)));
    return out;
}

}  // namespace tb::drafting
