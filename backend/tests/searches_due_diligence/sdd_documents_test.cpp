// The searches documents built in memory: letter filling, the summary and
// outstanding texts, the checklist lines, the Word summary and the workbook.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "docgen/docgen_test_util.hpp"
#include "modules/searches_due_diligence/db/settings_store.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "modules/searches_due_diligence/engine/evaluation.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/xlsx_cells.hpp"

namespace tb::sdd {
namespace {

using namespace std::chrono;
using tb::docgen::testing::entry;
using tbtest::docx_body_lines_marking_bold;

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

// The PDF's printed lines, top to bottom (one page), each with the height
// its words stand at, the words of a line (a table row's cells too) left to
// right.
struct PrintedLine {
    std::string text;
    double y;
};
std::optional<std::vector<PrintedLine>> printed_lines(const std::string& pdf) {
    auto words = tbtest::placed_words(pdf);
    if (!words) return std::nullopt;
    std::stable_sort(words->begin(), words->end(), [](const auto& a, const auto& b) {
        return std::abs(a.y_max - b.y_max) < 1 ? a.x < b.x : a.y_max < b.y_max;
    });
    std::vector<PrintedLine> out;
    for (const auto& w : *words) {
        if (!out.empty() && std::abs(out.back().y - w.y_max) < 1) out.back().text += " " + w.text;
        else out.push_back({w.text, w.y_max});
    }
    return out;
}

TEST(SddDocuments, LettersFillTheirPlaceholdersInOnePass) {
    const SddDetail d = document();
    const SddDocumentInputs in = inputs();
    EXPECT_EQ(format_letter_date(in.today), "05 March 2026");
    EXPECT_EQ(sdd_outstanding_searches_text(d),
              "- Land Registry / Folio Search (ref: LR-1) \xE2\x80\x94 Land Registry\n"
              "- Planning {{date}} \xE2\x80\x94 provider not recorded");
    // The address's "{{date}}" stays as typed in every letter: nothing put in is filled again.
    EXPECT_EQ(fill_sdd_letter(SddLetter::cover_note, d, in, std::nullopt), "Re {{date}} Main St on 05 March 2026");
    // The built-in cover note names nothing of the matter: it prints as written.
    SddDocumentInputs builtin = in;
    builtin.cover_note_template = kDefaultCoverNoteTemplate;
    EXPECT_EQ(fill_sdd_letter(SddLetter::cover_note, d, builtin, std::string("KB-1")), kDefaultCoverNoteTemplate);
    const std::string certificate = fill_sdd_letter(SddLetter::status_certificate, d, in, std::nullopt);
    // A matter with no reference is said to have none.
    EXPECT_EQ(certificate.rfind("Matter: \xE2\x80\x94\r\nProperty: {{date}} Main St\r\n05 March 2026 05 March 2026\r\n"
                                "- Land Registry / Folio Search: Ordered\n",
                                0),
              0u);
    EXPECT_NE(certificate.find("- Planning {{date}}: Ordered"), std::string::npos);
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

// Each letter as PDF: the letterhead, then every line of the filled text,
// blank ones too, as a paragraph with a one-line gap after it; as Word, the
// firm in bold and one plain paragraph per line. "\r\n" line ends give the
// same document as "\n", a final line end adds no paragraph, an empty text
// leaves only the letterhead, and no address line is printed for a firm
// without one.
TEST(SddDocuments, EachLetterPrintsOneParagraphPerLineOfItsText) {
    const SddDetail d = document();
    struct Case {
        SddLetter letter;
        const char* text;
        const char* address;
        std::vector<std::string> pdf_lines;   // as printed, the gaps aside
        std::vector<std::string> paragraphs;  // the Word form's
    };
    const std::vector<Case> cases = {
        {SddLetter::cover_note, "Dear Sirs,\n\nRe {{matter_reference}}\n", "1 Quay St",
         {"Kilbride and Co", "1 Quay St", "Dear Sirs,", "Re KB-1"}, {"**Kilbride and Co", "Dear Sirs,", "", "Re KB-1"}},
        {SddLetter::chase_letter, "Dear Sirs,\r\n\r\nRe {{matter_reference}}\r\n", "1 Quay St",
         {"Kilbride and Co", "1 Quay St", "Dear Sirs,", "Re KB-1"}, {"**Kilbride and Co", "Dear Sirs,", "", "Re KB-1"}},
        {SddLetter::status_certificate, "Dear Sirs,\r\n\nRe {{matter_reference}}", "",
         {"Kilbride and Co", "Dear Sirs,", "Re KB-1"}, {"**Kilbride and Co", "Dear Sirs,", "", "Re KB-1"}},
        {SddLetter::cover_note, "", "1 Quay St", {"Kilbride and Co", "1 Quay St"}, {"**Kilbride and Co"}},
        {SddLetter::chase_letter, "", "", {"Kilbride and Co"}, {"**Kilbride and Co"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SddDocumentInputs in = inputs();
        in.firm_name = "Kilbride and Co";
        in.address_line1 = c.address;
        in.cover_note_template = in.chase_letter_template = in.status_certificate_template = c.text;
        const std::optional<std::string> ref = "KB-1";
        const auto docx = c.letter == SddLetter::cover_note     ? sdd_cover_note_docx(d, in, ref)
                          : c.letter == SddLetter::chase_letter ? sdd_chase_letter_docx(d, in, ref)
                                                                : sdd_status_certificate_docx(d, in, ref);
        const auto pdf = c.letter == SddLetter::cover_note     ? sdd_cover_note_pdf(d, in, ref)
                         : c.letter == SddLetter::chase_letter ? sdd_chase_letter_pdf(d, in, ref)
                                                               : sdd_status_certificate_pdf(d, in, ref);
        ASSERT_TRUE(docx.ok() && pdf.ok());
        EXPECT_EQ(docx_body_lines_marking_bold(docx.value()), c.paragraphs);
        const auto lines = printed_lines(pdf.value());
        if (!lines) GTEST_SKIP() << "no pdftotext";
        std::vector<std::string> texts;
        for (const auto& l : *lines) texts.push_back(l.text);
        EXPECT_EQ(texts, c.pdf_lines);
        if (c.pdf_lines.size() == 4) {
            // From the address down to the first line: its own line and the
            // letterhead's two-line gap; from there to "Re": the line, its
            // gap, the blank line and its gap.
            const double first = (*lines)[2].y - (*lines)[1].y, second = (*lines)[3].y - (*lines)[2].y;
            EXPECT_NEAR(second / first, 4.0 / 3.0, 0.02) << first << " " << second;
        }
    }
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

    // A result summary cleared on the screen gives the status alone.
    for (const char* cleared : {"", "  ", "\n\t"}) {
        for (auto& s : d.searches)
            if (s.key == "planning_search") s.result_summary = cleared;
        EXPECT_EQ(sdd_checklist_lines(SDD_PLANNING_CHECKLIST, d, std::nullopt, {})[8], "   Status: Received") << cleared;
    }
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

    // The preview's table holds every finding, waived and resolved too, in
    // order, the rows back to back; a line break passes as typed.
    SddDetail d = new_sdd_detail("m");
    Finding amber = f;
    amber.title = "Well";
    amber.description = "Shared\nwith no. 4";
    amber.risk = RiskLevel::amber;
    amber.status = FindingStatus::waived;
    f.status = FindingStatus::resolved;
    d.findings = {amber, f};
    const SddEvaluation e = evaluate_sdd(d, SddSettings{}, sys_days{year{2026} / March / 5});
    EXPECT_NE(sdd_preview_html(d, inputs(), e, std::nullopt)
                  .find("<th>Risk</th></tr></thead><tbody><tr><td>Well</td><td>Shared\nwith no. 4</td><td>Amber</td></tr>"
                        "<tr><td></td><td></td><td>Green</td></tr></tbody>"),
              std::string::npos);
    d.findings.clear();
    EXPECT_NE(sdd_preview_html(d, inputs(), e, std::nullopt).find("<th>Risk</th></tr></thead><tbody></tbody>"),
              std::string::npos);
}

// Both checklists in Word: the firm's name, then one paragraph per line, the
// heading and the numbered lines bold and every other line plain (an
// address led by a digit too, its line led by "Property: "). A search left
// out of the lists still answers the checks of its key.
TEST(SddDocuments, TheWordChecklistsBoldTheHeadingAndTheNumberedLinesOnly) {
    SddDetail d = document();
    d.property.address = "12 Main St";
    for (auto& s : d.searches)
        if (s.key == "ber_certificate") {
            s.visible = false;
            s.status = SearchStatus::reviewed;
            s.result_summary = "B2";
        }
    SddDocumentInputs in = inputs();
    in.firm_name = "Kilbride and Co";
    struct Case {
        const SddChecklist& list;
        std::vector<std::pair<std::size_t, std::string>> paragraphs;  // by place, "**" for bold
    };
    const Case cases[] = {
        {SDD_PLANNING_CHECKLIST,
         {{0, "**Kilbride and Co"}, {1, "**PLANNING DUE DILIGENCE CHECKLIST"}, {2, ""}, {3, "Matter: \xE2\x80\x94"},
          {4, "Property: 12 Main St"}, {5, "Date: 05 March 2026"}, {6, ""}, {7, "**1. Planning register search ordered"},
          {8, "   Guidance: Confirm search covers correct folio / address and planning authority."},
          {9, "   Status: Ordered"}, {10, ""}, {25, "   Status: Manual check"},
          {35, "**8. Client advised on planning findings"}, {38, ""}}},
        {SDD_BER_CHECKLIST,
         {{1, "**BER CERTIFICATE VERIFICATION CHECKLIST"}, {7, "**1. BER certificate obtained"},
          {9, "   Status: Reviewed \xE2\x80\x94 B2"}, {21, "   Status: Reviewed \xE2\x80\x94 B2"},
          {25, "   Status: Manual check"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.heading);
        const auto docx = sdd_checklist_docx(c.list, d, in, std::nullopt);
        ASSERT_TRUE(docx.ok()) << docx.error().message();
        const auto paragraphs = docx_body_lines_marking_bold(docx.value());
        ASSERT_EQ(paragraphs.size(), 1u + 6 + 8 * 4);
        for (const auto& [at, text] : c.paragraphs) EXPECT_EQ(paragraphs[at], text) << at;
        for (std::size_t i = 1; i < paragraphs.size(); ++i) {
            const std::string& p = paragraphs[i];
            const bool bold = p.rfind("**", 0) == 0;
            const bool numbered = bold && p.size() > 2 && p[2] >= '1' && p[2] <= '9';
            EXPECT_EQ(bold, i == 1 || numbered) << i << ": " << p;
        }
    }
}

// Both checklists in PDF: the letterhead, then the lines, the heading and
// the numbered lines bold by their first character alone; a guidance or
// status line (led by spaces) and an address led by a digit (its line led
// by "Property: ") stay plain.
TEST(SddDocuments, TheChecklistPdfsBoldTheHeadingAndTheNumberedLinesOnly) {
    SddDetail d = document();
    d.property.address = "12 Main St";
    SddDocumentInputs in = inputs();
    in.firm_name = "Kilbride and Co";
    struct Case {
        const SddChecklist& list;
        std::vector<std::string> first;  // the first lines, "**" for bold
    };
    const Case cases[] = {
        {SDD_PLANNING_CHECKLIST,
         {"**Kilbride and Co", "1 Quay St", "**PLANNING DUE DILIGENCE CHECKLIST", "Matter: KB-7", "Property: 12 Main St",
          "Date: 05 March 2026", "**1. Planning register search ordered",
          "Guidance: Confirm search covers correct folio / address and planning authority.", "Status: Ordered",
          "**2. Granted permissions identified"}},
        {SDD_BER_CHECKLIST,
         {"**Kilbride and Co", "1 Quay St", "**BER CERTIFICATE VERIFICATION CHECKLIST", "Matter: KB-7",
          "Property: 12 Main St", "Date: 05 March 2026", "**1. BER certificate obtained",
          "Guidance: Required for sale of residential property (SI 243/2012).", "Status: Not required"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.heading);
        const auto pdf = sdd_checklist_pdf(c.list, d, in, std::string("KB-7"));
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        EXPECT_EQ(tbtest::pdf_title(pdf.value()), c.list.heading);
        const auto lines = tbtest::pdf_lines_marking_bold(pdf.value());
        ASSERT_GE(lines.size(), c.first.size());
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(lines[i], c.first[i]) << i;
        std::size_t numbered = 0;
        for (std::size_t i = 3; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            const bool bold = l.rfind("**", 0) == 0;
            const bool led_by_digit = bold && l.size() > 2 && l[2] >= '1' && l[2] <= '9';
            numbered += led_by_digit ? 1 : 0;
            EXPECT_EQ(bold, led_by_digit) << i << ": " << l;
        }
        EXPECT_EQ(numbered, 8u);
    }
}

// The workbook read back cell by cell: the title and the headers bold and
// nothing else; each visible search's ten columns in order, the cost a
// number only when there is one and the dates as their stored text; the
// findings by their labels; a hidden search on no row.
TEST(SddDocuments, TheWorkbookWritesEachSearchAndFindingCellByCell) {
    SddDetail d = document();
    for (auto& s : d.searches)
        if (s.key == "land_registry_folio") {
            s.cost_eur = 0.0;
            s.ordered_date = "2026-03-01";
            s.result_summary = "Clear";
        } else if (s.key == "land_direct_ldi") {
            s.cost_eur = 42.5;
        }
    Finding f;
    f.title = "Boundary";
    f.description = "Plan differs";
    f.risk = RiskLevel::green;
    f.status = FindingStatus::resolved;
    d.findings = {f};
    const auto xlsx = sdd_search_checklist_xlsx(d);
    ASSERT_TRUE(xlsx.ok()) << xlsx.error().message();
    EXPECT_EQ(tbtest::sheet_names(xlsx.value()), (std::vector<std::string>{"Search Checklist", "Findings"}));

    const auto cells = tbtest::cells_by_reference(xlsx.value(), 1);
    auto row = [&](int r) {
        std::vector<std::string> out;
        for (char col = 'A'; col <= 'J'; ++col) {
            const auto it = cells.find(std::string(1, col) + std::to_string(r));
            out.push_back(it == cells.end() ? "<none>" : it->second);
        }
        return out;
    };
    EXPECT_EQ(cells.at("A1"), "Searches & Due Diligence Checklist");
    EXPECT_EQ(cells.count("A2"), 0u);
    EXPECT_EQ(row(3), (std::vector<std::string>{"Search", "Section", "Status", "Provider", "Order Ref", "Cost EUR",
                                                "Ordered", "Received", "Reviewed", "Summary"}));
    EXPECT_EQ(row(4), (std::vector<std::string>{"Land Registry / Folio Search", "title", "Ordered", "Land Registry",
                                                "LR-1", "0", "2026-03-01", "", "", "Clear"}));
    EXPECT_EQ(row(5), (std::vector<std::string>{"Land Direct / LDI Search", "title", "Not required", "", "", "42.5",
                                                "", "", "", ""}));
    EXPECT_EQ(row(6)[5], "<none>");  // no cost, no cell

    std::size_t searches = 0;
    const auto sheet = tbtest::sheet_cells(xlsx.value(), 1);
    for (std::size_t r = 0; r < sheet.size(); ++r)
        for (std::size_t k = 0; k < sheet[r].size(); ++k) {
            const auto& cell = sheet[r][k];
            EXPECT_EQ(cell.styled, r == 0 || r == 2) << "row " << r + 1 << ": " << cell.text;
            EXPECT_EQ(cell.text.find("Flood"), std::string::npos);
            if (r >= 3 && k == 0) ++searches;
        }
    std::size_t visible = 0;
    for (const auto& s : d.searches) visible += s.visible ? 1 : 0;
    EXPECT_EQ(searches, visible);
    EXPECT_TRUE(sheet.at(3).at(5).number);   // F4, the cost
    EXPECT_FALSE(sheet.at(3).at(6).number);  // G4, a date as text

    const auto findings = tbtest::sheet_cells(xlsx.value(), 2);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(tbtest::sheet_texts(xlsx.value(), 2),
              (std::vector<std::vector<std::string>>{{"Title", "Description", "Risk", "Status"},
                                                     {"Boundary", "Plan differs", "Green", "Resolved"}}));
    for (const auto& cell : findings[0]) EXPECT_TRUE(cell.styled) << cell.text;
    for (const auto& cell : findings[1]) EXPECT_FALSE(cell.styled) << cell.text;
}

// The summary PDF: the searches' table, a search without a provider shown
// "—", and the findings under their heading only when there are any.
TEST(SddDocuments, TheSummaryPdfListsFindingsOnlyWhenThereAreAny) {
    Finding f;
    f.title = "Boundary";
    f.description = "Plan differs";
    f.status = FindingStatus::waived;
    for (const bool with_findings : {false, true}) {
        SCOPED_TRACE(with_findings);
        SddDetail d = document();
        if (with_findings) d.findings = {f};
        auto pdf = sdd_summary_pdf(d, inputs(), std::string("KB-1"));
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        const auto lines = printed_lines(pdf.value());
        if (!lines) GTEST_SKIP() << "no pdftotext";
        std::vector<std::string> texts;
        for (const auto& l : *lines) texts.push_back(l.text);
        for (const char* t : {"DUE DILIGENCE SUMMARY", "Matter: KB-1", "Property: {{date}} Main St", "Search Status Provider",
                              "Land Registry / Folio Search Ordered Land Registry",
                              "Land Direct / LDI Search Not required \xE2\x80\x94"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Findings") != texts.end(), with_findings);
        EXPECT_EQ(texts.back() == "\xE2\x80\xA2 Boundary \xE2\x80\x94 Plan differs", with_findings) << texts.back();
        for (const auto& t : texts) EXPECT_EQ(t.find("Flood"), std::string::npos) << t;
    }
}

// A document with no searches and no findings: the summary is its heading
// lines and the header-only table (PDF) or the heading lines alone (Word,
// no empty paragraph), and each worksheet holds its header rows only.
// The preview is the summary in its own markup, whole: one line feed after
// each heading, paragraph and table and nothing else between the elements;
// a hidden search is in neither the table nor the plain list, and the
// readiness is printed in its shortest decimal form.
TEST(SddDocuments, ThePreviewIsTheSummaryWithItsReadinessInItsShortestForm) {
    auto search = [](const char* title, SearchStatus status, bool visible = true) {
        SearchItem s;
        s.key = title;
        s.title = title;
        s.status = status;
        s.visible = visible;
        return s;
    };
    SddDetail d = new_sdd_detail("m");
    d.property.address = "4 Elm Row <Cork>";
    d.searches = {search("Folio & map", SearchStatus::reviewed), search("Planning", SearchStatus::ordered),
                  search("Radon", SearchStatus::ordered, false), search("Flood", SearchStatus::received),
                  search("Water", SearchStatus::issues_found)};
    d.searches[1].provider = "D\xC3\xBAn Laoghaire & Rathdown";
    d.searches[3].result_summary = "Zone \"B\"";
    Finding f;
    f.title = "Well";
    f.description = "Shared";
    f.status = FindingStatus::resolved;
    d.findings = {f};
    const SddEvaluation e = evaluate_sdd(d, SddSettings{}, sys_days{year{2026} / March / 5});
    const std::string dash = "\xE2\x80\x94";
    EXPECT_EQ(sdd_preview_html(d, inputs(), e, "2026/0007"),
              "<div class=\"sdd-preview\">\n<h1>Searches &amp; Due Diligence Summary</h1>\n"
              "<p><strong>Firm:</strong> Kilbride &amp; Co</p>\n"
              "<p><strong>Matter ref:</strong> 2026/0007</p>\n"
              "<p><strong>Property:</strong> 4 Elm Row &lt;Cork&gt;</p>\n"
              "<p><strong>Readiness:</strong> 63.8%</p>\n"
              "<h2>Search checklist</h2>\n"
              "<table><thead><tr><th>Search</th><th>Status</th><th>Provider</th><th>Result</th></tr></thead><tbody>"
              "<tr><td>Folio &amp; map</td><td>Reviewed</td><td>" + dash + "</td><td>" + dash + "</td></tr>"
              "<tr><td>Planning</td><td>Ordered</td><td>D\xC3\xBAn Laoghaire &amp; Rathdown</td><td>" + dash + "</td></tr>"
              "<tr><td>Flood</td><td>Received</td><td>" + dash + "</td><td>Zone &quot;B&quot;</td></tr>"
              "<tr><td>Water</td><td>Issues found</td><td>" + dash + "</td><td>" + dash + "</td></tr>"
              "</tbody></table>\n"
              "<h2>Findings</h2>\n"
              "<table><thead><tr><th>Title</th><th>Description</th><th>Risk</th></tr></thead><tbody>"
              "<tr><td>Well</td><td>Shared</td><td>Amber</td></tr></tbody></table>\n"
              "<pre>- Folio &amp; map: Reviewed\n- Planning: Ordered\n- Flood: Received\n- Water: Issues found</pre>\n"
              "</div>");

    // 100 prints as 100, 63.8 as 63.8 and 0 as 0, whatever the sums on the way.
    struct Case {
        std::vector<SearchItem> searches;
        bool open_red;
        const char* line;
    };
    const Case cases[] = {
        {{}, false, "<p><strong>Readiness:</strong> 0%</p>\n"},
        {{}, true, "<p><strong>Readiness:</strong> 0%</p>\n"},
        {{search("A", SearchStatus::reviewed), search("B", SearchStatus::reviewed), search("C", SearchStatus::not_required)},
         false, "<p><strong>Readiness:</strong> 100%</p>\n"},
        {d.searches, false, "<p><strong>Readiness:</strong> 63.8%</p>\n"},
        {d.searches, true, "<p><strong>Readiness:</strong> 58.8%</p>\n"},
        {{search("A", SearchStatus::ordered), search("B", SearchStatus::ordered), search("C", SearchStatus::received)},
         false, "<p><strong>Readiness:</strong> 36.7%</p>\n"},
        {{search("A", SearchStatus::ordered)}, true, "<p><strong>Readiness:</strong> 20%</p>\n"},
    };
    for (const auto& c : cases) {
        SddDetail one = new_sdd_detail("m");
        one.searches = c.searches;
        if (c.open_red) {
            Finding red;
            red.risk = RiskLevel::red;
            one.findings = {red};
        }
        const SddEvaluation ev = evaluate_sdd(one, SddSettings{}, sys_days{year{2026} / March / 5});
        EXPECT_NE(sdd_preview_html(one, inputs(), ev, std::nullopt).find(c.line), std::string::npos) << c.line;
    }
}

TEST(SddDocuments, ADocumentWithNoSearchesOrFindingsGivesHeaderOnlyReports) {
    const SddDetail d = new_sdd_detail("m");
    SddDocumentInputs in = inputs();
    in.firm_name = "Kilbride and Co";
    const auto docx = sdd_summary_docx(d, in, std::nullopt);
    ASSERT_TRUE(docx.ok()) << docx.error().message();
    EXPECT_EQ(docx_body_lines_marking_bold(docx.value()), (std::vector<std::string>{"**Kilbride and Co", "**DUE DILIGENCE SUMMARY",
                                                                       "Matter: \xE2\x80\x94", "Property: "}));
    const auto pdf = sdd_summary_pdf(d, in, std::nullopt);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();
    EXPECT_EQ(tbtest::pdf_lines_marking_bold(pdf.value()),
              (std::vector<std::string>{"**Kilbride and Co", "1 Quay St", "**DUE DILIGENCE SUMMARY",
                                        "Matter: \xE2\x80\x94", "Property:", "**Search Status Provider"}));

    const auto xlsx = sdd_search_checklist_xlsx(d);
    ASSERT_TRUE(xlsx.ok()) << xlsx.error().message();
    EXPECT_EQ(tbtest::sheet_texts(xlsx.value(), 1),
              (std::vector<std::vector<std::string>>{{"Searches & Due Diligence Checklist"},
                                                     {},
                                                     {"Search", "Section", "Status", "Provider", "Order Ref",
                                                      "Cost EUR", "Ordered", "Received", "Reviewed", "Summary"}}));
    EXPECT_EQ(tbtest::sheet_texts(xlsx.value(), 2),
              (std::vector<std::vector<std::string>>{{"Title", "Description", "Risk", "Status"}}));
}

}  // namespace
}  // namespace tb::sdd
