// The will drafter's placeholder vocabulary: every name a template may use
// for a field, folded to lower case with spaces as "_", and the names that
// stand for no field (the context keys a placeholder reaches by its own key).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "modules/will_drafter/engine/fields.hpp"

namespace {

using tb::wills::will_field_for_placeholder;

// One table-driven test asks the lookup for a field by each listed name, then asks it for names
// that must give an empty optional. The expectations are non-fatal and print the name they tried,
// so one run reports all the mismatches.
TEST(WdFields, EachPlaceholderNameFindsItsFieldAndOtherNamesNone) {
    struct Case {
        // The exact key the lookup must return, compared as text once it is wrapped in an optional
        // string.
        const char* field;
        // Spellings that must all reach the field. The field's own key is among them in each row,
        // so a key used directly as a placeholder resolves to itself.
        std::vector<const char*> names;
    };
    // Mixed-case and spaced entries exercise the folding: "Client Name" becomes client_name and so
    // finds testator_name, as "Our Ref" becomes our_ref and finds matter_reference. The bare
    // "beneficiaries" belongs to the trust's beneficiaries, while the remainder ones need their
    // full name.
    const Case cases[] = {
        {"firm_name", {"firm", "firm_name"}},
        {"date", {"date", "today"}},
        {"place", {"place", "signed_place"}},
        {"testator_name", {"testator", "testator_name", "client", "client_name", "Client Name", "TESTATOR"}},
        {"testator_address", {"address", "testator_address"}},
        {"spouse_name", {"spouse", "spouse_name"}},
        {"marital_status", {"marital_status", "Marital Status"}},
        {"executor_names", {"executor", "executors", "executor_names"}},
        {"guardian_names", {"guardian", "guardians", "guardian_names"}},
        {"specific_gifts_body", {"legacies", "specific_gifts", "specific_gifts_body"}},
        {"residuary_clause", {"residue", "residuary", "residuary_clause"}},
        {"funeral_wishes", {"funeral", "funeral_wishes"}},
        {"additional_clauses_body", {"additional_clauses", "additional_clauses_body"}},
        {"matter_reference", {"our_ref", "reference", "matter_ref", "matter_reference", "Our Ref"}},
        {"planning_notes", {"tax_notes", "planning_notes"}},
        {"trust_clauses_body", {"trust_clauses", "trust_clauses_body"}},
        {"trustee_names", {"trustee", "trustees", "trustee_names"}},
        {"trust_beneficiaries", {"beneficiaries", "trust_beneficiaries"}},
        {"life_tenant_name", {"life_tenant", "life_tenant_name"}},
        {"remainder_beneficiaries", {"remainder_beneficiaries"}},
        {"trust_duration", {"trust_duration"}},
        {"assets_body", {"assets", "assets_body"}},
        {"estate_value_estimate", {"estate_value", "estate_value_estimate"}},
        {"lifetime_gifts_body", {"lifetime_gifts", "lifetime_gifts_body"}},
        {"will_date", {"will_date"}},
        {"revoked_clause", {"revoked_clause"}},
        {"signature_block", {"signature", "signature_block"}},
    };
    // A new alias needs an entry in its row, since a name missing from the table is not checked
    // here.
    for (const auto& c : cases)
        for (const char* name : c.names) EXPECT_EQ(will_field_for_placeholder(name), std::optional<std::string>(c.field)) << name;

    // The context's own keys that no alias names, and near misses.
    for (const char* none : {"address_line1", "address_line2", "city", "county", "eircode", "phone", "email",
                             "letterhead_footer", "date_short", "authorised_signatory", "matter_title", "matter_type",
                             "stage", "executor-names", "firmname", " firm", ""})
        EXPECT_EQ(will_field_for_placeholder(none), std::nullopt) << none;
}

}  // namespace
