// Text assembly of a declaration, its snapshot hash and the names its files
// are written under.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "modules/statutory_declarations/docgen/files.hpp"
#include "modules/statutory_declarations/engine/builtins.hpp"
#include "modules/statutory_declarations/engine/render.hpp"
#include "support/temp_dir.hpp"

namespace tb::declarations {
namespace {

using namespace std::chrono;

TEST(SdaRender, PlaceholdersTakeTheirFieldThenTheFallbackElseAreReported) {
    const RenderContext ctx{{"declarant_name", "Siobhán Ó Briain"}, {"place", ", "}, {"date", "05 March 2026"},
                            {"matter_reference", ""}, {"property_address", "4 Elm Row"}, {"typed_note", "{{date}}"}};
    struct Case {
        const char* body;
        PlaceholderMap map;
        std::optional<std::string> draft;
        const char* merged;
        std::vector<std::string> unresolved;
    };
    const std::vector<Case> cases{
        // A place with neither town nor county (", ") is an empty one: it goes
        // with the word that brings it in and is reported.
        {"I, {declarant_name}, at {place} this <<Today>>", {}, std::nullopt, "I, Siobhán Ó Briain, this 05 March 2026",
         {"{place}"}},
        {"Dear {{client name}}", {}, std::nullopt, "Dear Siobhán Ó Briain", {}},
        // An empty value counts as missing and is reported once, by its whole
        // form; a sentence left with nothing to say goes, and within one that
        // stays the field says its value is not yet known.
        {"Ref {{matter_reference}}.", {}, std::nullopt, "", {"{{matter_reference}}"}},
        {"Ref {{matter_reference}} here", {}, std::nullopt, "Ref (not yet known) here", {"{{matter_reference}}"}},
        // The fallback fills the whole token.
        {"Ref {{matter_reference}}.", {{"{{matter_reference}}", {"matter_reference", "TBC", "plain"}}}, std::nullopt,
         "Ref TBC.", {}},
        {"[Property] for [Client]", {{"[Client]", {"declarant_name", "", "plain"}}}, std::nullopt,
         "4 Elm Row for Siobhán Ó Briain", {}},
        // A map key that is no placeholder pattern is applied where it stands.
        {"To CLIENT", {{"CLIENT", {"declarant_name", "", "plain"}}}, std::nullopt, "To Siobhán Ó Briain", {}},
        // Double square brackets close whole: no stray bracket is left.
        {"[[x]]", {}, std::nullopt, "", {"[[x]]"}},
        // A map key that is not in the text is not reported.
        {"Plain", {{"{{absent}}", {"nothing", "", "plain"}}}, std::nullopt, "Plain", {}},
        // A value goes in as typed: another token inside it is never filled.
        {"{{typed_note}} / {{date}}", {}, std::nullopt, "{{date}} / 05 March 2026", {}},
        // The draft replaces the body, even when empty.
        {"Body {place}", {}, std::string(""), "", {}},
        {"Body {place}", {}, std::string("Draft {declarant_name}"), "Draft Siobhán Ó Briain", {}},
    };
    for (const auto& c : cases) {
        auto r = render_sda_text(c.body, ctx, c.map, c.draft);
        EXPECT_EQ(r.merged, c.merged) << c.body;
        EXPECT_EQ(r.unresolved, c.unresolved) << c.body;
    }
}

// The firm's place joins its town and county even when one is blank; the
// printed text carries no dangling ", " for the part that is not there.
TEST(SdaRender, APlaceWithOnlyItsTownOrCountyPrintsWithoutTheJoin) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Kilkenny, ", "Declared at Kilkenny this 05 March 2026"},
        {", Co. Kilkenny", "Declared at Co. Kilkenny this 05 March 2026"},
        {"Kilkenny, Co. Kilkenny", "Declared at Kilkenny, Co. Kilkenny this 05 March 2026"},
        {", ", "Declared this 05 March 2026"},
    };
    for (const auto& [place, printed] : cases) {
        const RenderContext ctx{{"place", place}, {"date", "05 March 2026"}};
        EXPECT_EQ(render_sda_text("Declared at {place} this {date}", ctx, {}, std::nullopt).merged, printed) << place;
    }
}

TEST(SdaRender, EditorDraftsBecomePlainTextBeforeMerging) {
    // The workspace sends a template's body with its line breaks as "<br>":
    // what reaches the documents has line breaks again and no markup.
    const std::string text = sda_draft_text("STATUTORY DECLARATION<br><br>I, {declarant_name},<br>declare");
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
    EXPECT_NE(text.find("STATUTORY DECLARATION\n\nI, {declarant_name},\ndeclare"), std::string::npos) << text;
}

TEST(SdaRender, SnapshotHashAndStoredFlags) {
    RenderContext a{{"b", "2"}, {"a", "1"}};
    RenderContext b;
    b["a"] = "1";
    b["b"] = "2";
    EXPECT_EQ(field_snapshot_hash(a), field_snapshot_hash(b));
    b["b"] = "3";
    EXPECT_NE(field_snapshot_hash(a), field_snapshot_hash(b));
    EXPECT_LE(field_snapshot_hash(a).size(), 16u);
    EXPECT_TRUE(sda_signature_placeholder("{signature}"));
    EXPECT_FALSE(sda_signature_placeholder("Signature"));
    EXPECT_TRUE(sda_signature_placeholder(find_builtin_declaration("identity_passport")->body));  // {signature_block}
    EXPECT_EQ(sda_custom_title("  \t "), "Custom declaration");
    EXPECT_EQ(sda_custom_title("  Stat dec re identity "), "Stat dec re identity");
}

TEST(SdaFiles, FolderAndFileNames) {
    EXPECT_EQ(sda_output_folder_name("Sale: Unit 4 & Yard", "m1"), "statutory-declarations_Sale__Unit_4___Yard_m1");
    EXPECT_EQ(sda_output_folder_name("Díol: Teach Uí Néill", "m1"), "statutory-declarations_Díol__Teach_Uí_Néill_m1");
    EXPECT_EQ(sda_output_folder_name(std::string(45, 'a') + "/..", "m1"), "statutory-declarations_" + std::string(40, 'a') + "_m1");
    EXPECT_EQ(sda_file_stem("Stat dec: re/identity (2)", 2026y / March / 5d), "Letter_Stat_dec__re_identity__2__20260305");
}

TEST(SdaFiles, ASecondDeclarationOfTheSameTitleAndDayGetsItsOwnFiles) {
    tbtest::TempDir dir;
    const auto day = 2026y / March / 5d;
    auto first = sda_free_file_names(dir.path(), "Identity", day);
    EXPECT_EQ(first.docx.filename(), "Letter_Identity_20260305.docx");
    EXPECT_EQ(first.pdf.filename(), "Letter_Identity_20260305.pdf");
    std::ofstream(first.docx) << "first";
    std::ofstream(first.pdf) << "first";
    auto second = sda_free_file_names(dir.path(), "Identity", day);
    EXPECT_EQ(second.docx.filename(), "Letter_Identity_20260305 (2).docx");
    EXPECT_EQ(second.pdf.filename(), "Letter_Identity_20260305 (2).pdf");
    // Either file taken moves the pair on, so a Word file and its PDF keep one name.
    std::ofstream(second.pdf) << "second";
    EXPECT_EQ(sda_free_file_names(dir.path(), "Identity", day).docx.filename(), "Letter_Identity_20260305 (3).docx");
}

}  // namespace
}  // namespace tb::declarations
