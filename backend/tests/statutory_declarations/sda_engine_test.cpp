// The declarations tool's pure pieces: built-in texts, placeholder
// detection, the fixed blocks of a declaration, suggestions and the
// customisation status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <chrono>
#include <string>
#include <utility>

#include "modules/statutory_declarations/engine/blocks.hpp"
#include "modules/statutory_declarations/engine/builtins.hpp"
#include "modules/statutory_declarations/engine/field_catalogue.hpp"
#include "modules/statutory_declarations/engine/placeholders.hpp"
#include "modules/statutory_declarations/engine/suggestions.hpp"

namespace tb::declarations {
namespace {

using namespace std::chrono;

// Pins each built-in body by its exact size in bytes, then spells out the shared opening and
// closing on one sample. Rewording a body so that its byte count changes means changing its number
// here too.
TEST(SdaBuiltins, BodiesAreTheShellAroundTheirParagraphs) {
    const auto& all = builtin_declaration_templates();
    // Fatal on purpose: the lines below index all[0], all[1] and all[5], so a wrong count has to
    // stop the test before they read.
    ASSERT_EQ(all.size(), 9u);
    struct Case {
        const char* key;
        const char* title;
        // Bytes, not characters, since it is compared with std::string::size(). A letter such as
        // "é" in UTF-8 would add two.
        std::size_t length;
        DeclarationCategory category;
    };
    // The list type is written out because nested braces give a range-for nothing to deduce an
    // element type from.
    for (const Case& k : std::initializer_list<Case>{
             {"identity_passport", "Identity / passport declaration", 537, DeclarationCategory::identity_passport},
             {"pra_land_registry", "Land Registry / PRA declaration", 584, DeclarationCategory::pra_land_registry},
             {"bank_mortgage", "Bank / mortgage lender declaration", 536, DeclarationCategory::bank_mortgage},
             {"company_director", "Company / director declaration", 539, DeclarationCategory::company_director},
             {"probate_executor", "Probate / executor declaration", 542, DeclarationCategory::probate_executor},
             {"court_affidavit_general", "Court affidavit (general)", 359, DeclarationCategory::court_affidavit},
             {"court_affidavit_family", "Family law affidavit", 343, DeclarationCategory::court_affidavit},
             {"family_separation", "Separation declaration", 532, DeclarationCategory::family_separation},
             {"general_stat_dec", "General statutory declaration", 403, DeclarationCategory::general_stat_dec},
         }) {
        // The lookup result can be empty, so the ASSERT on the next line must come before the
        // first dereference.
        auto d = find_builtin_declaration(k.key);
        ASSERT_TRUE(d) << k.key;
        EXPECT_EQ(d->title, k.title) << k.key;
        EXPECT_EQ(d->body.size(), k.length) << k.key;
        EXPECT_EQ(d->category, k.category) << k.key;
    }
    const std::string stat = all[0].body;
    // 136 is the length of the expected opening: 23 bytes for the heading and its blank line, 78
    // for the line naming the declarant, 35 for the rest. The two numbers change together, and the
    // placeholders are still unfilled at this stage.
    EXPECT_EQ(stat.substr(0, 136),
              "STATUTORY DECLARATION\n\nI, {declarant_name}, of {declarant_address}, {declarant_occupation}, SOLEMNLY "
              "AND SINCERELY DECLARE as follows:\n\n");
    // The closing formula must run straight into the {jurat} placeholder, with exactly one blank
    // line between them.
    EXPECT_NE(stat.find("by virtue of the Statutory Declarations Act 1938.\n\n{jurat}"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check: an
    // affidavit body opens with its own heading in place of the statutory one.
    EXPECT_EQ(find_builtin_declaration("court_affidavit_family")->body.rfind("AFFIDAVIT\n\n", 0), 0u);
    EXPECT_EQ(all[1].matter_types, (std::vector<std::string>{"residential_purchase", "residential_sale", "purchase_and_sale"}));
    // Keys match exactly, case included, and neither the blank template's key nor an upload's key
    // names a built-in.
    for (const char* none : {"custom_blank", "IDENTITY_PASSPORT", "uploaded_1234abcd"})
        EXPECT_FALSE(find_builtin_declaration(none)) << none;

    // The second argument comes back as sort_order. Index 5 is the general court affidavit, the
    // first entry of the affidavit kind, so the record's kind is seen to come from the definition.
    SdaTemplate t = builtin_template_record(all[5], 5);
    EXPECT_EQ(t.kind, DeclarationKind::affidavit);
    EXPECT_EQ(t.sort_order, 5);
    EXPECT_TRUE(t.is_system);
    // The override is JSON text, so "nothing overridden" is an empty object and not an empty
    // string.
    EXPECT_EQ(t.letterhead_override_json, "{}");
    // 36 is the length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(t.id.size(), 36u);
}

// Each definition's kind and matter types (matter-type keys, in order, which
// the suggestions match against a case), and the record the seed and the
// restore build from one: a fresh, active, uncustomised built-in with nothing
// mapped, no file and no parent.
TEST(SdaBuiltins, EachDefinitionsKindAndMatterTypesAndTheRecordBuiltFromIt) {
    using K = DeclarationKind;
    using V = std::vector<std::string>;
    const auto& all = builtin_declaration_templates();
    struct Case {
        const char* key;
        K kind;
        V matter_types;
    };
    // The rows stand in the order of the built-in list and are compared by index. Moving or
    // inserting a definition shifts the later rows, and also the fixed indexes 0, 1, 5 and 7 used
    // in these two tests.
    const std::vector<Case> cases{
        {"identity_passport", K::statutory, {}},
        {"pra_land_registry", K::statutory, {"residential_purchase", "residential_sale", "purchase_and_sale"}},
        {"bank_mortgage", K::statutory, {"residential_purchase", "remortgage"}},
        {"company_director", K::statutory, {"commercial_property"}},
        {"probate_executor", K::statutory, {"probate", "probate_administration"}},
        {"court_affidavit_general", K::affidavit, {"litigation"}},
        {"court_affidavit_family", K::affidavit, {"family_law"}},
        {"family_separation", K::statutory, {"family_law"}},
        {"general_stat_dec", K::statutory, {}},
    };
    // Stops the test before the loop could index past the end of a shorter list.
    ASSERT_EQ(all.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Adds the key to the message of any failure in this pass, as the checks below print none
        // themselves.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(all[i].template_key, c.key);
        EXPECT_EQ(all[i].kind, c.kind);
        EXPECT_EQ(all[i].matter_types, c.matter_types);
    }

    // Index 7 is family_separation. Its key and title differ from its neighbours', so the checks
    // below also show that the record was built from the right definition.
    const SdaTemplate t = builtin_template_record(all[7], 7);
    EXPECT_EQ(t.template_key, "family_separation");
    EXPECT_EQ(t.title, "Separation declaration");
    EXPECT_EQ(t.category, DeclarationCategory::family_separation);
    EXPECT_EQ(t.kind, DeclarationKind::statutory);
    EXPECT_EQ(t.body_template, all[7].body);
    EXPECT_EQ(t.matter_types, V{"family_law"});
    EXPECT_EQ(t.source_type, templates::TemplateSourceType::builtin_text);
    // All three must be absent. For the optional path the test is presence, not content, so a path
    // holding an empty string would fail here.
    EXPECT_FALSE(t.file_path || t.file_hash || t.parent_template_id);
    EXPECT_TRUE(t.placeholder_map.empty());
    EXPECT_TRUE(t.detected_placeholders.empty());
    EXPECT_TRUE(t.is_system && t.is_active);
    EXPECT_FALSE(t.is_favourite || t.is_customised);
    EXPECT_EQ(t.customisation_status, "default");
    EXPECT_EQ(t.version_number, 1);
    EXPECT_EQ(t.usage_count, 0);
    EXPECT_FALSE(t.created_at.empty());
    // A record that has just been built has not been edited, so both times must be the same text.
    EXPECT_EQ(t.created_at, t.updated_at);
    // A new lower-case version 4 identifier each time.
    EXPECT_NE(t.id, builtin_template_record(all[7], 7).id);
    // In the 8-4-4-4-12 layout the third group starts at index 8 + 1 + 4 + 1 = 14, and its first
    // digit is the UUID version.
    EXPECT_EQ(t.id[14], '4');
    // The lambda takes unsigned char because std::isupper is undefined for negative values, which
    // a plain char can hold.
    EXPECT_TRUE(std::none_of(t.id.begin(), t.id.end(), [](unsigned char ch) { return std::isupper(ch); })) << t.id;
}

TEST(SdaPlaceholders, TokensAreFoundInPatternOrderAndMappedByAlias) {
    // One expected detection. Throughout the table a key that names a field carries confidence 90,
    // and a key that names none carries nullopt and 40.
    struct Det {
        std::string raw, key;
        std::optional<std::string> field;
        int confidence;
    };
    struct Case {
        const char* text;
        std::vector<Det> expected;
    };
    // For example "{{ Client Name }}" loses its braces and outer spaces, is lower-cased and has
    // its inner space turned into "_". That gives the key client_name, which the alias table maps
    // to declarant_name at 90. The raw token keeps its spaces and capitals, so two spellings of
    // one key remain two entries.
    const std::vector<Case> cases{
        // A double-brace token is found whole, and only whole: no later
        // pattern takes a piece of it.
        {"Dear {{client name}}", {{"{{client name}}", "client_name", "declarant_name", 90}}},
        {"{{ Client Name }} and {{client name}}",
         {{"{{ Client Name }}", "client_name", "declarant_name", 90},
          {"{{client name}}", "client_name", "declarant_name", 90}}},
        {"[Property]", {{"[Property]", "property", "property_address", 90}}},
        {"<<Today>>", {{"<<Today>>", "today", "date", 90}}},
        {"{declarant_name} and {declarant_name}", {{"{declarant_name}", "declarant_name", "declarant_name", 90}}},
        {"{{date_of_birth}}",
         {{"{{date_of_birth}}", "date_of_birth", std::nullopt, 40}}},
        {"an { unclosed brace", {}},
        // The key: Unicode white space trimmed, every letter lower-cased,
        // brackets stripped; a space the stripping uncovers becomes "_" and a
        // tab or line break inside stays, so such keys name no field.
        {"{{\u00A0CLIENT\u3000}}", {{"{{\u00A0CLIENT\u3000}}", "client", "declarant_name", 90}}},
        {"{{ÓGLACH}}", {{"{{ÓGLACH}}", "óglach", std::nullopt, 40}}},
        {"[ȘTEFAN ȚEPEȘ]", {{"[ȘTEFAN ȚEPEȘ]", "ștefan_țepeș", std::nullopt, 40}}},
        {"{<client >}", {{"{<client >}", "client_", std::nullopt, 40}}},
        {"{{client\tname}}", {{"{{client\tname}}", "client\tname", std::nullopt, 40}}},
        // Braces round a blank name no field: the writer's own text.
        {"{{ }}", {}},
        // A brace closed much later takes in what lies between, line breaks and all.
        {"Dear {client\nof Galway} and [Lender]",
         {{"{client\nof Galway}", "client\nof_galway", std::nullopt, 40},
          {"[Lender]", "lender", "mortgage_lender", 90}}},
        // One form written twice is listed once; each other form once more.
        {"{{Client Name}} {{client name}} {{Client Name}}",
         {{"{{Client Name}}", "client_name", "declarant_name", 90},
          {"{{client name}}", "client_name", "declarant_name", 90}}},
    };
    for (const auto& c : cases) {
        auto got = placeholder_patterns(c.text);
        // Extra tokens fail as well as missing ones, and the loop below may then index both lists
        // by i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The raw token must be kept to the byte, because it becomes the key of the
            // placeholder map built further down.
            EXPECT_EQ(got[i].raw_token, c.expected[i].raw) << c.text;
            EXPECT_EQ(got[i].normalised_key, c.expected[i].key) << c.text;
            // Both sides are optionals: nullopt equals only nullopt, so an unexpected mapping
            // fails just as a wrong one does.
            EXPECT_EQ(got[i].mapped_field_key, c.expected[i].field) << c.text;
            EXPECT_EQ(got[i].confidence, c.expected[i].confidence) << c.text;
        }
    }
    // Two tokens are detected but only one is mapped. {{date_of_birth}} resolves to no field and
    // is left out of the map altogether, not stored with an empty field.
    auto map = build_sda_placeholder_map(placeholder_patterns("Dear {{client name}} born {{date_of_birth}}"));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("{{client name}}"), (PlaceholderMapping{"declarant_name", "", "plain"}));
    // An entry given without its field takes the alias of its key, and a
    // later entry for the same token replaces the earlier one.
    const auto given = build_sda_placeholder_map({{"[[a]]", "firm", std::nullopt, 40},
                                                  {"[[b]]", "witness", std::nullopt, 40},
                                                  {"[[b]]", "witness", "deceased_name", 90},
                                                  {"[[c]]", "nothing", std::nullopt, 40}});
    // Four entries come down to two: the pair for [[b]] shares one slot, and [[c]] is dropped
    // because its key "nothing" has no alias.
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given.at("[[a]]"), (PlaceholderMapping{"firm_name", "", "plain"}));
    // The first [[b]] entry would have resolved through the alias of "witness". The field stated
    // in the later entry wins over it.
    EXPECT_EQ(given.at("[[b]]"), (PlaceholderMapping{"deceased_name", "", "plain"}));
    // The alias lookup accepts capitals and an inner space, so a label can be passed as written.
    EXPECT_EQ(resolve_sda_placeholder_alias("Matter Ref"), "matter_reference");
    EXPECT_EQ(resolve_sda_placeholder_alias("ADDRESS"), "declarant_address");
    EXPECT_FALSE(resolve_sda_placeholder_alias("client_name_"));
    // The lookup does not trim. A padded token such as {{ Client Name }} resolves only because
    // detection trims the key first, so a direct caller must pass a trimmed name.
    EXPECT_FALSE(resolve_sda_placeholder_alias(" client"));
}

TEST(SdaBlocks, FixedTextsOfADeclaration) {
    // However large, a sum is written whole.
    const std::pair<double, std::string> sums[] = {
        {12.5, "EUR 12.50"},
        {350000, "EUR 350000.00"},
        {1e70, "EUR 10000000000000000725314363815292351261583744096465219555182101554790400.00"}};
    // Two decimals and no thousands separators. The last row has 71 digits before the point, the
    // exact value of the double nearest to 1e70, so the result needs room well beyond everyday
    // sums.
    for (const auto& [euros, text] : sums) EXPECT_EQ(sda_money(euros), text) << euros;
    // The city, ", " and the county, blank or not.
    EXPECT_EQ(sda_place("", ""), ", ");
    EXPECT_EQ(sda_place("", "Co. Galway"), ", Co. Galway");
    EXPECT_EQ(sda_place("Ennis", ""), "Ennis, ");
    EXPECT_EQ(sda_place("Galway", "Co. Galway"), "Galway, Co. Galway");
    using K = DeclarationKind;
    EXPECT_EQ(sda_signature_block("Siobhán Ó Briain", K::statutory), "\n\n_________________________\nSiobhán Ó Briain\n");
    // A name of spaces only counts as missing. The word under the line then depends on the kind:
    // "Declarant" for a statutory declaration, "Deponent" for an affidavit.
    EXPECT_EQ(sda_signature_block(" ", K::statutory), "\n\n_________________________\nDeclarant\n");
    EXPECT_EQ(sda_signature_block("", K::affidavit), "\n\n_________________________\nDeponent\n");
    // With no kind passed, the statutory wording applies, and an empty text selects the standard
    // sentence.
    EXPECT_EQ(sda_jurat(""), "Declared before me by the above-named declarant who is personally known to me.");
    // Unlike the signature name, only a truly empty text counts as missing here: two spaces are
    // returned as given.
    EXPECT_EQ(sda_jurat("  "), "  ");
    // For an affidavit the text passed in is ignored and the sworn wording is returned.
    EXPECT_EQ(sda_jurat("Declared at Galway.", K::affidavit),
              "Sworn before me by the above-named deponent who is personally known to me.");
    // A blank certificate number drops its whole line, label included, and a blank solicitor is
    // replaced by the firm name passed as the third argument.
    struct Case {
        const char *solicitor, *certificate, *expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"Áine Ní Bhriain", "PC-1234",
              "_________________________\nÁine Ní Bhriain\nPractising Certificate No. PC-1234\nCommissioner for Oaths / "
              "Practising Solicitor"},
             {"Áine Ní Bhriain", " ", "_________________________\nÁine Ní Bhriain\nCommissioner for Oaths / Practising Solicitor"},
             {"  ", "", "_________________________\nBrae & Co\nCommissioner for Oaths / Practising Solicitor"},
         })
        EXPECT_EQ(sda_commissioner_block(c.solicitor, c.certificate, "Brae & Co"), c.expected) << c.solicitor;
}

TEST(SdaCatalogue, DocumentsEveryKeyInOrder) {
    const auto& cat = sda_placeholder_catalog();
    // The count and three positions stand for the whole catalogue. Adding a key changes the count,
    // and inserting one before index 35 also shifts the entry checked there.
    ASSERT_EQ(cat.size(), 53u);
    EXPECT_EQ(cat.front(), (FieldEntry{"firm_name", "Firm name", "", "Firm settings", "Firm & branding"}));
    EXPECT_EQ(cat[35], (FieldEntry{"outstanding_searches", "Outstanding searches", "", "Searches & due diligence", "Other"}));
    EXPECT_EQ(cat.back(), (FieldEntry{"director_name", "Director name", "", "Matter / wizard", "Corporate"}));
}

// Sets just what these tests need. The key and the id are separate so that a firm's template can
// share a built-in's key under an id of its own. matter_types is left at its default, so the
// suggestions below do not come from it.
SdaTemplate listed(const char* key, const char* id) {
    SdaTemplate t;
    t.id = id;
    t.template_key = key;
    t.title = key;
    return t;
}

// Each built-in uses its key as its id too, which lets a firm default refer to "pra_land_registry"
// as a template id.
std::vector<SdaTemplate> library() {
    std::vector<SdaTemplate> out;
    for (const auto& d : builtin_declaration_templates()) out.push_back(listed(d.template_key.c_str(), d.template_key.c_str()));
    return out;
}

// Flattens a result to text such as "firm_own 92, bank_mortgage 90", so one comparison covers the
// keys, the priorities and the order. No suggestions give an empty string.
std::string keys(const std::vector<DeclarationSuggestion>& s) {
    std::string out;
    for (const auto& x : s) out += (out.empty() ? "" : ", ") + x.template_key + " " + std::to_string(x.priority);
    return out;
}

TEST(SdaSuggestions, RulesByMatterTypeThenTheFirmsDefaults) {
    using MT = matter::MatterType;
    struct Case {
        MT type;
        const char* expected;
    };
    // Each row runs from the highest priority to the lowest and ends with identity_passport 70 and
    // general_stat_dec 50, whatever the type. Ties have a fixed order too: for probate_estate_sale
    // both leading entries have 95 and pra_land_registry comes first.
    for (const Case& c : std::initializer_list<Case>{
             {MT::residential_purchase, "pra_land_registry 95, bank_mortgage 90, identity_passport 70, general_stat_dec 50"},
             {MT::residential_sale, "pra_land_registry 95, bank_mortgage 90, identity_passport 70, general_stat_dec 50"},
             {MT::purchase_and_sale, "pra_land_registry 95, bank_mortgage 90, identity_passport 70, general_stat_dec 50"},
             {MT::litigation_general,
              "court_affidavit_general 90, court_affidavit_family 88, identity_passport 70, general_stat_dec 50"},
             {MT::will_estate_planning, "identity_passport 70, general_stat_dec 50"},
             {MT::other, "identity_passport 70, general_stat_dec 50"},
             {MT::probate_estate_sale,
              "pra_land_registry 95, probate_executor 95, bank_mortgage 90, identity_passport 70, general_stat_dec 50"},
             {MT::probate_administration, "probate_executor 95, identity_passport 70, general_stat_dec 50"},
             {MT::family_law,
              "court_affidavit_general 90, court_affidavit_family 88, family_separation 85, identity_passport 70, "
              "general_stat_dec 50"},
             {MT::commercial_property, "company_director 80, identity_passport 70, general_stat_dec 50"},
             {MT::remortgage_transfer, "identity_passport 70, general_stat_dec 50"},
         })
        EXPECT_EQ(keys(suggest_declarations(c.type, library(), {})), c.expected) << sda_type_name(c.type);

    auto lib = library();
    // The id differs from the key here, so the defaults below, which hold "firm-1" and the like,
    // can match only by id.
    lib.push_back(listed("firm_own", "firm-1"));
    lib.push_back(listed("firm_older", "firm-2"));
    lib.push_back(listed("firm_family", "firm-3"));
    // Only d1 and d2 add anything. d3 names a template the rules already gave at 95, so it is
    // neither repeated nor lowered to 92. d4 names an id that is not in the library, and d5
    // belongs to family law.
    std::vector<SdaMatterTypeDefault> defaults{
        {"d1", "residential_purchase", DeclarationCategory::bank_mortgage, "firm-1"},  // as the firm set it
        {"d2", "residentialpurchase", DeclarationCategory::general_stat_dec, "firm-2"},  // an earlier build's form
        {"d3", "residentialpurchase", DeclarationCategory::general_stat_dec, "pra_land_registry"},  // already suggested
        {"d4", "residentialpurchase", DeclarationCategory::general_stat_dec, "gone"},
        {"d5", "family_law", DeclarationCategory::general_stat_dec, "firm-3"},  // another type
    };
    auto s = suggest_declarations(MT::residential_purchase, lib, defaults);
    // Firm defaults enter at 92, between the 95 and 90 rules, and keep the order of the defaults
    // list among themselves.
    EXPECT_EQ(keys(s), "pra_land_registry 95, firm_own 92, firm_older 92, bank_mortgage 90, identity_passport 70, "
                       "general_stat_dec 50");
    // The reason shows the type without its underscore even though d1 stores it with one. The
    // category comes from the default, not from the template.
    EXPECT_EQ(s[1].reason, "Default for residentialpurchase / bank_mortgage");
    // The three escaped bytes are an em dash in UTF-8. The space after them matters, since a
    // hexadecimal escape runs on through any hex digits that follow.
    EXPECT_EQ(s[0].reason, "Property transaction \xE2\x80\x94 PRA");
    // Rules and defaults can only pick from the templates passed in, so an empty library yields
    // nothing.
    EXPECT_TRUE(suggest_declarations(MT::residential_purchase, {}, defaults).empty());

    // A rule takes the first listed template of its key: a firm's own one
    // sorting before the built-in is suggested, and a built-in no longer
    // listed is left out with nothing in its place.
    std::vector<SdaTemplate> firms{listed("bank_mortgage", "firm-mortgage")};
    // The built-in bank_mortgage is added again behind the firm's, so two templates now share that
    // key, while pra_land_registry is held back.
    for (const auto& t : library())
        if (t.template_key != "pra_land_registry") firms.push_back(t);
    s = suggest_declarations(MT::residential_purchase, firms, {});
    // The shared key is suggested once, not once per template.
    EXPECT_EQ(keys(s), "bank_mortgage 90, identity_passport 70, general_stat_dec 50");
    // The key alone cannot tell the two apart, so the id shows that the firm's own one was taken.
    EXPECT_EQ(s[0].template_id, "firm-mortgage");
}

TEST(SdaCustomisation, TheSourceAndTheBodyAloneDecideTheStatus) {
    // No record says which text a body started from: a built-in as seeded
    // or restored reads as the firm's text, and only an empty body is the
    // default, whatever the record carried before the read.
    using S = templates::TemplateSourceType;
    const std::string builtin = find_builtin_declaration("identity_passport")->body;
    const std::optional<std::string> file = "/data/templates/statutory-declarations/t.docx";
    struct Case {
        const char* key;
        S source;
        std::string body;
        std::optional<std::string> file_path;
        // The flag set before the call. In every row but the firm_own one with an empty body it is
        // the opposite of the expected result, so a function that left it untouched would fail.
        bool carried;
        bool customised;
        const char* status;
    };
    // The rows show which fact wins. An uploaded document is firm_docx even with an empty body,
    // and builtin_docx is default even with a body and a file. For builtin_text an empty body
    // gives default, file or not. With a body, a path that is present gives firm_docx, even when
    // it is an empty string, and no path gives firm_text.
    for (const Case& c : std::initializer_list<Case>{
             {"uploaded_ab12cd34", S::uploaded_docx, "", file, false, true, "firm_docx"},
             {"identity_passport", S::uploaded_docx, builtin, file, false, true, "firm_docx"},
             {"identity_passport", S::builtin_docx, builtin, file, true, false, "default"},
             {"identity_passport", S::builtin_text, builtin, std::nullopt, false, true, "firm_text"},
             {"identity_passport", S::builtin_text, builtin + " ", std::nullopt, false, true, "firm_text"},
             {"identity_passport", S::builtin_text, builtin, std::string(), false, true, "firm_docx"},
             {"custom_blank", S::builtin_text, "", std::nullopt, true, false, "default"},
             {"firm_own", S::builtin_text, "", file, false, false, "default"},
             {"firm_own", S::builtin_text, "text", std::nullopt, false, true, "firm_text"},
         }) {
        SdaTemplate t;
        t.template_key = c.key;
        t.source_type = c.source;
        t.body_template = c.body;
        t.file_path = c.file_path;
        t.is_customised = c.carried;
        // Keeps the old status in step with the old flag, so each row starts from a record that
        // agrees with itself.
        t.customisation_status = c.carried ? "firm_text" : "default";
        // Works on the record in place and must rewrite both the flag and the status.
        apply_sda_customisation_status(t);
        EXPECT_EQ(t.is_customised, c.customised) << c.key << " " << c.status;
        // The body size is printed because several rows share a key and differ only in body or
        // path.
        EXPECT_EQ(t.customisation_status, c.status) << c.key << " " << c.body.size();
    }
}

}  // namespace
}  // namespace tb::declarations
