// The stamp duty export package: its entries in order and its exact
// manifest, the PDFs read back with qpdf (titles, headings, money), the Word
// files' parts and paragraphs, the workbook's sheets and cells, the export
// log and the filing into the matter's documents.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "modules/stamp_duty/db/store.hpp"
#include "modules/stamp_duty/docgen/document_context.hpp"
#include "modules/stamp_duty/docgen/docx.hpp"
#include "modules/stamp_duty/docgen/pdfs.hpp"
#include "modules/stamp_duty/docgen/workbook.hpp"
#include "modules/stamp_duty/engine/export_data.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "stamp_duty/sd_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/xlsx_cells.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using tb::docgen::ZipEntry;

const std::vector<std::string> kFiles = {"Advice_Letter.pdf",      "Advice_Letter.docx",       "Computation_Report.pdf",
                                         "Computation_Report.docx", "Payment_Instructions.pdf", "Payment_Instructions.docx",
                                         "ROS_Return_Prefill.pdf", "Calculation_Breakdown.xlsx", "manifest.json"};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<ZipEntry> unzip(const std::string& bytes) {
    auto r = tb::docgen::read_zip(bytes);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.ok() ? r.value() : std::vector<ZipEntry>{};
}

std::string entry(const std::vector<ZipEntry>& zip, const std::string& name) {
    for (const auto& e : zip)
        if (e.name == name) return e.data;
    ADD_FAILURE() << "no entry " << name;
    return {};
}

// A Word file's paragraphs' texts (and, when asked, whether each is bold),
// after checking that it holds just the three parts and an A4 page with
// inch margins.
std::vector<std::string> docx_paragraphs(const std::string& docx, std::vector<bool>* bold = nullptr) {
    EXPECT_EQ(zip_names(docx), (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
    const auto page = docx_page(docx);
    EXPECT_EQ(page.width, "11906");
    EXPECT_EQ(page.left_margin, "1440");
    std::vector<std::string> out;
    for (auto& p : docx_body_paragraphs(docx)) {
        out.push_back(std::move(p.text));
        if (bold) bold->push_back(p.bold);
    }
    return out;
}

void expect_contains(const std::string& text, const std::vector<std::string>& phrases) {
    for (const auto& p : phrases) EXPECT_NE(text.find(p), std::string::npos) << "missing \"" << p << "\" in: " << text;
}

class StampDutyExport : public StampDutyFixture {
protected:
    // A matter with its sample calculation, the firm's name and the bank details.
    std::string sample_matter(const std::string& title = "Smith & Co / 12 Main St.") {
        const std::string id = make_matter(title);
        exec("UPDATE matters SET reference = 'KP-2026-014' WHERE id = ?1", id);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', ?1, '$.firm.address_line1', "
             "'1 Merrion Square') WHERE id = 'default'",
             std::string("Ó Súilleabháin & Co <Solicitors>"));
        ok("sd_save_settings", {{"settings", {{"bank_name", "Bank of Ireland"}, {"account_name", "Client Account"},
                                              {"iban", "IE29AIBK93115212345678"}, {"bic", "AIBKIE2D"},
                                              {"payment_reference_template", "{{matter_reference}} \xE2\x80\x94 Stamp Duty"},
                                              {"updated_at", "2026-01-01T00:00:00Z"}}}});
        ok("sd_load_sample_data", {{"matterId", id}});
        return id;
    }
    json export_zip(const std::string& id) { return ok("sd_export_zip", {{"matterId", id}}); }
    // The version of the rules in force, as the rate table publishes it.
    std::string rules_version() { return ok("sd_get_rate_table")["version"]; }
};

// The papers' money: "€", two decimals, no grouping, an exact half cent to
// the even cent as the amount reads (a band's duty of 1% on €122.50 is
// 1.225, held a little above the half; on €125.50, 1.255, a little below),
// and no "-0.00" for an amount that rounds to nothing.
TEST(StampDutyMoney, ThePapersPrintPlainMoneyToTheEvenCent) {
    const std::vector<std::pair<double, const char*>> cases = {
        {485000, "\xE2\x82\xAC" "485000.00"}, {-3.2, "\xE2\x82\xAC" "-3.20"},  {1234567.89, "\xE2\x82\xAC" "1234567.89"},
        {0.125, "\xE2\x82\xAC" "0.12"},       {0.375, "\xE2\x82\xAC" "0.38"}, {-0.004, "\xE2\x82\xAC" "0.00"},
        {122.5 * 1 / 100, "\xE2\x82\xAC" "1.22"}, {125.5 * 1 / 100, "\xE2\x82\xAC" "1.26"},
        {0.545, "\xE2\x82\xAC" "0.54"},      {-1.015, "\xE2\x82\xAC" "-1.02"}, {4850.005, "\xE2\x82\xAC" "4850.00"},
        {4850.015, "\xE2\x82\xAC" "4850.02"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(tb::stamp_duty::money_text(amount), text) << amount;
    EXPECT_EQ(tb::stamp_duty::amount_text(-0.004), "0.00");
}

// The payment reference is the firm's template with every
// "{{matter_reference}}" replaced by the matter's reference; nothing else of
// it changes, and a value is never searched again.
TEST(StampDutyPaymentReference, EachPlaceholderTakesTheReferenceAndTheRestStandsAsWritten) {
    struct Case {
        const char* tmpl;
        std::optional<std::string> reference;
        const char* printed;
    };
    const Case cases[] = {
        {"{{matter_reference}} \xE2\x80\x94 Stamp Duty", "KP-1", "KP-1 \xE2\x80\x94 Stamp Duty"},
        {"SD/{{matter_reference}}/{{matter_reference}}", "KP-1", "SD/KP-1/KP-1"},
        {"Murphy purchase stamp duty", "KP-1", "Murphy purchase stamp duty"},
        {"{{matter_reference}} \xE2\x80\x94 Stamp Duty", std::nullopt, " \xE2\x80\x94 Stamp Duty"},
        {"{{ matter_reference }} {{client_name}}", "KP-1", "{{ matter_reference }} {{client_name}}"},
        {"{{matter_reference}}/SD", "{{matter_reference}}", "{{matter_reference}}/SD"},
        {"", "KP-1", ""},
    };
    for (const auto& c : cases) {
        tb::stamp_duty::StampDutyDocumentContext ctx;
        ctx.payment_reference_template = c.tmpl;
        EXPECT_EQ(tb::stamp_duty::payment_reference(ctx, c.reference), c.printed) << c.tmpl;
    }
}

// The reports' heading and firm header blocks, element by element: an empty
// text still gives its paragraph, and the address line only when there is one.
TEST(StampDutyPdf, TheHeadingAndFirmHeaderAddTheirElements) {
    using tb::docgen::PdfParagraph;
    using tb::docgen::PdfReport;
    struct Element {
        std::string text;
        double size;
        bool bold;
    };
    struct Case {
        const char* what;
        std::function<void(PdfReport&)> add;
        std::vector<Element> flow;
    };
    const auto header = [](std::string firm, std::string address) {
        return [=](PdfReport& r) {
            tb::stamp_duty::StampDutyDocumentContext ctx;
            ctx.firm_name = firm;
            ctx.address_line1 = address;
            tb::stamp_duty::pdf_push_firm_header(r, ctx);
        };
    };
    const Case cases[] = {
        {"heading", [](PdfReport& r) { tb::stamp_duty::pdf_push_paragraph(r, "Reliefs"); }, {{"Reliefs", 12, true}, {"", 12, false}}},
        {"empty heading", [](PdfReport& r) { tb::stamp_duty::pdf_push_paragraph(r, ""); }, {{"", 12, true}, {"", 12, false}}},
        {"firm and address", header("Kilbride & Co", "1 Quay St"),
         {{"Kilbride & Co", 14, true}, {"1 Quay St", 12, false}, {"", 12, false}}},
        {"no address", header("Kilbride & Co", ""), {{"Kilbride & Co", 14, true}, {"", 12, false}}},
        {"no firm name", header("", ""), {{"", 14, true}, {"", 12, false}}},
    };
    for (const auto& c : cases) {
        PdfReport r;
        c.add(r);
        ASSERT_EQ(r.flow.size(), c.flow.size()) << c.what;
        for (std::size_t i = 0; i < c.flow.size(); ++i) {
            const PdfParagraph& got = r.flow[i];
            EXPECT_EQ(got.text, c.flow[i].text) << c.what << " " << i;
            EXPECT_EQ(got.size_pt, c.flow[i].size) << c.what << " " << i;
            EXPECT_EQ(got.bold, c.flow[i].bold) << c.what << " " << i;
            EXPECT_FALSE(got.italic) << c.what << " " << i;
        }
    }
}

// The advice letter goes to the first party the tool stores as "transferee",
// by that exact role; with none it is addressed to the client.
TEST(StampDutyLetter, TheLetterGoesToTheFirstTransfereeByItsExactRole) {
    using tb::stamp_duty::Party;
    struct Case {
        std::vector<Party> parties;
        std::string salutation;
    };
    const Party first{"p1", "transferee", "Aoife Murphy", {}, {}, {}};
    const Party second{"p2", "transferee", "Ciarán Walsh", {}, {}, {}};
    const Party capital{"p3", "Transferee", "Seán Byrne", {}, {}, {}};
    const Party vendor{"p4", "transferor", "Máire Kelly", {}, {}, {}};
    const std::vector<Case> cases = {
        {{vendor, first, second}, "Dear Aoife Murphy,"},
        {{capital}, "Dear Client,"},
        {{capital, second}, "Dear Ciarán Walsh,"},
        {{vendor}, "Dear Client,"},
        {{}, "Dear Client,"},
    };
    for (const auto& c : cases) {
        tb::stamp_duty::StampDutyDetail d;
        d.parties = c.parties;
        auto docx = tb::stamp_duty::advice_letter_docx(d, {}, {}, std::nullopt);
        ASSERT_TRUE(docx.ok());
        std::vector<bool> bold;
        const auto paragraphs = docx_paragraphs(docx.value(), &bold);
        // Nine paragraphs: a letter without a reference has no "Ref: " line.
        ASSERT_EQ(paragraphs.size(), 9u);
        EXPECT_EQ(paragraphs[2], c.salutation);
        // A firm with no name yet keeps its lines, empty: the bold heading
        // first and the name under the close, the only bold line the first.
        EXPECT_EQ(paragraphs[0], "");
        EXPECT_EQ(paragraphs[8], "");
        EXPECT_EQ(bold, (std::vector<bool>{true, false, false, false, false, false, false, false, false}));
    }
}

// The three flowing reports read back: each line that rests on something the
// file may lack (a reference, a deadline, bank details, a property, bands,
// warnings) is printed when it is there, in its place, and left out when not.
TEST(StampDutyPdf, EachReportPrintsTheLinesItsFileHoldsAndLeavesOutTheRest) {
    using namespace tb::stamp_duty;
    struct Case {
        const char* what;
        bool whole;  // a file with every optional part, else one with none
        std::vector<std::string> report, letter, pay;  // in this order
        std::vector<std::string> absent;               // from all three
    };
    const Case cases[] = {
        {"a file with every part", true,
         {"STAMP DUTY COMPUTATION REPORT", "Matter reference: KP-1", "Band Rate Amount Duty",
          "Up to \xE2\x82\xAC" "1,000,000 1.0% \xE2\x82\xAC" "1000000.00 \xE2\x82\xAC" "10000.00",
          "\xE2\x82\xAC" "1,000,001 \xE2\x80\x93 \xE2\x82\xAC" "1,500,000 2.0% \xE2\x82\xAC" "500000.00 \xE2\x82\xAC" "10000.00",
          "Over \xE2\x82\xAC" "1,500,000 6.0% \xE2\x82\xAC" "500000.00 \xE2\x82\xAC" "30000.00", "Warnings",
          "Check the bands.", "Property: 12 Oak Avenue"},
         {"Dear Aoife Murphy,", "The stamp duty return must be filed and paid by 2026-08-14 (44 days from execution).",
          "Yours faithfully,", "Ref: KP-1"},
         {"Amount due: \xE2\x82\xAC" "50000.00", "Bank: Bank of Ireland", "Account name: Client Account",
          "IBAN: IE29AIBK93115212345678", "BIC: AIBKIE2D", "Payment reference: KP-1 \xE2\x80\x94 Stamp Duty",
          "Payment deadline: 2026-08-14"},
         {}},
        {"a file with none", false,
         {"STAMP DUTY COMPUTATION REPORT", "Band Rate Amount Duty"},
         {"Dear Client,", "Yours faithfully,"},
         // No bank details: the amount is followed by the payment reference.
         {"Amount due: \xE2\x82\xAC" "0.00\nPayment reference:"},
         {"Matter reference:", "1.0%", "Warnings", "Property:", "44 days", "Ref:", "Bank:", "Account name:", "IBAN:",
          "BIC:", "Payment deadline:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StampDutyDetail d;
        CalculationResult r;
        StampDutyDocumentContext ctx;
        ctx.firm_name = "Kilbride & Co";
        ctx.payment_reference_template = "{{matter_reference}} \xE2\x80\x94 Stamp Duty";
        std::optional<std::string> reference;
        r.rules_version = "2026.7";
        if (c.whole) {
            d.parties = {{"p1", "transferee", "Aoife Murphy", {}, {}, {}}};
            d.properties = {{"a", "12 Oak Avenue", {}, {}, {}}};
            r.bands = {{"Up to \xE2\x82\xAC" "1,000,000", 0, 1e6, 1, 1e6, 10000},
                       {"\xE2\x82\xAC" "1,000,001 \xE2\x80\x93 \xE2\x82\xAC" "1,500,000", 1e6, 1.5e6, 2, 5e5, 10000},
                       {"Over \xE2\x82\xAC" "1,500,000", 1.5e6, std::nullopt, 6, 5e5, 30000}};
            r.total_duty = r.standard_duty = 50000;
            r.taxable_base = 2e6;
            r.warnings = {{WarningSeverity::amber, "check", "Check", "Check the bands.", std::nullopt}};
            r.filing_deadline = r.payment_deadline = "2026-08-14";
            ctx.bank_name = "Bank of Ireland";
            ctx.account_name = "Client Account";
            ctx.iban = "IE29AIBK93115212345678";
            ctx.bic = "AIBKIE2D";
            reference = "KP-1";
        }
        const std::pair<tb::Result<std::string>, const std::vector<std::string>*> papers[] = {
            {sd_computation_report_pdf(d, r, ctx, reference), &c.report},
            {sd_advice_letter_pdf(d, r, ctx, reference), &c.letter},
            {sd_payment_instructions_pdf(r, ctx, reference), &c.pay}};
        for (const auto& [pdf, lines] : papers) {
            ASSERT_TRUE(pdf.ok()) << pdf.error().message();
            const std::string text = pdf_text(pdf.value());
            std::size_t from = 0;
            for (const auto& line : *lines) {
                const auto at = text.find(line, from);
                EXPECT_NE(at, std::string::npos) << "\"" << line << "\" not found in its place in: " << text;
                if (at != std::string::npos) from = at + line.size();
            }
            for (const auto& gone : c.absent)
                EXPECT_EQ(text.find(gone), std::string::npos) << "\"" << gone << "\" printed in: " << text;
        }
    }
}

// A report longer than its page: a paragraph wraps across the 182 mm between
// the margins, and the text goes on over further pages that keep the same
// 14 mm margins on every side.
TEST(StampDutyPdf, ALongReportWrapsAcrossTheTextWidthAndKeepsItsMarginsOnEveryPage) {
    using namespace tb::stamp_duty;
    constexpr double kPt = 72 / 25.4;
    StampDutyDetail d;
    std::string address;
    for (int i = 1; i <= 1200; ++i) address += (i > 1 ? " " : "") + std::string("Townland") + std::to_string(i);
    d.properties = {{"a", address, {}, {}, {}}};
    CalculationResult r;
    r.rules_version = "2026.7";
    StampDutyDocumentContext ctx;
    ctx.firm_name = "Kilbride & Co";
    auto pdf = sd_computation_report_pdf(d, r, ctx, std::nullopt);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();
    const auto pages = pdf_page_texts(pdf.value());
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(pages.back().find("Townland1200"), std::string::npos);
    auto words = placed_words(pdf.value());
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    double right = 0;
    std::vector<double> page_tops;  // the first word's top on each page
    double last_y = 1e9;
    for (const auto& w : *words) {
        EXPECT_GE(w.x, 14 * kPt - 0.5) << w.text;
        EXPECT_LE(w.x_max, (210 - 14) * kPt + 0.5) << w.text;
        EXPECT_GE(w.y, 14 * kPt - 0.5) << w.text;
        EXPECT_LE(w.y_max, (297 - 14) * kPt + 0.5) << w.text;
        if (w.y < last_y - 400) page_tops.push_back(w.y);
        last_y = w.y;
        right = std::max(right, w.x_max);
    }
    // Wrapped lines end within one word's width of the right margin.
    EXPECT_GT(right, (210 - 14 - 20) * kPt);
    ASSERT_EQ(page_tops.size(), pages.size());
    for (double top : page_tops) EXPECT_LT(top, 14 * kPt + 6);
}

// The three Word files paragraph by paragraph: a line that rests on something
// the file may lack (a reference, bands, a property, an IBAN, a deadline) is
// there when it is and left out when not; the payment reference line always is.
TEST(StampDutyWord, EachFileHoldsItsParagraphsInOrderAndLeavesOutWhatTheFileLacks) {
    using namespace tb::stamp_duty;
    const std::string eur = "\xE2\x82\xAC", dash = " \xE2\x80\x94 ";
    struct Case {
        const char* what;
        std::optional<std::string> reference;
        std::vector<DutyBand> bands;
        bool property, bank, deadline;
        std::vector<std::string> report, letter_tail, pay;
    };
    const DutyBand first{"Up to " + eur + "1,000,000", 0, 1e6, 1, 1e6, 10000};
    const DutyBand second{eur + "1,000,001 \xE2\x80\x93 " + eur + "1,500,000", 1e6, 1.5e6, 2, 2e5, 4000};
    const DutyBand third{"Over " + eur + "1,500,000", 1.5e6, std::nullopt, 6, 5e5, 30000};
    const DutyBand commercial{"Non-residential", 0, std::nullopt, 7.5, 3e5, 22500};
    const std::string firm = "Kilbride & Co";
    const Case cases[] = {
        {"three bands, a reference, a property, bank details and a deadline", "KP-1", {first, second, third}, true, true,
         true,
         {firm, "STAMP DUTY COMPUTATION REPORT", "Reference: KP-1", "Total duty: " + eur + "44000.00",
          "Taxable base: " + eur + "1700000.00", first.label + dash + "1.0% on " + eur + "1000000.00 = " + eur + "10000.00",
          second.label + dash + "2.0% on " + eur + "200000.00 = " + eur + "4000.00",
          third.label + dash + "6.0% on " + eur + "500000.00 = " + eur + "30000.00", "Property: 12 Oak Avenue"},
         {firm, "Ref: KP-1"},
         {"STAMP DUTY PAYMENT INSTRUCTIONS", "Amount due: " + eur + "44000.00", "IBAN: IE29AIBK93115212345678",
          "Reference: KP-1" + dash + "Stamp Duty", "Deadline: 2026-08-14"}},
        // No stored bank details: no IBAN, the default template under the reference.
        {"no bands, no property and no bank details", "KP-1", {}, false, false, false,
         {firm, "STAMP DUTY COMPUTATION REPORT", "Reference: KP-1", "Total duty: " + eur + "0.00",
          "Taxable base: " + eur + "0.00"},
         {firm, "Ref: KP-1"},
         {"STAMP DUTY PAYMENT INSTRUCTIONS", "Amount due: " + eur + "0.00", "Reference: KP-1" + dash + "Stamp Duty"}},
        {"no reference", std::nullopt, {second}, true, true, false,
         {firm, "STAMP DUTY COMPUTATION REPORT", "Total duty: " + eur + "4000.00", "Taxable base: " + eur + "200000.00",
          second.label + dash + "2.0% on " + eur + "200000.00 = " + eur + "4000.00", "Property: 12 Oak Avenue"},
         {"Yours faithfully,", firm},
         {"STAMP DUTY PAYMENT INSTRUCTIONS", "Amount due: " + eur + "4000.00", "IBAN: IE29AIBK93115212345678",
          "Reference: " + dash + "Stamp Duty"}},
        // A rate with a fraction keeps its one decimal as it stands.
        {"a non-residential band at 7.5%", "KP-1", {commercial}, false, false, false,
         {firm, "STAMP DUTY COMPUTATION REPORT", "Reference: KP-1", "Total duty: " + eur + "22500.00",
          "Taxable base: " + eur + "300000.00", commercial.label + dash + "7.5% on " + eur + "300000.00 = " + eur + "22500.00"},
         {firm, "Ref: KP-1"},
         {"STAMP DUTY PAYMENT INSTRUCTIONS", "Amount due: " + eur + "22500.00", "Reference: KP-1" + dash + "Stamp Duty"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StampDutyDetail d;
        if (c.property) d.properties = {{"a", "12 Oak Avenue", {}, {}, {}}};
        CalculationResult r;
        r.bands = c.bands;
        for (const auto& b : c.bands) {
            r.taxable_base += b.taxable_amount;
            r.total_duty += b.duty_amount;
        }
        if (c.deadline) r.filing_deadline = r.payment_deadline = "2026-08-14";
        const StampDutySettings bank = default_sd_settings();
        StampDutyDocumentContext ctx;
        ctx.firm_name = firm;
        ctx.payment_reference_template = bank.payment_reference_template;
        ctx.iban = c.bank ? "IE29AIBK93115212345678" : bank.iban;
        std::vector<bool> bold;
        EXPECT_EQ(docx_paragraphs(computation_report_docx(d, r, ctx, c.reference).value(), &bold), c.report);
        EXPECT_EQ(std::count(bold.begin(), bold.end(), true), 2);
        EXPECT_TRUE(bold[0] && bold[1]);
        const auto letter = docx_paragraphs(advice_letter_docx(d, r, ctx, c.reference).value());
        ASSERT_GE(letter.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(letter.end() - 2, letter.end()), c.letter_tail);
        const std::string total = c.report[c.reference ? 3 : 2].substr(std::string("Total duty: ").size());
        EXPECT_EQ(letter[4], "Based on the information provided, the estimated stamp duty payable is " + total + ".");
        bold.clear();
        EXPECT_EQ(docx_paragraphs(payment_instructions_docx(r, ctx, c.reference).value(), &bold), c.pay);
        EXPECT_EQ(std::count(bold.begin(), bold.end(), true), 1);
        EXPECT_TRUE(bold[0]);
    }
}

// The return's boxes: the first party of each exact role and the first
// property, or the box's own name when the document has none.
TEST(StampDutyPrefill, EachBoxTakesTheFirstExactMatchOrNamesWhatIsMissing) {
    using tb::stamp_duty::Party;
    using tb::stamp_duty::PropertyInfo;
    struct Case {
        std::vector<Party> parties;
        std::vector<PropertyInfo> properties;
        std::string transferee, transferor, address;
    };
    const Party buyer{"p1", "transferee", "Aoife Murphy", {}, {}, {}};
    const Party second_buyer{"p2", "transferee", "Ciar\xC3\xA1n Walsh", {}, {}, {}};
    const Party capital{"p3", "Transferee", "Se\xC3\xA1n Byrne", {}, {}, {}};
    const Party seller{"p4", "transferor", "", {}, {}, {}};
    const std::vector<Case> cases = {
        {{}, {}, "Transferee", "Transferor", "Property address"},
        {{capital}, {}, "Transferee", "Transferor", "Property address"},
        {{capital, seller, buyer, second_buyer},
         {{"a", "1 Main St", {}, {}, {}}, {"b", "2 Main St", {}, {}, {}}},
         "Aoife Murphy", "", "1 Main St"},
        {{seller}, {{"a", "", {}, {}, {}}}, "Transferee", "", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        tb::stamp_duty::StampDutyDetail d;
        d.parties = cases[i].parties;
        d.properties = cases[i].properties;
        const auto p = tb::stamp_duty::build_return_prefill(d, {}, std::nullopt);
        EXPECT_EQ(p.transferee, cases[i].transferee) << "case " << i;
        EXPECT_EQ(p.transferor, cases[i].transferor) << "case " << i;
        EXPECT_EQ(p.property_address, cases[i].address) << "case " << i;
        // No scenario, so no primary one: no relief is claimed.
        EXPECT_TRUE(p.reliefs_claimed.empty()) << "case " << i;
    }
}

// The return's last three boxes read back from the page: each box's label
// always stands, and what is drawn inside it is the value, nothing where the
// value is absent, "None" for no relief and the reliefs joined with ", ".
// The prefill's relief list keeps a relief claimed twice, and the workbook
// lists only the scenarios with a result, by the scenarios' own values.
TEST(StampDutyExportLists, ReliefLabelsKeepRepeatsAndOnlyCalculatedScenariosAreListed) {
    using tb::stamp_duty::ReliefCode;
    EXPECT_EQ(tb::stamp_duty::relief_labels({ReliefCode::partition, ReliefCode::partition}),
              (std::vector<std::string>{"Partition relief", "Partition relief"}));
    EXPECT_TRUE(tb::stamp_duty::relief_labels({}).empty());

    std::vector<tb::stamp_duty::Scenario> scenarios(3);
    for (std::size_t i = 0; i < scenarios.size(); ++i) scenarios[i].name = "Option " + std::to_string(i + 1);
    EXPECT_TRUE(tb::stamp_duty::scenarios_with_results(scenarios).empty());
    scenarios[1].result = tb::stamp_duty::CalculationResult{};
    const auto listed = tb::stamp_duty::scenarios_with_results(scenarios);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, &scenarios[1].name);
    EXPECT_EQ(listed[0].result, &*scenarios[1].result);
}

TEST(StampDutyPrefill, EachBoxHoldsItsValueOrStandsEmpty) {
    constexpr double kPt = 72 / 25.4;
    struct Box {
        double x, y, width;  // mm, the box's top-left corner
    };
    const Box instrument{20, 130, 85}, reference{110, 130, 80}, reliefs{20, 150, 170};
    struct Case {
        const char* what;
        std::optional<std::string> instrument_date, matter_reference;
        std::vector<std::string> reliefs_claimed;
        std::string in_instrument, in_reference, in_reliefs;  // the words inside each box
    };
    const Case cases[] = {
        {"nothing given", std::nullopt, std::nullopt, {}, "", "", "None"},
        {"every value", "2026-07-01", "KP-1", {"Partition relief", "Charitable exemption"}, "2026-07-01", "KP-1",
         "Partition relief, Charitable exemption"},
        {"one relief", "", "KP-1", {"Partition relief"}, "", "KP-1", "Partition relief"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tb::stamp_duty::ReturnPrefill p;
        p.transferee = "Aoife Murphy";
        p.transferor = "Transferor";
        p.property_address = "Property address";
        p.instrument_date = c.instrument_date;
        p.reference = c.matter_reference;
        p.reliefs_claimed = c.reliefs_claimed;
        auto pdf = tb::stamp_duty::sd_return_prefill_pdf(p, {});
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        const std::string text = pdf_text(pdf.value());
        for (const char* label : {"6. Instrument date", "7. Reference", "8. Reliefs claimed"})
            EXPECT_NE(text.find(label), std::string::npos) << label;
        auto words = placed_words(pdf.value());
        if (!words) GTEST_SKIP() << "pdftotext is not installed";
        auto inside = [&](const Box& b) {
            std::string out;
            for (const auto& w : *words)
                if (w.x >= b.x * kPt && w.x_max <= (b.x + b.width) * kPt && w.y >= b.y * kPt && w.y_max <= (b.y + 10) * kPt)
                    out += (out.empty() ? "" : " ") + w.text;
            return out;
        };
        EXPECT_EQ(inside(instrument), c.in_instrument);
        EXPECT_EQ(inside(reference), c.in_reference);
        EXPECT_EQ(inside(reliefs), c.in_reliefs);
    }
}

// The package folder: the first forty characters of the title, any script's
// letters and digits kept and everything else "_", then the matter's id.
TEST(StampDutyPackageFolder, TheTitleKeepsFortyCharactersOfAnyScript) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Smith & Co / 12 Main St.", "stamp-duty_Smith___Co___12_Main_St__m1"},
        {"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82 \xCE\x91\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xAC\xCF\x82 3",
         "stamp-duty_\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82_\xCE\x91\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xAC\xCF\x82_3_m1"},
        {"\xC3\x93 S\xC3\xBAilleabh\xC3\xA1in \xE2\x80\x94 Tr\xC3\xA1 L\xC3\xAD",
         "stamp-duty_\xC3\x93_S\xC3\xBAilleabh\xC3\xA1in___Tr\xC3\xA1_L\xC3\xAD_m1"},
        {std::string(40, 'a') + "bcdefghijk", "stamp-duty_" + std::string(40, 'a') + "_m1"},
    };
    TempDir data;
    for (const auto& [title, folder] : cases) {
        auto made = tb::stamp_duty::sd_export_folder(data.path(), "", "m1", title);
        ASSERT_TRUE(made.ok()) << made.error().message();
        EXPECT_EQ(made.value(), data.path() / "exports" / folder) << title;
        EXPECT_TRUE(fs::is_directory(made.value())) << title;
    }
    // A folder of the firm's own is used as given.
    auto own = tb::stamp_duty::sd_export_folder(data.path(), (data.path() / "firm").string(), "m1", "T");
    ASSERT_TRUE(own.ok()) << own.error().message();
    EXPECT_EQ(own.value(), data.path() / "firm" / "stamp-duty_T_m1");
    // A folder that cannot be made (a file stands where it would go) is an IO
    // error naming the path, and nothing is made in its place.
    const fs::path blocker = data.path() / "taken";
    std::ofstream(blocker) << "x";
    auto refused = tb::stamp_duty::sd_export_folder(data.path(), blocker.string(), "m1", "T");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind(), tb::AppError::Kind::Io);
    EXPECT_EQ(refused.error().message().rfind("IO error: " + (blocker / "stamp-duty_T_m1").string() + ": ", 0), 0u)
        << refused.error().message();
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

TEST_F(StampDutyExport, AFileNeverCalculatedExportsTheDutyItsScreenShows) {
    // The workspace shows the duty calculated live; a file whose document was
    // stored without results (a fresh one, or the hub's facts filled in on
    // opening) exports that figure rather than refusing.
    const std::string id = make_matter();
    json d = get_detail(id);
    d["scenarios"][0]["input"]["consideration"] = 485000;
    save_detail(d);
    json stored_doc = stored(id);
    stored_doc["scenarios"][0]["result"] = nullptr;
    exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", stored_doc.dump(), id);
    auto zip = unzip(read_file(export_zip(id)["path"].get<std::string>()));
    expect_contains(pdf_text(entry(zip, "Computation_Report.pdf")), {"Total stamp duty: €4850.00"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports"), 1);

    // A fresh file with nothing typed exports its (nil) duty too.
    EXPECT_EQ(export_zip(make_matter("Second matter"))["files"], json(kFiles));
}

// The package's documents and its ZIP are made with the writer free: held
// once it is written, a save is answered; the log row and the filing follow.
TEST_F(StampDutyExport, ThePackageIsMadeWithTheWriterFree) {
    const std::string id = sample_matter();
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "sd_export_zip", {{"matterId", id}}, id);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(json::parse(made.json)["files"], json(kFiles));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports"), 1);
}

TEST_F(StampDutyExport, WithoutAPrimaryScenarioNothingIsWritten) {
    const std::string id = make_matter();
    json stored_doc = get_detail(id);
    save_detail(stored_doc);
    stored_doc = stored(id);
    for (auto& s : stored_doc["scenarios"]) s["is_primary"] = false;
    exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", stored_doc.dump(), id);
    EXPECT_EQ(fail("sd_export_zip", {{"matterId", id}}), "Validation error: No primary calculation result");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports"), 0);
}

TEST_F(StampDutyExport, ThePackageHoldsItsEntriesInOrderWithAnExactManifest) {
    const std::string id = sample_matter();
    json r = export_zip(id);
    EXPECT_EQ(r["files"], json(kFiles));
    const fs::path path = r["path"].get<std::string>();
    // Named by the matter's reference and title, never its id.
    EXPECT_EQ(path.filename(), "KP_2026_014_Smith_Co_12_Main_St_stamp_duty_package.zip");
    EXPECT_EQ(path.parent_path().filename(), "stamp-duty_Smith___Co___12_Main_St__" + id);
    auto zip = unzip(read_file(path));
    std::vector<std::string> names;
    for (auto& e : zip) names.push_back(e.name);
    EXPECT_EQ(names, kFiles);
    const std::string manifest = entry(zip, "manifest.json");
    std::string expected = "{\"files\":[";
    for (std::size_t i = 0; i + 1 < kFiles.size(); ++i) expected += (i ? ",\"" : "\"") + kFiles[i] + "\"";
    expected += "],\"matter_id\":\"" + id + "\",\"rules_version\":\"" + rules_version() + "\"}";
    EXPECT_EQ(manifest, expected);

    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports WHERE matter_id = '" + id + "' AND export_type = 'zip'"), 1);
    EXPECT_EQ(text("SELECT manifest_json FROM sd_exports WHERE matter_id = '" + id + "'"), manifest);
    EXPECT_EQ(text("SELECT file_path FROM sd_exports WHERE matter_id = '" + id + "'"), path.string());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 1);

    // Again: the same file replaced, a second log row.
    EXPECT_EQ(export_zip(id)["path"], r["path"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports WHERE matter_id = '" + id + "'"), 2);
    std::size_t packages = 0;
    for (auto& f : fs::directory_iterator(path.parent_path())) packages += f.path().extension() == ".zip";
    EXPECT_EQ(packages, 1u);
}

TEST_F(StampDutyExport, ThePdfsCarryTheirHeadingsAndFigures) {
    const std::string id = sample_matter();
    auto zip = unzip(read_file(export_zip(id)["path"].get<std::string>()));

    const std::string report = entry(zip, "Computation_Report.pdf");
    EXPECT_EQ(pdf_title(report), "Stamp Duty Computation");
    expect_contains(pdf_text(report),
                    {"Ó Súilleabháin & Co <Solicitors>", "1 Merrion Square", "STAMP DUTY COMPUTATION REPORT",
                     "Matter reference: KP-2026-014", "INDICATIVE CALCULATION ONLY — NOT LEGAL OR TAX ADVICE.",
                     "Rules version: " + rules_version(), "Taxable base: €485000.00\n", "Total stamp duty: €4850.00",
                     "Effective rate: 1.00%", "Band breakdown", "Band Rate Amount Duty",
                     "Up to €1,000,000 1.0% €485000.00 €4850.00", "Warnings",
                     "These figures are a working estimate only.", "Property: 12 Oak Avenue, Ranelagh, Dublin 6"});
    // The papers close with their own notice: no export line under it.
    EXPECT_EQ(pdf_text(report).find("Exported from"), std::string::npos);

    const std::string letter = entry(zip, "Advice_Letter.pdf");
    EXPECT_EQ(pdf_title(letter), "Stamp Duty Advice");
    expect_contains(pdf_text(letter), {"Dear Aoife Murphy,", "Re: Stamp duty on your property purchase",
                                       "the estimated stamp duty payable is €4850.00.",
                                       "must be filed and paid by 2026-08-14 (44 days from execution).",
                                       "Yours faithfully,", "Ref: KP-2026-014"});

    const std::string pay = entry(zip, "Payment_Instructions.pdf");
    EXPECT_EQ(pdf_title(pay), "Payment Instructions");
    expect_contains(pdf_text(pay), {"STAMP DUTY PAYMENT INSTRUCTIONS", "Amount due: €4850.00", "Bank: Bank of Ireland",
                                    "Account name: Client Account", "IBAN: IE29AIBK93115212345678", "BIC: AIBKIE2D",
                                    "Payment reference: KP-2026-014 — Stamp Duty", "Payment deadline: 2026-08-14",
                                    "Revenue Online Service (ROS)"});

    const std::string prefill = entry(zip, "ROS_Return_Prefill.pdf");
    EXPECT_EQ(pdf_title(prefill), "ROS Stamp Duty Return Prefill");
    EXPECT_EQ(pdf_page_texts(prefill).size(), 1u);
    expect_contains(pdf_text(prefill), {"STAMP DUTY RETURN — DRAFT PREFILL", "DRAFT — FOR REVIEW ONLY — FILE VIA ROS",
                                        "1. Transferee", "Aoife Murphy", "2. Transferor", "Transferor",
                                        "3. Property address", "12 Oak Avenue", "4. Consideration (€)", "485000.00",
                                        "5. Stamp duty (€)", "4850.00", "6. Instrument date", "2026-07-01",
                                        "7. Reference", "KP-2026-014", "8. Reliefs claimed", "None"});

    // The flowing reports are set in Times (its serif twin), the positioned
    // prefill in Helvetica (its sans twin).
    for (const auto& [pdf, family] : std::vector<std::pair<std::string, std::string>>{
             {report, "LiberationSerif"}, {letter, "LiberationSerif"}, {pay, "LiberationSerif"},
             {prefill, "LiberationSans"}}) {
        ASSERT_FALSE(pdf_fonts(pdf).empty());
        for (const auto& font : pdf_fonts(pdf)) EXPECT_NE(font.find(family), std::string::npos) << font;
    }
}

// Where the papers print: the reports flow between 14 mm margins, and the
// prefill's lines and field values start where its page puts them (a
// position in millimetres from the top left is the line's baseline).
TEST_F(StampDutyExport, ThePapersPrintWhereTheirPagesPlaceThem) {
    auto zip = unzip(read_file(export_zip(sample_matter())["path"].get<std::string>()));
    constexpr double kPt = 72 / 25.4;
    for (const char* name : {"Computation_Report.pdf", "Advice_Letter.pdf", "Payment_Instructions.pdf"}) {
        auto words = placed_words(entry(zip, name));
        if (!words) GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_FALSE(words->empty()) << name;
        double left = 1e9, right = 0, top = 1e9;
        for (const auto& w : *words) {
            left = std::min(left, w.x);
            right = std::max(right, w.x_max);
            top = std::min(top, w.y);
        }
        EXPECT_NEAR(left, 14 * kPt, 0.5) << name;
        EXPECT_LE(right, (210 - 14) * kPt) << name;
        EXPECT_GE(top, 14 * kPt - 0.5) << name;
        EXPECT_LT(top, 14 * kPt + 6) << name;
    }

    const std::string prefill = entry(zip, "ROS_Return_Prefill.pdf");
    auto words = placed_words(prefill);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    struct Placed {
        std::string word;
        double x_mm, baseline_mm;
    };
    // The three lines above the boxes; a field's label 4 mm above its box,
    // its value 2 mm in and 5 mm down.
    const std::vector<Placed> cases{{"STAMP", 20, 20},     {"DRAFT", 20, 28},       {"\xC3\x93", 20, 36},
                                    {"1.", 20, 46},        {"Aoife", 22, 55},       {"2.", 20, 66},
                                    {"Transferor", 22, 75}, {"3.", 20, 86},         {"12", 22, 95},
                                    {"4.", 20, 106},       {"485000.00", 22, 115},  {"5.", 110, 106},
                                    {"4850.00", 112, 115}, {"6.", 20, 126},         {"2026-07-01", 22, 135},
                                    {"7.", 110, 126},      {"KP-2026-014", 112, 135}, {"8.", 20, 146},
                                    {"None", 22, 155}};
    for (const auto& c : cases) {
        // The word where it should start ("DRAFT" is in the title too).
        auto at = std::find_if(words->begin(), words->end(),
                               [&](const auto& w) { return w.text == c.word && std::abs(w.x - c.x_mm * kPt) < 0.5; });
        ASSERT_NE(at, words->end()) << c.word << " not at " << c.x_mm << " mm from the left";
        // A word's box runs from the face's ascent to its descent (0.905 and
        // 0.212 of the size in Liberation Sans): the baseline is 0.905/1.117 down.
        EXPECT_NEAR(at->y + at->height() * 0.905 / 1.117, c.baseline_mm * kPt, 0.3) << c.word;
    }
}

TEST_F(StampDutyExport, TheWordFilesAreThreePlainParts) {
    const std::string id = sample_matter();
    // Two reliefs, a gift and no reference: what the Word files and the prefill then say.
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", id);
    json d = get_detail(id);
    d["scenarios"][0]["input"]["reliefs"] = {"partition", "charitable"};
    save_detail(d);
    auto zip = unzip(read_file(export_zip(id)["path"].get<std::string>()));

    std::vector<bool> bold;
    EXPECT_EQ(docx_paragraphs(entry(zip, "Computation_Report.docx"), &bold),
              (std::vector<std::string>{"Ó Súilleabháin & Co <Solicitors>", "STAMP DUTY COMPUTATION REPORT",
                                        "Total duty: €0.00", "Taxable base: €485000.00",
                                        "Up to €1,000,000 — 1.0% on €485000.00 = €4850.00",
                                        "Partition relief — full exemption — saved €4850.00",
                                        "Property: 12 Oak Avenue, Ranelagh, Dublin 6"}));
    EXPECT_EQ(bold, (std::vector<bool>{true, true, false, false, false, false, false}));
    EXPECT_NE(entry(unzip(entry(zip, "Computation_Report.docx")), "word/document.xml")
                  .find("Ó Súilleabháin &amp; Co &lt;Solicitors&gt;"),
              std::string::npos);
    EXPECT_EQ(docx_paragraphs(entry(zip, "Advice_Letter.docx")),
              (std::vector<std::string>{"Ó Súilleabháin & Co <Solicitors>", "", "Dear Aoife Murphy,",
                                        "Re: Stamp duty on your property purchase",
                                        "Based on the information provided, the estimated stamp duty payable is €0.00.",
                                        "Please review the enclosed computation and contact us with any queries.",
                                        "INDICATIVE ONLY — NOT LEGAL OR TAX ADVICE.", "Yours faithfully,",
                                        "Ó Súilleabháin & Co <Solicitors>"}));
    EXPECT_EQ(docx_paragraphs(entry(zip, "Payment_Instructions.docx")),
              (std::vector<std::string>{"STAMP DUTY PAYMENT INSTRUCTIONS", "Amount due: €0.00",
                                        // The matter has no reference: the placeholder
                                        // goes and the rest of the template stays.
                                        "IBAN: IE29AIBK93115212345678", "Reference:  — Stamp Duty",
                                        "Deadline: 2026-08-14"}));
    expect_contains(pdf_text(entry(zip, "ROS_Return_Prefill.pdf")),
                    {"Partition relief, Charitable exemption"});

    // A base other than the price says what it is: a new home without its VAT.
    d = get_detail(id);
    d["scenarios"][0]["input"]["reliefs"] = json::array();
    d["scenarios"][0]["input"]["new_home"] = true;
    save_detail(d);
    zip = unzip(read_file(export_zip(id)["path"].get<std::string>()));
    EXPECT_EQ(docx_paragraphs(entry(zip, "Computation_Report.docx"))[3],
              "Taxable base: \xE2\x82\xAC" "427312.00 (Consideration excluding VAT at 13.5% (new home))");
}

// The computation report says what each relief did, citing it by section as
// the return prefill does: a young trained farmer's relief held to the State
// aid left (EUR 2m of farmland at 7.5 % is 150,000; 100,000 less 30,000 of
// earlier aid leaves 70,000 of relief, so 80,000 is charged).
TEST_F(StampDutyExport, TheReportAndPrefillCiteTheReliefBySection) {
    const std::string id = sample_matter("Farm");
    json d = get_detail(id);
    d["scenarios"][0]["input"] =
        input_with({{"property_class", "agricultural_land"},
                    {"consideration", 2000000},
                    {"reliefs", {"young_trained_farmer"}},
                    {"relief_answers", {{"under_35", true},
                                        {"has_agricultural_qualification", true},
                                        {"submitted_teagasc_plan", true},
                                        {"farms_half_working_time_five_years", true},
                                        {"keeps_land_five_years", true},
                                        {"young_farmer_aid_received", 30000}}}});
    save_detail(d);
    auto zip = unzip(read_file(export_zip(id)["path"].get<std::string>()));
    const std::string line =
        "Young trained farmer relief (s. 81AA) — limited to €70000.00, the aid left of the €100000.00 State aid "
        "limit after €30000.00 already received; the rest of the duty is charged — saved €70000.00";
    // A long line wraps onto the next baseline.
    std::string report = pdf_text(entry(zip, "Computation_Report.pdf"));
    std::replace(report.begin(), report.end(), '\n', ' ');
    expect_contains(report, {"Total stamp duty: €80000.00", "Reliefs " + line, "Rules version: " + rules_version()});
    const auto paragraphs = docx_paragraphs(entry(zip, "Computation_Report.docx"));
    EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), line), paragraphs.end());
    expect_contains(pdf_text(entry(zip, "ROS_Return_Prefill.pdf")), {"Young trained farmer relief (s. 81AA)", "80000.00"});
}

TEST_F(StampDutyExport, TheWorkbookListsEveryScenarioCalculatedAfresh) {
    const std::string id = sample_matter("Workbook");
    json d = get_detail(id);
    d["scenarios"].push_back({{"id", "s2"}, {"name", "Scenario 2"}, {"is_primary", false},
                              {"input", input_with({{"consideration", 2000000}})}});
    d["scenarios"].push_back({{"id", "s3"}, {"name", "Scenario 3"}, {"is_primary", false},
                              {"input", input_with({{"property_class", "non_residential"}, {"consideration", 100000}})}});
    save_detail(d);
    json doc = stored(id);
    doc["scenarios"][1]["result"] = nullptr;
    exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", doc.dump(), id);

    const std::string book =
        entry(unzip(read_file(export_zip(id)["path"].get<std::string>())), "Calculation_Breakdown.xlsx");
    EXPECT_EQ(tbtest::sheet_names(book), (std::vector<std::string>{"Summary", "Bands"}));

    auto summary = tbtest::cells_by_reference(book, 1);
    EXPECT_EQ(summary["A1"], "Stamp Duty Calculation Summary");
    EXPECT_EQ(summary["A2"], "Rules version");
    EXPECT_EQ(summary["B2"], rules_version());
    EXPECT_EQ(summary["B3"], "12 Oak Avenue, Ranelagh, Dublin 6");
    EXPECT_EQ(summary["D5"], "Effective rate %");
    EXPECT_EQ(summary["A6"], "Primary purchase");
    EXPECT_EQ(summary["B6"], "485000");
    EXPECT_EQ(summary["C6"], "4850");
    EXPECT_EQ(summary["A7"], "Scenario 2");  // stored without a result, calculated for the export
    EXPECT_EQ(summary["C7"], "50000");
    EXPECT_EQ(summary["A8"], "Scenario 3");
    EXPECT_EQ(summary["C8"], "7500");
    EXPECT_EQ(summary.count("A9"), 0u);
    auto bands = tbtest::cells_by_reference(book, 2);
    EXPECT_EQ(bands["E1"], "Duty");
    EXPECT_EQ(bands["A2"], "Primary purchase");
    EXPECT_EQ(bands["B2"], "Up to €1,000,000");
    EXPECT_EQ(bands["C2"], "1");
    EXPECT_EQ(bands["A3"], "Scenario 2");
    EXPECT_EQ(bands["A6"], "Scenario 3");
    EXPECT_EQ(bands["B6"], "Non-residential / commercial");
    EXPECT_EQ(bands["C6"], "7.5");
    EXPECT_EQ(bands.count("A7"), 0u);
}

// A scenario the rates held do not reach has no result: it is on neither
// sheet (farmland before 7 December 2011, between two homes that are), and a
// primary one (a home before 8 December 2010) refuses the export before
// anything is written.
TEST_F(StampDutyExport, AScenarioBeyondTheRatesHeldIsLeftOutAndAPrimaryOneRefused) {
    const std::string id = sample_matter("Early deed");
    json d = get_detail(id);
    d["meta"]["execution_date"] = "2011-01-01";
    d["scenarios"].push_back({{"id", "s2"}, {"name", "Land"}, {"is_primary", false},
                              {"input", input_with({{"property_class", "agricultural_land"}, {"consideration", 300000}})}});
    d["scenarios"].push_back({{"id", "s3"}, {"name", "Dearer"}, {"is_primary", false},
                              {"input", input_with({{"consideration", 600000}})}});
    save_detail(d);
    const std::string book =
        entry(unzip(read_file(export_zip(id)["path"].get<std::string>())), "Calculation_Breakdown.xlsx");
    auto summary = tbtest::cells_by_reference(book, 1);
    EXPECT_EQ(summary["A6"], "Primary purchase");
    EXPECT_EQ(summary["A7"], "Dearer");
    EXPECT_EQ(summary["C7"], "6000");
    EXPECT_EQ(summary.count("A8"), 0u);
    auto bands = tbtest::cells_by_reference(book, 2);
    EXPECT_EQ(bands["A2"], "Primary purchase");
    EXPECT_EQ(bands["A3"], "Dearer");
    EXPECT_EQ(bands.count("A4"), 0u);

    d = get_detail(id);
    d["meta"]["execution_date"] = "2010-12-07";
    save_detail(d);
    const int filed = count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'");
    EXPECT_EQ(fail("sd_export_zip", {{"matterId", id}}), "Validation error: No primary calculation result");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports WHERE matter_id = '" + id + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'"), filed);
}

// With no calculated scenario the summary keeps its title, the property and
// its header row, and the band sheet only its header row.
TEST(StampDutyWorkbook, WithNoCalculatedScenarioOnlyTheTitlesAndHeadersStand) {
    tb::stamp_duty::StampDutyDetail d;
    d.properties = {{"a", "12 Oak Avenue", {}, {}, {}}};
    auto xlsx = tb::stamp_duty::calculation_breakdown_xlsx(d, {});
    ASSERT_TRUE(xlsx.ok()) << xlsx.error().message();
    const std::string& book = xlsx.value();
    EXPECT_EQ(tbtest::cells_by_reference(book, 1),
              (std::map<std::string, std::string>{{"A1", "Stamp Duty Calculation Summary"},
                                                  {"A3", "Property"},
                                                  {"B3", "12 Oak Avenue"},
                                                  {"A5", "Scenario"},
                                                  {"B5", "Taxable base"},
                                                  {"C5", "Total duty"},
                                                  {"D5", "Effective rate %"}}));
    EXPECT_EQ(tbtest::cells_by_reference(book, 2),
              (std::map<std::string, std::string>{
                  {"A1", "Scenario"}, {"B1", "Band"}, {"C1", "Rate %"}, {"D1", "Taxable"}, {"E1", "Duty"}}));
}

TEST_F(StampDutyExport, AFailedFilingLeavesTheExportStanding) {
    const std::string id = sample_matter("Filing");
    exec("CREATE TRIGGER refuse_files BEFORE INSERT ON matter_files BEGIN SELECT RAISE(ABORT, 'no filing'); END");
    json r = export_zip(id);
    EXPECT_TRUE(fs::exists(r["path"].get<std::string>()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports WHERE matter_id = '" + id + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'"), 0);
}


// The details every paper prints come each from its own record: the firm's
// section of the settings, the branding, the stamp duty bank details and the
// export folder the settings give. A record that cannot be read is answered
// as its reader gives it, and the export then writes nothing.
TEST_F(StampDutyExport, TheDocumentsTakeEachDetailFromItsOwnRecordOrAnswerTheFailedRead) {
    const std::string id = sample_matter();
    const TempDir elsewhere;
    const fs::path folder = elsewhere.path() / "firm exports";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.address_line2', '', '$.firm.city', 'Dublin 2', "
         "'$.firm.county', 'Dublin', '$.firm.eircode', 'D02 X285', '$.firm.phone', '01 555 0100', '$.firm.email', "
         "'office@example.ie', '$.export.folder_path', ?1) WHERE id = 'default'",
         folder.string());
    exec("UPDATE branding SET logo_path = '/logos/firm.png', primary_color = '#0b6e4f' WHERE id = 'default'");
    auto gather = [&] {
        auto db = state_->lock_db();
        EXPECT_TRUE(db.ok());
        return tb::stamp_duty::load_sd_document_context(db.value().conn(), state_->data_dir());
    };
    auto ctx = gather();
    ASSERT_TRUE(ctx.ok()) << ctx.error().message();
    const auto& c = ctx.value();
    EXPECT_EQ((std::vector<std::string>{c.firm_name, c.address_line1, c.city, c.county, c.eircode, c.phone, c.email}),
              (std::vector<std::string>{"Ó Súilleabháin & Co <Solicitors>", "1 Merrion Square", "Dublin 2", "Dublin",
                                        "D02 X285", "01 555 0100", "office@example.ie"}));
    EXPECT_FALSE(c.address_line2.has_value());
    EXPECT_EQ(c.logo_path, "/logos/firm.png");
    EXPECT_EQ(c.primary_color, "#0b6e4f");
    EXPECT_EQ((std::vector<std::string>{c.bank_name, c.account_name, c.iban, c.bic, c.payment_reference_template}),
              (std::vector<std::string>{"Bank of Ireland", "Client Account", "IE29AIBK93115212345678", "AIBKIE2D",
                                        "{{matter_reference}} \xE2\x80\x94 Stamp Duty"}));
    std::string updated;
    tb::json::write_date_time(updated, c.bank_details_updated_at);
    EXPECT_EQ(updated, ok("sd_get_settings")["updated_at"]);
    EXPECT_EQ(fs::path(c.export_folder), folder);

    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.address_line2', 'Ballsbridge') WHERE id = 'default'");
    EXPECT_EQ(gather().value().address_line2, std::optional<std::string>("Ballsbridge"));

    // Each failed read as its reader answers it: the branding's, then the
    // settings' while the branding is still missing, as they are read first.
    struct Case {
        const char* what;
        const char* breaking;
    };
    const Case cases[] = {
        {"no branding row", "DELETE FROM branding WHERE id = 'default'"},
        {"settings that do not read", "UPDATE settings SET data_json = '{\"firm\":7}' WHERE id = 'default'"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        exec(k.breaking);
        std::string expected;
        {
            auto db = state_->lock_db();
            ASSERT_TRUE(db.ok());
            auto settings = tb::repo::read_settings(db.value().conn());
            auto branding = tb::repo::read_branding(db.value().conn());
            expected = !settings.ok() ? settings.error().message() : branding.error().message();
        }
        auto failed = gather();
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().message(), expected);
        EXPECT_EQ(fail("sd_export_zip", {{"matterId", id}}), expected);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sd_exports"), 0);
    }
}

}  // namespace
}  // namespace tbtest
