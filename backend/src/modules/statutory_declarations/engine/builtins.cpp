/*
 * Holds the wording of the built-in declarations and turns an entry into a template record. Each
 * entry's text is a shared opening, its own clauses and a shared closing, both chosen by kind. The
 * catalogue is built once on first use and then shared read-only, and lookups by key return
 * copies. Records are only filled in here; nothing is written to the database.
 */
#include "modules/statutory_declarations/engine/builtins.hpp"

#include "db/app_meta.hpp"

namespace tb::declarations {

namespace {

// The opening ends with a blank line and the closing starts with one, so the clauses between them
// need no line breaks at either end. The names in braces are merge field keys: renaming one here
// means renaming it where the context is filled.
constexpr const char* kStatutoryOpening =
    "STATUTORY DECLARATION\n\nI, {declarant_name}, of {declarant_address}, {declarant_occupation}, SOLEMNLY AND "
    "SINCERELY DECLARE as follows:\n\n";
// The jurat, place, signature block and commissioner block come from sda_render_context. The
// commissioner block brings its own signature line, so none is written after "Before me:".
constexpr const char* kStatutoryClosing =
    "\n\nAND I MAKE this solemn declaration conscientiously believing the matters stated herein to be true and by "
    "virtue of the Statutory Declarations Act 1938.\n\n{jurat}\n\nDeclared at {place} this {date}\n\n"
    "{signature_block}\n\nBefore me:\n{commissioner_block}";
constexpr const char* kAffidavitOpening =
    "AFFIDAVIT\n\nI, {declarant_name}, of {declarant_address}, {declarant_occupation}, MAKE OATH and say as "
    "follows:\n\n";
// Unlike the statutory closing, this has no paragraph citing the 1938 Act, and it says "SWORN"
// where the other says "Declared".
constexpr const char* kAffidavitClosing =
    "\n\n{jurat}\n\nSWORN at {place} this {date}\n\n{signature_block}\n\nBefore me:\n{commissioner_block}";

// Joins the clauses with single line breaks between the two frame texts: "1. A" and "2. B" become
// the opening, "1. A\n2. B", then the closing. Clause numbers are part of the strings, so
// inserting a clause means renumbering the ones after it by hand.
std::string body(DeclarationKind kind, std::initializer_list<const char*> lines) {
    std::string out = kind == DeclarationKind::affidavit ? kAffidavitOpening : kStatutoryOpening;
    bool first = true;
    for (const char* line : lines) {
        // The break goes before each clause but the first, so none trails into the closing's own
        // blank line.
        if (!first) out += '\n';
        out += line;
        first = false;
    }
    out += kind == DeclarationKind::affidavit ? kAffidavitClosing : kStatutoryClosing;
    return out;
}

std::vector<BuiltinDeclaration> build_catalogue() {
    using C = DeclarationCategory;
    using K = DeclarationKind;
    // Values follow the member order of BuiltinDeclaration: key, title, category, kind, matter
    // types, body. The kind is given twice, once for the record and once to body(), and the two
    // must agree: the record's kind later picks the jurat and signature block, while body() picks
    // the oath or declaration wording around them. Keys must stay unique, since the lookup stops
    // at the first match. An empty list names no matter types.
    return {
        {"identity_passport", "Identity / passport declaration", C::identity_passport, K::statutory, {},
         body(K::statutory, {"1. I am the person named above.", "2. My date of birth is {{date_of_birth}}.",
                             "3. I confirm my identity for the purposes of this matter ({{matter_reference}})."})},
        {"pra_land_registry", "Land Registry / PRA declaration", C::pra_land_registry, K::statutory,
         {"residential_purchase", "residential_sale", "purchase_and_sale"},
         body(K::statutory,
              {"1. I am the declarant in relation to {{property_address}}.",
               "2. The property is described as folio(s) {{folio_numbers}}.",
               "3. I declare the information given to the Property Registration Authority is true."})},
        {"bank_mortgage", "Bank / mortgage lender declaration", C::bank_mortgage, K::statutory,
         {"residential_purchase", "remortgage"},
         body(K::statutory, {"1. I am the borrower/mortgagor in relation to {{property_address}}.",
                             "2. The mortgage lender is {{mortgage_lender}}.", "3. The loan amount is {{loan_amount}}."})},
        {"company_director", "Company / director declaration", C::company_director, K::statutory,
         {"commercial_property"},
         body(K::statutory, {"1. I am a director of the company named in this matter.",
                             "2. I declare that the company is duly incorporated and in good standing to the best of "
                             "my knowledge."})},
        {"probate_executor", "Probate / executor declaration", C::probate_executor, K::statutory,
         {"probate", "probate_administration"},
         body(K::statutory, {"1. I am the executor/administrator of the estate of {{deceased_name}}.",
                             "2. I declare the information relating to the estate is true to the best of my "
                             "knowledge."})},
        {"court_affidavit_general", "Court affidavit (general)", C::court_affidavit, K::affidavit, {"litigation"},
         body(K::affidavit, {"1. I am the deponent in proceedings relating to {{matter_reference}}.",
                             "2. The facts deposed to herein are within my own knowledge save where otherwise "
                             "stated."})},
        {"court_affidavit_family", "Family law affidavit", C::court_affidavit, K::affidavit, {"family_law"},
         body(K::affidavit, {"1. I am the applicant/respondent in family law proceedings.",
                             "2. The matters deposed to herein are true to the best of my knowledge and belief."})},
        {"family_separation", "Separation declaration", C::family_separation, K::statutory, {"family_law"},
         body(K::statutory, {"1. I declare the circumstances of separation as set out in the schedule hereto.",
                             "2. The information is given for the purposes of {{matter_reference}}."})},
        {"general_stat_dec", "General statutory declaration", C::general_stat_dec, K::statutory, {},
         body(K::statutory, {"{{declaration_body}}"})},
    };
}

}  // namespace

const std::vector<BuiltinDeclaration>& builtin_declaration_templates() {
    // A function-local static is initialised once, even when threads make the first call together,
    // and the returned reference stays valid until static objects are destroyed at exit.
    static const std::vector<BuiltinDeclaration> catalogue = build_catalogue();
    return catalogue;
}

// Compares keys exactly, case included. An unknown key gives nullopt, and a hit is a copy the
// caller may change without touching the catalogue.
std::optional<BuiltinDeclaration> find_builtin_declaration(std::string_view template_key) {
    for (const auto& d : builtin_declaration_templates())
        if (d.template_key == template_key) return d;
    return std::nullopt;
}

// Fills a fresh record from a catalogue entry. Each call makes a new id, so two calls for the same
// entry give two records that share only the template_key; the position in the list is the
// caller's choice.
SdaTemplate builtin_template_record(const BuiltinDeclaration& d, std::int32_t sort_order) {
    SdaTemplate t;
    t.id = db::new_uuid_v4();
    t.template_key = d.template_key;
    t.category = d.category;
    t.kind = d.kind;
    t.title = d.title;
    // This source type sends generation down the text route, where the Word file is built from the
    // merged body and not from an uploaded file.
    t.source_type = templates::TemplateSourceType::builtin_text;
    t.body_template = d.body;
    t.matter_types = d.matter_types;
    // An empty JSON object rather than an empty string, so the column parses as JSON.
    t.letterhead_override_json = "{}";
    t.is_system = true;
    t.is_active = true;
    t.version_number = 1;
    t.sort_order = sort_order;
    t.usage_count = 0;
    t.customisation_status = "default";
    // The clock is read once, so both timestamps of a new record are identical.
    const std::string now = json::format_date_time(db::stored_utc(db::now_rfc3339()));
    t.created_at = now;
    t.updated_at = now;
    return t;
}

}  // namespace tb::declarations
