// The searches documents built in memory: letter filling, the summary and
// outstanding texts, the checklist lines, the Word summary and the workbook.
#include <algorithm>

#include <gtest/gtest.h>

#include "docgen/docgen_test_util.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "modules/searches_due_diligence/engine/evaluation.hpp"

namespace tb::sdd {
namespace {

using namespace std::chrono;
using tb::docgen::testing::entry;

SddDocumentInputs inputs() {
    SddDocumentInputs in;
    in.firm_name = "Kilbride & Co";
    in.address_line1 = "1 Quay St";
    in.status_certificate_template =
        "Matter: {{matter_reference}}\r\nProperty: {{property_address}}\r\n{{date}} {{date}}\r\n{{search_summary}}\r\n{{client_name}}\r\n";
    in.cover_note_template = "Re {{property_address}} on {{date}}";
    in.chase_letter_template = "Outstanding:\n{{outstanding_searches}}\nEnd";
    in.today = sys_days{year{2026} / March / 5};
    return in;
}

SddDetail document() {
    SddDetail d = new_sdd_detail("m1");
    d.property.address = "{{date}} Main St";
    d.searches = default_sdd_searches(SddMode::quick, d.property, false);
    for (auto& s : d.searches) {
        if (s.key == "land_registry_folio") {
            s.status = SearchStatus::ordered;
            s.order_reference = "LR-1";
            s.provider = "Land Registry";
        } else if (s.key == "planning_search") {
            s.status = SearchStatus::ordered;
            s.title = "Planning {{date}}";
        } else if (s.key == "flood_risk") {
            s.status = SearchStatus::ordered;
            s.visible = false;
        }
    }
    return d;
}

TEST(SddDocuments, LettersFillTheirPlaceholdersInOrder) {
    const SddDetail d = document();
    const SddDocumentInputs in = inputs();
    EXPECT_EQ(format_letter_date(in.today), "05 March 2026");
    EXPECT_EQ(sdd_outstanding_searches_text(d),
              "- Land Registry / Folio Search (ref: LR-1) \xE2\x80\x94 Land Registry\n"
              "- Planning {{date}} \xE2\x80\x94 provider not recorded");
    // The address's "{{date}}" is filled by the later date pair in every letter.
    EXPECT_EQ(fill_sdd_letter(SddLetter::cover_note, d, in, std::nullopt), "Re 05 March 2026 Main St on 05 March 2026");
    const std::string certificate = fill_sdd_letter(SddLetter::status_certificate, d, in, std::nullopt);
    // A matter with no reference is said to have none.
    EXPECT_EQ(certificate.rfind("Matter: \xE2\x80\x94\r\nProperty: 05 March 2026 Main St\r\n05 March 2026 05 March 2026\r\n"
                                "- Land Registry / Folio Search: Ordered\n",
                                0),
              0u);
    EXPECT_NE(certificate.find("- Planning {{date}}: Ordered"), std::string::npos);  // summary comes after the date
    EXPECT_NE(certificate.find("{{client_name}}"), std::string::npos);
    EXPECT_EQ(certificate.find("Flood"), std::string::npos);

    // The Word form: the firm in bold, then one paragraph per line; a final line break adds none.
    auto docx = sdd_status_certificate_docx(d, in, std::string("KB-1"));
    ASSERT_TRUE(docx.ok()) << docx.error().message();
    const std::string xml = entry(docx.value(), "word/document.xml");
    EXPECT_NE(xml.find("Kilbride &amp; Co"), std::string::npos);
    EXPECT_NE(xml.find("Matter: KB-1"), std::string::npos);
    EXPECT_EQ(xml.find("\r"), std::string::npos);
    EXPECT_EQ(xml.rfind("{{client_name}}") != std::string::npos, true);

    SddDetail none = d;
    for (auto& s : none.searches) s.status = SearchStatus::reviewed;
    // Nothing outstanding: the list's placeholder becomes nothing and the
    // lines around it stay, the template's own lines as the firm wrote them.
    EXPECT_EQ(fill_sdd_letter(SddLetter::chase_letter, none, in, std::nullopt), "Outstanding:\n\nEnd");
}

TEST(SddDocuments, ChecklistLinesAnswerChecksFromSearches) {
    SddDetail d = document();
    for (auto& s : d.searches)
        if (s.key == "planning_search") {
            s.status = SearchStatus::received;
            s.result_summary = "Granted 2018";
        }
    d.searches.push_back(d.searches.front());
    d.searches.back().key = "ber_certificate";  // a second search of that key: the first answers
    d.searches.back().status = SearchStatus::issues_found;
    const auto lines = sdd_checklist_lines(SDD_PLANNING_CHECKLIST, d, std::string("KB-1"), sys_days{year{2026} / May / 1});
    ASSERT_EQ(lines.size(), 6u + 8 * 4);
    EXPECT_EQ(lines[0], "PLANNING DUE DILIGENCE CHECKLIST");
    EXPECT_EQ(lines[2], "Matter: KB-1");
    EXPECT_EQ(lines[4], "Date: 01 May 2026");
    EXPECT_EQ(lines[6], "1. Planning register search ordered");
    EXPECT_EQ(lines[7], "   Guidance: Confirm search covers correct folio / address and planning authority.");
    EXPECT_EQ(lines[8], "   Status: Received \xE2\x80\x94 Granted 2018");
    EXPECT_EQ(lines[18], "4. Building regulations compliance");
    EXPECT_EQ(lines[20], "   Status: Not required");
    EXPECT_EQ(lines[24], "   Status: Manual check");
    const auto ber = sdd_checklist_lines(SDD_BER_CHECKLIST, d, std::nullopt, sys_days{year{2026} / May / 1});
    EXPECT_EQ(ber[8], "   Status: Not required");
    SddDetail empty = new_sdd_detail("m");
    EXPECT_EQ(sdd_checklist_lines(SDD_BER_CHECKLIST, empty, std::nullopt, {})[8], "   Status: Not in checklist");
}

TEST(SddDocuments, WordSummaryAndWorkbook) {
    SddDetail d = document();
    Finding f;
    f.id = "f";
    f.title = "Boundary";
    f.description = "Plan differs";
    f.risk = RiskLevel::red;
    d.findings = {f};
    for (auto& s : d.searches)
        if (s.key == "land_registry_folio") s.cost_eur = 0.0;
    auto docx = sdd_summary_docx(d, inputs(), std::nullopt);
    ASSERT_TRUE(docx.ok());
    const std::string xml = entry(docx.value(), "word/document.xml");
    EXPECT_NE(xml.find("DUE DILIGENCE SUMMARY"), std::string::npos);
    EXPECT_NE(xml.find("\xE2\x80\xA2 Land Registry / Folio Search \xE2\x80\x94 Ordered (Land Registry)"), std::string::npos);
    EXPECT_NE(xml.find("\xE2\x80\xA2 Land Direct / LDI Search \xE2\x80\x94 Not required (\xE2\x80\x94)"), std::string::npos);
    EXPECT_NE(xml.find("Finding: Boundary \xE2\x80\x94 Plan differs"), std::string::npos);

    auto xlsx = sdd_search_checklist_xlsx(d);
    ASSERT_TRUE(xlsx.ok()) << xlsx.error().message();
    const std::string book = entry(xlsx.value(), "xl/workbook.xml");
    EXPECT_NE(book.find("name=\"Search Checklist\""), std::string::npos);
    EXPECT_NE(book.find("name=\"Findings\""), std::string::npos);
    const std::string strings = entry(xlsx.value(), "xl/sharedStrings.xml");
    for (const char* s : {"Searches &amp; Due Diligence Checklist", "Cost EUR", "LR-1", "Boundary", "Red", "Open"})
        EXPECT_NE(strings.find(s), std::string::npos) << s;
    const std::string sheet = entry(xlsx.value(), "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"F4\""), std::string::npos);  // the zero cost is a number
    EXPECT_EQ(sheet.find("<c r=\"F5\""), std::string::npos);  // an absent cost leaves the cell empty
    EXPECT_EQ(strings.find("Flood Risk"), std::string::npos);
}

// A provider, order reference or result the screen cleared is stored as ""
// (or holds only blanks): the letters, the summary, the evaluation's warning
// and the preview take it as not recorded, as an absent one.
TEST(SddDocuments, AClearedProviderOrReferencePrintsAsNotRecorded) {
    using Opt = std::optional<std::string>;
    struct Case {
        Opt provider, order_reference, result_summary;
        const char* outstanding;  // the chase letter's line
        const char* word_line;    // the Word summary's paragraph
        bool missing_provider;    // the evaluation warns of it
        const char* preview_row;  // the preview's checklist row
    };
    const char* dash_row = "<tr><td>Folio</td><td>Ordered</td><td>\xE2\x80\x94</td><td>\xE2\x80\x94</td></tr>";
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "- Folio \xE2\x80\x94 provider not recorded",
         "\xE2\x80\xA2 Folio \xE2\x80\x94 Ordered (\xE2\x80\x94)", true, dash_row},
        {"", "", "", "- Folio \xE2\x80\x94 provider not recorded", "\xE2\x80\xA2 Folio \xE2\x80\x94 Ordered (\xE2\x80\x94)",
         true, dash_row},
        {"  ", " \t", "\n ", "- Folio \xE2\x80\x94 provider not recorded",
         "\xE2\x80\xA2 Folio \xE2\x80\x94 Ordered (\xE2\x80\x94)", true, dash_row},
        {"PRA", "LR-9", "Clear & good", "- Folio (ref: LR-9) \xE2\x80\x94 PRA", "\xE2\x80\xA2 Folio \xE2\x80\x94 Ordered (PRA)",
         false, "<tr><td>Folio</td><td>Ordered</td><td>PRA</td><td>Clear &amp; good</td></tr>"},
    };
    for (const auto& c : cases) {
        SddDetail d = new_sdd_detail("m");
        SearchItem s;
        s.key = "land_registry_folio";
        s.title = "Folio";
        s.status = SearchStatus::ordered;
        s.provider = c.provider;
        s.order_reference = c.order_reference;
        s.result_summary = c.result_summary;
        d.searches = {s};
        EXPECT_EQ(sdd_outstanding_searches_text(d), c.outstanding) << c.outstanding;
        auto docx = sdd_summary_docx(d, inputs(), std::nullopt);
        ASSERT_TRUE(docx.ok());
        EXPECT_NE(entry(docx.value(), "word/document.xml").find(c.word_line), std::string::npos) << c.word_line;
        const SddEvaluation e = evaluate_sdd(d, SddSettings{}, sys_days{year{2026} / March / 5});
        const auto warned = std::find(e.warnings.begin(), e.warnings.end(), "1 ordered search(es) missing provider details");
        EXPECT_EQ(warned != e.warnings.end(), c.missing_provider) << c.outstanding;
        EXPECT_NE(sdd_preview_html(d, inputs(), e, std::nullopt).find(c.preview_row), std::string::npos) << c.preview_row;
    }
}

TEST(SddDocuments, FindingsRowEscapesTextAndPrintsTheRiskLabel) {
    Finding f;
    f.title = "<b> & co";
    f.description = "Owner's \"note\" &amp;";
    f.risk = RiskLevel::red;
    EXPECT_EQ(sdd_findings_row_html(f),
              "<tr><td>&lt;b&gt; &amp; co</td><td>Owner's &quot;note&quot; &amp;amp;</td><td>Red</td></tr>");
    f.title = f.description = "";
    f.risk = RiskLevel::green;
    EXPECT_EQ(sdd_findings_row_html(f), "<tr><td></td><td></td><td>Green</td></tr>");
}

}  // namespace
}  // namespace tb::sdd
