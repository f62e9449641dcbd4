// The Word forms: placeholders are replaced whole (a single-brace token never
// eats into a double-brace one), and the live land registry forms take the
// matter's data at their printed blanks without touching the form's own
// printed words and rules.
#include <gtest/gtest.h>

#include "docgen/docgen_test_util.hpp"
#include "modules/official_forms/docgen/word_fill.hpp"
#include "modules/official_forms/engine/live_rules.hpp"
#include "official_forms/forms_fixture.hpp"

using namespace tb::official_forms;
using namespace tbtest::forms;

namespace {

std::string sp(std::size_t n) { return std::string(n, ' '); }

}  // namespace

TEST(OfficialFormsWordFill, ReplacesWholePlaceholdersOnly) {
    const std::string form = docx_of({"Client: {{client_name}} / {client_name}", "Ref {{client}} and {client}",
                                      "Lender: {{lender_name}}", "Printed: CLIENTS"});
    PlaceholderMap map;
    map["{client}"] = {"matter_reference", "", ""};
    map["{{lender_name}}"] = {"lender", "TBC", ""};
    map["CLIENT"] = {"client_name", "", ""};
    auto r = fill_word_form("CA24", form, map, {{"client_name", kIrishName}, {"matter_reference", "KP-7"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string text = docx_text(r.value().first);
    EXPECT_NE(text.find("Client: " + kIrishName + " / " + kIrishName), std::string::npos) << text;
    // "{client}" is filled where it stands alone, never inside "{{client}}".
    EXPECT_NE(text.find("Ref {{client}} and KP-7"), std::string::npos) << text;
    EXPECT_NE(text.find("Lender: TBC"), std::string::npos);
    // A mapped word never takes a piece out of a longer printed word.
    EXPECT_NE(text.find("Printed: CLIENTS"), std::string::npos);

    const auto& rep = r.value().second;
    EXPECT_EQ(rep.tier, "merge");
    EXPECT_NE(std::find(rep.applied.begin(), rep.applied.end(), "{{client_name}} \xE2\x86\x92 " + kIrishName),
              rep.applied.end());
    // Only tokens the form holds are reported as applied.
    for (const auto& line : rep.applied) EXPECT_EQ(line.find("matter_reference"), std::string::npos) << line;

    auto plain = fill_word_form("CA24", docx_of({"Dear {client_name}"}), {}, {{"client_name", "Ann"}});
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(docx_text(plain.value().first), "Dear Ann");
    EXPECT_TRUE(plain.value().second.applied.empty());
    EXPECT_EQ(plain.value().second.notes, std::vector<std::string>{"No live inject rules or {{}} placeholders detected."});
    EXPECT_FALSE(docx_has_brace_placeholders(docx_of({"{client_name} only"})));
}

TEST(OfficialFormsLiveInject, Lr2BlanksTakeTheMatterWhilePrintedTextStays) {
    const std::string form = docx_of({
        "I, A.B., of" + sp(69) + "make oath and say as follows:",
        "The property situate in the County " + std::string(12, '_') + " and known as",
        "Notices to Kildare County Council as the planning authority.",
        std::string(40, '-'),
        "Address: " + std::string(14, '-'),
        "by deed dated" + sp(20) + "made from C.D. to E.F.",
    });
    MergeFields m{{"client_name", kIrishName},          {"property_address", "4 Quay St, Co. Wicklow"},
                  {"property_county", "Wicklow"},         {"vendor_name", "Pat Quill"},
                  {"completion_date", "2026-03-02"},       {"solicitor_name", "TBC"}};
    auto r = inject_live_form("LR_FORM_2", form, m);
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string text = docx_text(r.value().first);
    EXPECT_NE(text.find("I, " + kIrishName + ", of 4 Quay St, Co. Wicklow make oath and say"), std::string::npos) << text;
    EXPECT_NE(text.find("in the County Wicklow" + std::string(12, '_')), std::string::npos) << text;
    EXPECT_NE(text.find("Kildare County Council"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(40, '-')), std::string::npos) << text;
    EXPECT_NE(text.find("Address: 4 Quay St, Co. Wicklow"), std::string::npos) << text;
    EXPECT_NE(text.find("deed dated 2026-03-02 made from Pat Quill to " + kIrishName), std::string::npos) << text;

    const auto& rep = r.value().second;
    EXPECT_EQ(rep.tier, "live_inject");
    // "TBC" counts as no value; needles the form lacks are reported.
    EXPECT_NE(std::find(rep.skipped_missing_data.begin(), rep.skipped_missing_data.end(),
                        "solicitor_name \xC2\xABI.  X.Y., hereby\xC2\xBB"),
              rep.skipped_missing_data.end());
    EXPECT_FALSE(rep.skipped_needle_not_found.empty());

    auto nothing = inject_live_form("LR_FORM_2", form, {{"client_name", "TBC"}});
    ASSERT_FALSE(nothing.ok());
    EXPECT_EQ(nothing.error().message(), "Validation error: Matter has no data to inject into this form.");
    auto unmatched = inject_live_form("LR_FORM_2", docx_of({"Nothing to fill here"}), m);
    ASSERT_FALSE(unmatched.ok());
    EXPECT_EQ(unmatched.error().message(), "Validation error: Could not write matter data onto LR_FORM_2.");
    EXPECT_EQ(inject_live_form("CA24", form, m).error().message(),
              "Validation error: Live form CA24 has no autofill mapping yet.");
    // Bytes that are no Word file are a failure of the document, not of the user's input.
    auto unreadable = inject_live_form("LR_FORM_2", "not a Word file", m);
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().kind(), tb::AppError::Kind::Other) << unreadable.error().message();
}

TEST(OfficialFormsLiveInject, Lr3SolicitorLinesAndThePlan) {
    const std::string form =
        docx_of({"I " + std::string(29, '_') + " am the solicitor for the applicant",
                 "(insert full name and address of the applicant)"});
    MergeFields m{{"solicitor_name", "Aoife N\xC3\xAD Bhriain"}, {"client_name", kIrishName},
                  {"property_address", "4 Quay St"}};
    auto r = inject_live_form("LR_FORM_3", form, m);
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string text = docx_text(r.value().first);
    EXPECT_NE(text.find("I Aoife N\xC3\xAD Bhriain  am the solicitor for"), std::string::npos) << text;
    EXPECT_NE(text.find(kIrishName + ", 4 Quay St"), std::string::npos) << text;
    const auto& rep = r.value().second;
    // Rule 2 puts the same words back, so it still reads as not found.
    EXPECT_NE(std::find(rep.skipped_needle_not_found.begin(), rep.skipped_needle_not_found.end(),
                        "solicitor_name \xC2\xAB" "am the solicitor for\xC2\xBB"),
              rep.skipped_needle_not_found.end());

    auto plan = plan_live_injection("LR_FORM_3", form, m);
    EXPECT_EQ(plan.planned.size(), 3u);
    EXPECT_TRUE(plan.notes.empty());
    EXPECT_EQ(plan_live_injection("LR_FORM_3", std::nullopt, m).notes.size(), 1u);
}

// A needle the form prints in two runs is found once the runs are joined; one
// printed a space short is not, and stays as printed, reported as not found.
TEST(OfficialFormsLiveInject, NeedlesAcrossRunsAreFoundAndOneSpaceShortIsNot) {
    const std::string form = tb::docgen::testing::make_docx(
        "<w:p><w:r w:rsidR=\"00A1\"><w:t xml:space=\"preserve\">I, A.B., </w:t></w:r>"
        "<w:r w:rsidR=\"00B2\"><w:t xml:space=\"preserve\">of the lands</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">by deed dated" + sp(19) + "made</w:t></w:r></w:p>");
    auto r = inject_live_form("LR_FORM_2", form, {{"client_name", kIrishName}, {"completion_date", "2 March 2026"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string text = docx_text(r.value().first);
    EXPECT_NE(text.find("I, " + kIrishName + ", of the lands"), std::string::npos) << text;
    EXPECT_NE(text.find("by deed dated" + sp(19) + "made"), std::string::npos) << text;
    const auto& rep = r.value().second;
    EXPECT_EQ(rep.applied, std::vector<std::string>{"client_name \xC2\xABI, A.B., of\xC2\xBB"});
    // The client's name is also a party of "from C.D. to E.F.", which this form does not print.
    EXPECT_EQ(rep.skipped_needle_not_found,
              (std::vector<std::string>{"completion_date \xC2\xAB" "deed dated" + sp(20) + "\xC2\xBB",
                                        "vendor_name+client_name \xC2\xAB" "from C.D. to E.F.\xC2\xBB"}));
}

// The dry run never fails: bytes that are no Word file give no text and no
// note, so every rule with a value is planned; a matter whose every value is
// empty or "TBC" has each rule's label under missing data.
TEST(OfficialFormsLiveInject, TheDryRunPlansWhatItCanAndNeverFails) {
    MergeFields none;
    for (const char* k : {"client_name", "property_address", "property_county", "completion_date", "vendor_name",
                          "folio_number", "solicitor_name", "date"})
        none[k] = "TBC";
    none["client_name"] = "";
    MergeFields all = none;
    for (auto& [k, v] : all) v = "V";
    struct Case {
        std::string name;
        std::optional<std::string> bytes;
        const MergeFields* merge;
        std::size_t planned, missing;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"unreadable bytes", std::string("not a Word file"), &all, 11, 0, {}},
        {"no values, no bytes", std::nullopt, &none, 0, 11,
         {"Template not loaded \xE2\x80\x94 report is field-mapping only."}},
        {"no values, a form", docx_of({"I, A.B., of"}), &none, 0, 11, {}},
    };
    for (const auto& c : cases) {
        const auto plan = plan_live_injection("LR_FORM_2", c.bytes, *c.merge);
        EXPECT_EQ(plan.tier, "live_inject") << c.name;
        EXPECT_EQ(plan.planned.size(), c.planned) << c.name;
        EXPECT_EQ(plan.skipped_missing_data.size(), c.missing) << c.name;
        EXPECT_TRUE(plan.skipped_needle_not_found.empty()) << c.name;
        EXPECT_TRUE(plan.applied.empty()) << c.name;
        EXPECT_EQ(plan.notes, c.notes) << c.name;
    }
    const auto& rules = *live_rules_for("LR_FORM_2");
    const auto plan = plan_live_injection("LR_FORM_2", std::nullopt, none);
    for (std::size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(plan.skipped_missing_data[i], live_rule_label(rules[i]));
}
