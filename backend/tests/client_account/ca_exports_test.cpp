// The preview, the documents and the package: pages and templates against
// tables of cases, exports through the dispatcher read back (qpdf for PDFs,
// the ZIP reader for Word, workbooks and the package).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "base/iso_date.hpp"
#include "base/euro_text.hpp"
#include "client_account/ca_fixture.hpp"
#include "modules/client_account/db/seeds.hpp"
#include "modules/client_account/docgen/documents.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/export_steps.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/docgen/document_day.hpp"
#include "support/fonts_at_hand.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "support/xlsx_cells.hpp"

namespace tbtest {
namespace {

using namespace tb::client_account;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Transaction row(std::int64_t cents, std::string date, std::string description,
                TransactionDirection dir = TransactionDirection::credit) {
    Transaction t;
    t.amount_cents = cents;
    t.transaction_date = std::move(date);
    t.description = std::move(description);
    t.direction = dir;
    return t;
}

TEST(CaDocumentText, PreviewPage) {
    struct Case {
        std::string name;
        CaExportContext in;
        std::vector<std::string> present, absent;
    };
    CaExportContext base;
    base.firm_name = "Smith's & Co";
    base.matter_title = "Byrne <Walsh>";
    base.primary_color = "#1b5e20";
    CaExportContext negative = base;
    negative.detail.transactions = {row(-250, "2025-01-02", "Odd")};
    negative.detail.balance_cents = -250;
    CaExportContext referenced = base;
    referenced.matter_reference = "A<1>";
    CaExportContext worded = base;
    worded.letterhead_footer = "Byrne & Co, Main St";
    worded.detail.transactions = {row(12300, "2025-01-03", "Fee"), row(500, "2025-01-04", "Expected"),
                                  row(700, "2025-01-05", "Bounced")};
    worded.detail.transactions[0].transaction_type = TransactionType::fee_draw;
    worded.detail.transactions[0].category = TransactionCategory::professional_fee;
    worded.detail.transactions[0].direction = TransactionDirection::debit;
    worded.detail.transactions[1].source_type = SourceType::suggested;
    worded.detail.transactions[2].status = TransactionStatus::void_;
    CaExportContext hostile = base;
    hostile.primary_color = "red; } body { display: none";
    Case cases[] = {
        {"empty", base,
         {"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Client Account Preview</title>\n<style>\n",
          ".balance.green { color: #1b5e20; }\n.footer {", "Balance: \xE2\x82\xAC" "0.00", "<h1>Smith's &amp; Co</h1>", "Byrne &lt;Walsh&gt;", "<tbody></tbody>",
          "h1 { color: #1b5e20; }", " | Catalog 2026.1 | </p>\n</body></html>",
          "</table>\n<p class=\"footer\">"},
         {"Reference:", "<h3>"}},
        {"negative", negative, {" class=\"negative\"", "Balance: \xE2\x82\xAC-2.50", "<td>2025-01-02</td>"},
         {"\xE2\x88\x92", "02/01/2025"}},
        {"reference", referenced, {"<p><strong>Reference:</strong> A&lt;1&gt;</p>"}, {"A<1>"}},
        {"stored names", worded,
         {"<td>2025-01-03</td><td>fee_draw</td><td>professional_fee</td><td>debit</td><td>\xE2\x82\xAC" "123.00</td>",
          "<td>receipt</td><td>client_money</td><td>credit</td>",
          "<td>Expected (suggested, not yet accepted)</td>", "<td>Bounced (void)</td>",
          "<h3>Suggested entries (not yet accepted; not in the ledger or its balance)</h3>",
          "Catalog 2026.1 | Byrne &amp; Co, Main St</p>"},
         {"Fee draw", "Client money", "Professional fee", ">Credit<"}},
        {"colour", hostile, {"h1 { color: #1e3a5f; }"}, {"display: none"}},
    };
    for (const auto& k : cases) {
        const CaPreview p = render_ca_preview(k.in);
        for (const auto& s : k.present) EXPECT_TRUE(has(p.html, s)) << k.name << ": " << s;
        for (const auto& s : k.absent) EXPECT_FALSE(has(p.html, s)) << k.name << ": " << s;
    }
    EXPECT_EQ(render_ca_preview(base).stats.matter_count, 1);
    EXPECT_EQ(render_ca_preview(negative).stats.negative_balance_count, 1);
    // Without a reference its line stays, empty, between the title and the balance.
    EXPECT_TRUE(has(render_ca_preview(base).html, "</h2>\n\n<p class=\"balance green\">")) << render_ca_preview(base).html;
    // The flags counted are the open ones, and of those the red; a flag
    // dealt with counts for neither, whatever its severity.
    CaExportContext flagged = base;
    for (auto [severity, status] : {std::pair{FlagSeverity::red, "open"}, {FlagSeverity::amber, "open"},
                                    {FlagSeverity::info, "open"}, {FlagSeverity::red, "resolved"}}) {
        ComplianceFlag f;
        f.severity = severity;
        f.status = status;
        flagged.detail.compliance_flags.push_back(f);
    }
    const CaPreview counted = render_ca_preview(flagged);
    EXPECT_EQ(counted.stats.open_flags, 3);
    EXPECT_EQ(counted.stats.red_flags, 1);
    EXPECT_EQ(counted.stats.unallocated_cents, 0);
    EXPECT_EQ(counted.stats.open_reconciliations, 0);
    EXPECT_EQ(ca_ledger_line(row(25000, "2025-04-05", "Deposit Kelly")),
              "2025-04-05 | receipt | client_money | credit | \xE2\x82\xAC" "250.00 | Deposit Kelly");
    // The screens' form, with separators and the minus sign, and the plain
    // form of the account's documents.
    struct Money {
        std::int64_t cents;
        std::string screen, document;
    } money[] = {{0, "\xE2\x82\xAC" "0.00", "\xE2\x82\xAC" "0.00"},
                 {-5, "\xE2\x88\x92\xE2\x82\xAC" "0.05", "\xE2\x82\xAC" "-0.05"},
                 {-1250, "\xE2\x88\x92\xE2\x82\xAC" "12.50", "\xE2\x82\xAC" "-12.50"},
                 {123456, "\xE2\x82\xAC" "1,234.56", "\xE2\x82\xAC" "1234.56"},
                 {48500000, "\xE2\x82\xAC" "485,000.00", "\xE2\x82\xAC" "485000.00"},
                 {std::numeric_limits<std::int64_t>::min(), "\xE2\x88\x92\xE2\x82\xAC" "92,233,720,368,547,758.08", "\xE2\x82\xAC" "-92233720368547758.08"}};
    for (const auto& m : money) {
        EXPECT_EQ(tb::money::euro_cents(m.cents), m.screen);
        EXPECT_EQ(tb::money::euro_cents_plain(m.cents), m.document);
    }
}

TEST(CaDocumentText, TemplatesFillInOnePass) {
    CaExportContext in;
    in.matter_title = "Sale of {{client_name}}";
    in.client_name = "Aoife {{matter_title}}";
    in.matter_reference = "R-1";
    in.today = "2026-12-18";
    in.settings.disclaimer_text = "Check it.";
    Transaction voided = row(99900, "2026-01-03", "Bounced");
    voided.status = TransactionStatus::void_;
    in.detail.transactions = {row(50000, "2026-01-02", "Deposit"), voided,
                              row(2000, "2026-01-04", "Search", TransactionDirection::debit)};
    in.detail.balance_cents = 48000;
    in.stats.accounts.total_funds_cents = 700000;
    in.stats.accounts.matter_count = 4;
    struct Case {
        std::string tmpl;
        bool trust;
        std::string out;
    } cases[] = {
        {"{{matter_title}} / {{client_name}}", false, "Sale of {{client_name}} / Aoife {{matter_title}}"},
        {"{{ client_name }} {CLIENT_NAME} {{Client_Name}} {{nope}}", false,
         "{{ client_name }} {CLIENT_NAME} {{Client_Name}} {{nope}}"},
        {"{{balance}} {{balance}}", false, "\xE2\x82\xAC" "480.00 \xE2\x82\xAC" "480.00"},
        {"{{receipts}} less {{payments}}", false, "\xE2\x82\xAC" "500.00 less \xE2\x82\xAC" "20.00"},
        {"{{{{matter_reference}}}}", false, "{{R-1}}"},
        {"{{{matter_reference}}} {{{ {{{{{client_name}}", false, "{R-1} {{{ {{{Aoife {{matter_title}}"},
        {"{{date}}: {{amount}} {{type}}", false, "18 December 2026: \xE2\x82\xAC" "500.00 receipt"},
        {"{{total_funds}} in {{matter_count}}; {{client_name}}.", true, "\xE2\x82\xAC" "7000.00 in 4; ."},
        {"{{total_funds}} in {{matter_count}}", false, "\xE2\x82\xAC" "480.00 in 1"},
        {"{{disclaimer}}{{", false, "Check it.{{"},
    };
    for (const auto& k : cases) EXPECT_EQ(render_ca_template(k.tmpl, in, k.trust), k.out) << k.tmpl;
}

// The keys the tests above leave out, each as the templates fill it: the
// voucher's keys from the first entry in ledger order, the open alerts only,
// the practice summary in the trust summary alone, and what a matter without
// a reconciliation, or without any entry, prints.
TEST(CaDocumentText, EachKeyFillsFromItsOwnSource) {
    CaExportContext in;
    in.matter_title = "Walsh sale";
    in.today = "2026-12-18";
    Transaction search = row(10000, "2026-01-02", "Search fee", TransactionDirection::debit);
    search.transaction_type = TransactionType::payment;
    search.payee_payer = "Land Registry";
    search.reference = "LR-9";
    Transaction deposit = row(50000, "2026-01-05", "Deposit");
    deposit.payee_payer = "Ann Walsh";
    in.detail.transactions = {search, deposit};
    in.detail.balance_cents = -1250;
    ComplianceFlag open, resolved;
    open.title = "Overdrawn";
    open.description = "The ledger is below nil.";
    resolved.title = "Late lodgement";
    resolved.description = "Lodged on the day after.";
    resolved.status = "resolved";
    in.detail.compliance_flags = {open, resolved};
    in.stats.accounts.total_funds_cents = 700000;
    in.stats.accounts.matter_count = 4;
    in.stats.accounts.unallocated_cents = 2500;
    CaExportContext empty = in;
    empty.detail.transactions.clear();
    empty.detail.balance_cents = 0;
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const CaExportContext* context;
        std::string tmpl;
        bool trust;
        std::string out;
    } cases[] = {
        {&in, "Plain text, {single} braces.", false, "Plain text, {single} braces."},
        {&in, "{{opening_balance}}|{{closing_balance}}|{{balance}}", false,
         euro + "0.00|" + euro + "-12.50|" + euro + "-12.50"},
        {&in, "[{{outstanding_items}}][{{bank_account}}][{{period_start}}][{{period_end}}] {{period}}", false,
         "[][][][] 18 December 2026"},
        {&in, "{{amount}} {{type}} {{payee}} {{reference}}", false, euro + "100.00 payment Land Registry LR-9"},
        {&in, "{{summary}}", true, "Total funds: " + euro + "7000.00\nMatters: 4\nUnallocated: " + euro + "25.00"},
        {&in, "[{{summary}}]", false, "[]"},
        {&in, "{{alerts}}", false, "- Overdrawn: The ledger is below nil."},
        {&empty, "[{{ledger_lines}}] {{receipts}} {{payments}} {{amount}} [{{type}}][{{payee}}][{{reference}}]", false,
         "[] " + euro + "0.00 " + euro + "0.00 " + euro + "0.00 [][][]"},
    };
    for (const auto& k : cases) EXPECT_EQ(render_ca_template(k.tmpl, *k.context, k.trust), k.out) << k.tmpl;
}

// A body's lines lay out alike whatever ends them; a line of spaces of any
// kind is a gap on the page and no paragraph in Word, and a reference kept
// empty gives the matter line no brackets.
TEST(CaDocumentText, BodyLinesLayOutAlikeWhateverEndsThem) {
    struct Case {
        std::string name, tmpl;
        bool gap;
    } cases[] = {
        {"line feeds", "First\nSecond", false},
        {"carriage returns", "First\r\nSecond\r\n", false},
        {"a line of spaces", "First\r\n   \r\nSecond\n", true},
        // As a template pasted from a word processor keeps an empty line.
        {"a line of no-break and typographic spaces", "First\n\t\xC2\xA0\xE2\x80\x83\f\nSecond", true},
    };
    auto gap_between = [](const std::string& pdf) -> std::optional<double> {
        const auto words = placed_words(pdf);
        if (!words) return std::nullopt;
        double first = -1, second = -1;
        for (const auto& w : *words) {
            if (w.text == "First") first = w.y;
            if (w.text == "Second") second = w.y;
        }
        return second - first;
    };
    std::optional<double> plain_gap;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CaExportContext in;
        in.firm_name = "Byrne Solicitors";
        in.matter_title = "Walsh sale";
        in.matter_reference = "";
        in.today = "2026-03-05";
        in.settings.disclaimer_text = "Check every figure.";
        in.settings.ledger_template = k.tmpl;
        const auto docx = write_ca_document_docx(CaDocument::ledger, in);
        ASSERT_TRUE(docx.ok()) << docx.error().detail();
        const auto lines = docx_body_lines(docx.value());
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
                  (std::vector<std::string>{"Byrne Solicitors", "Client Ledger Statement", "Walsh sale", "First",
                                            "Second", "Check every figure."}));
        // The export line and the practice-tool disclaimer close the file.
        EXPECT_EQ(lines[lines.size() - 2].rfind("Exported from Tollbrae \xC2\xB7 tool: client-account \xC2\xB7 v1.0.2 \xC2\xB7 ", 0), 0u)
            << lines[lines.size() - 2];
        EXPECT_EQ(lines.back(), tb::docgen::kExportDisclaimer);
        const auto pdf = write_ca_document_pdf(CaDocument::ledger, in);
        ASSERT_TRUE(pdf.ok()) << pdf.error().detail();
        const std::string text = pdf_text(pdf.value());
        EXPECT_TRUE(has(text, "Walsh sale\n")) << text;
        EXPECT_FALSE(has(text, "()")) << text;
        EXPECT_TRUE(has(text, "First\nSecond\n")) << text;
        const auto gap = gap_between(pdf.value());
        if (!gap) continue;  // no pdftotext here: the text above still holds
        if (k.gap) {
            ASSERT_TRUE(plain_gap);
            EXPECT_GT(*gap, *plain_gap * 1.5);
        } else {
            if (plain_gap) {
                EXPECT_NEAR(*gap, *plain_gap, 0.5);
            }
            plain_gap = gap;
        }
    }
}

// A firm not yet named (a new data folder) still heads each document with
// its name's line, left empty: the title and the lines under it stand where
// they stand under a named firm, and Word keeps the empty bold paragraph.
TEST(CaDocumentText, AFirmWithoutANameKeepsItsEmptyHeadingLine) {
    struct Writer {
        std::string title;
        tb::Result<std::string> (*pdf)(const CaExportContext&);
        tb::Result<std::string> (*docx)(const CaExportContext&);  // none for the regulator's report
    } writers[] = {
        {"Client Ledger Statement", &write_ledger_statement_pdf, &write_ledger_statement_docx},
        {"Client Account Voucher", &write_voucher_pdf, &write_voucher_docx},
        {"Trust Account Summary", &write_trust_summary_pdf, &write_trust_summary_docx},
        {"Reconciliation Report", &write_reconciliation_report_pdf, &write_reconciliation_report_docx},
        {"CLIENT ACCOUNT REPORT", &write_practice_report_pdf, nullptr},
    };
    auto context = [](const std::string& firm) {
        CaExportContext in;
        in.firm_name = firm;
        in.matter_title = "Walsh sale";
        in.today = "2026-03-05";
        in.settings.disclaimer_text = "Check every figure.";
        return in;
    };
    auto title_top = [](const std::string& pdf, const std::string& title) -> std::optional<double> {
        const auto words = placed_words(pdf);
        if (!words) return std::nullopt;
        const std::string first = title.substr(0, title.find(' '));
        for (const auto& w : *words)
            if (w.text == first) return w.y;
        ADD_FAILURE() << first << " not placed";
        return std::nullopt;
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.title);
        const auto named = w.pdf(context("Byrne Solicitors"));
        const auto blank = w.pdf(context(""));
        ASSERT_TRUE(named.ok() && blank.ok()) << (blank.ok() ? named : blank).error().message();
        const std::string text = pdf_text(blank.value());
        EXPECT_EQ(text.rfind(w.title + "\n", 0), 0u) << text;
        const auto at_named = title_top(named.value(), w.title), at_blank = title_top(blank.value(), w.title);
        if (at_named && at_blank) {
            EXPECT_NEAR(*at_blank, *at_named, 0.5);
        }
        if (!w.docx) continue;
        const auto docx = w.docx(context(""));
        ASSERT_TRUE(docx.ok()) << docx.error().message();
        const auto lines = docx_body_lines(docx.value());
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                  (std::vector<std::string>{"", w.title, "Walsh sale"}));
        const std::string xml = zip_entries(docx.value())["word/document.xml"];
        const auto first = xml.find("<w:p>"), end = xml.find("</w:p>", first);
        ASSERT_NE(end, std::string::npos) << xml;
        EXPECT_TRUE(has(xml.substr(first, end - first), "<w:b/>")) << xml.substr(first, end - first);
    }
}

// The documents print in Liberation Sans from the first folder holding all
// four faces, "./fonts" then "." past the program's own; with none, each PDF
// is refused naming the first face missing in ".", and Word still writes.
TEST(CaDocumentText, ThePdfsTakeTheirFontsFromTheirFoldersOrAreRefused) {
    if (!FontsAtHand::available()) GTEST_SKIP() << "no fonts beside the tests";
    auto cases = FontsAtHand::folder_cases();
    cases.insert(cases.begin() + 2, FontsAtHand::FolderCase{"./fonts lacking a face, . whole",
                                                            {"Regular", "Italic", "BoldItalic"},
                                                            FontsAtHand::all_faces(), ""});
    CaExportContext in;
    in.firm_name = "Byrne Solicitors";
    in.matter_title = "Walsh sale";
    in.today = "2026-03-05";
    in.settings.ledger_template = "Balance {{balance}}";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const FontsAtHand here(k.fonts, k.here);
        for (auto* write : {&write_ledger_statement_pdf, &write_voucher_pdf, &write_trust_summary_pdf,
                            &write_reconciliation_report_pdf, &write_practice_report_pdf}) {
            const auto pdf = (*write)(in);
            if (k.error.empty()) {
                ASSERT_TRUE(pdf.ok()) << pdf.error().detail();
                EXPECT_TRUE(has(pdf.value(), "LiberationSans"));
            } else {
                ASSERT_FALSE(pdf.ok());
                EXPECT_EQ(pdf.error().detail(), k.error);
            }
        }
        EXPECT_TRUE(write_ledger_statement_docx(in).ok());
        // The workbooks print no face: they are made whatever the folders hold.
        for (auto* write : {&write_practice_report_xlsx, &write_ledger_xlsx, &write_year_end_xlsx})
            EXPECT_TRUE((*write)(in).ok());
    }
}

class CaExports : public CaFixture {
protected:
    void SetUp() override {
        CaFixture::SetUp();
        as_master();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Byrne Solicitors')");
        sale_ = new_matter("Smith & Jones: Sale");
    }
    json export_doc(const std::string& type, const std::string& matter = "") {
        return ok("ca_export_document", {{"matterId", matter.empty() ? sale_ : matter},
                                         {"exportType", type},
                                         {"viewerProfileId", nullptr},
                                         {"viewerIsMaster", false}});
    }
    json dated(std::int64_t cents, const std::string& matter, const std::string& date,
               const std::string& direction = "credit") {
        json t = tx(cents, direction, direction == "debit" ? "payment" : "receipt", "client_money", "pending", matter);
        t["transaction_date"] = date;
        return create(t);
    }
    std::string sale_;
};

TEST_F(CaExports, DocumentsByTypeIntoTheMattersFolder) {
    dated(10000, sale_, "2025-01-02");
    const std::string folder = "client-account_Smith___Jones__Sale_" + sale_;
    for (const std::string type : {"ledger", "ledger_pdf"}) {
        json r = export_doc(type);
        EXPECT_EQ(r["files"], json::array({"Client_Ledger.pdf"})) << type;
        const std::filesystem::path p = r["path"].get<std::string>();
        EXPECT_EQ(p.filename(), "Client_Ledger.pdf");
        EXPECT_EQ(p.parent_path().filename(), folder);
        const std::string text = pdf_text(read_bytes(p));
        EXPECT_TRUE(has(text, "Client Ledger Statement")) << text;
        EXPECT_TRUE(has(text, "2025-01-02 | receipt | client_money | credit | \xE2\x82\xAC" "100.00 | Entry")) << text;
        EXPECT_TRUE(has(text, "Exported from Tollbrae \xC2\xB7 tool: client-account")) << text;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export' AND json_extract(details_json, "
                    "'$.export_type') = 'ledger_pdf'"),
              1);
    for (const std::string type : {"LEDGER_PDF", "ledger.pdf", "pdf", ""})
        EXPECT_EQ(fail("ca_export_document", {{"matterId", sale_}, {"exportType", type}, {"viewerProfileId", nullptr},
                                              {"viewerIsMaster", false}}),
                  "Validation error: Unknown export type: " + type);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'"), 2);  // the two ledgers alone
    EXPECT_EQ(fail("ca_export_document", {{"matterId", "nope"}, {"exportType", "LEDGER_PDF"},
                                          {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}),
              "Not found: Matter not found: nope");
    json docx = export_doc("voucher_docx");
    const std::string words = docx_text(read_bytes(docx["path"].get<std::string>()));
    EXPECT_TRUE(has(words, "Client Account Voucher")) << words;
    EXPECT_TRUE(has(words, "Exported from Tollbrae")) << words;

    // Another fee earner's matter is not theirs to print, whatever the page claims.
    tb::session::sign_in_profile(*state_, "profile-other");
    EXPECT_EQ(fail("ca_export_document", {{"matterId", sale_}, {"exportType", "ledger"}, {"viewerProfileId", nullptr},
                                          {"viewerIsMaster", true}}),
              "Not found: Matter not found: " + sale_);
    EXPECT_EQ(fail("ca_get_preview_html", {{"matterId", sale_}}), "Not found: Matter not found: " + sale_);
}

// With nobody signed in, as `tollbrae call` leaves the session, an export of
// a matter that exists is never answered as if the matter did not: with the
// accounts kept to each profile's own matters the caller is told to sign in,
// every type and the package alike, and nothing is written; with the
// accounts open to every profile the file is written.
TEST_F(CaExports, WithNobodySignedInAnExistingMatterIsNeverAnsweredAsNotFound) {
    dated(10000, sale_, "2025-01-02");
    tb::session::sign_out(*state_);
    const std::string sign_in = "Validation error: Nobody is signed in. Choose a profile first.";
    const std::vector<std::string> types = {"ledger", "ledger_pdf", "ledger_docx", "ledger_xlsx", "voucher",
                                            "voucher_pdf", "voucher_docx", "reconciliation_report",
                                            "reconciliation_report_pdf", "reconciliation_report_docx",
                                            "trust_summary", "trust_summary_pdf", "trust_summary_docx", "year_end",
                                            "year_end_xlsx", "law_society_report", "law_society_report_pdf",
                                            "law_society_report_xlsx"};
    const json viewer = {{"viewerProfileId", nullptr}, {"viewerIsMaster", false}};
    auto args = [&](json more) {
        json a = viewer;
        a.update(more);
        return a;
    };
    EXPECT_EQ(ok("ca_get_detail", {{"matterId", sale_}})["matter_id"], sale_);  // the same mode reads it
    for (const auto& type : types)
        EXPECT_EQ(fail("ca_export_document", args({{"matterId", sale_}, {"exportType", type}})), sign_in) << type;
    EXPECT_EQ(fail("ca_export_zip", args({{"matterId", sale_}})), sign_in);
    EXPECT_EQ(fail("ca_get_preview_html", {{"matterId", sale_}}), sign_in);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'"), 0);

    save_settings({{"restrict_accounts_by_profile", false}});
    for (const auto& type : types) {
        json r = ok("ca_export_document", args({{"matterId", sale_}, {"exportType", type}}));
        EXPECT_TRUE(std::filesystem::is_regular_file(r["path"].get<std::string>())) << type;
    }
    json zip = ok("ca_export_zip", args({{"matterId", sale_}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(zip["path"].get<std::string>()));
    EXPECT_EQ(fail("ca_export_zip", args({{"matterId", "nope"}})), "Not found: Matter not found: nope");
}

// The client's statement as a firm's client reads it: the client named, the
// entries, the balance in the account's money form ("€-2.50") and the disclaimer
// once, whether the firm's template prints it or leaves it to the closing line.
// An installation whose template is still the one first seeded is brought up
// to the fuller one; a template the firm wrote is kept.
TEST_F(CaExports, TheLedgerStatementNamesTheClientAndItsBalanceUnderOneDisclaimer) {
    const std::string id = ok("create_matter", {{"input",
                                                 {{"title", "Purchase of 3 Elm Park"},
                                                  {"reference", "CA-77"},
                                                  {"client_name", "Aoife Brennan"},
                                                  {"profile_id", "profile-master"},
                                                  {"matter_type", "residential_purchase"}}}})["id"];
    dated(10000, id, "2026-02-02");
    dated(10250, id, "2026-02-09", "debit");
    auto occurrences = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    const std::string seeded_first =
        "CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\n\n{{ledger_lines}}\n\n{{disclaimer}}";
    struct Case {
        std::string name;
        std::function<void()> before;
        bool client_and_balance;
    };
    const std::vector<Case> cases{
        {"as seeded", [] {}, true},
        {"seeded before the fuller template",
         [&] {
             exec("UPDATE ca_settings SET ledger_template = ?1", seeded_first);
             exec(ledger_template_migration().script);
         },
         true},
        {"the firm's own, without the disclaimer",
         [&] {
             exec("UPDATE ca_settings SET ledger_template = 'OUR STATEMENT\n{{ledger_lines}}'");
             exec(ledger_template_migration().script);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const std::string pdf = pdf_text(read_bytes(export_doc("ledger_pdf", id)["path"].get<std::string>()));
        const std::string words = docx_text(read_bytes(export_doc("ledger_docx", id)["path"].get<std::string>()));
        for (const std::string* text : {&pdf, &words}) {
            EXPECT_EQ(has(*text, "Client: Aoife Brennan"), c.client_and_balance) << *text;
            EXPECT_EQ(has(*text, "Balance: \xE2\x82\xAC" "-2.50"), c.client_and_balance) << *text;
            EXPECT_TRUE(has(*text, "2026-02-09 | payment | client_money | debit | \xE2\x82\xAC" "102.50 | Entry")) << *text;
            // The disclaimer wraps in the PDF: one of its words stands for it.
            EXPECT_EQ(occurrences(*text, "record-keeping"), 1u) << *text;
        }
        EXPECT_EQ(has(pdf, "OUR STATEMENT"), !c.client_and_balance) << pdf;
    }
    // The other template documents say it once too. The regulator's report
    // is laid out by the program, not a firm's template: the disclaimer stands
    // in small print above its closing line and leads that line as well, so
    // the line reads whole wherever the report is cut.
    struct Said {
        std::string type;
        std::size_t times;
    };
    for (const Said& s : std::vector<Said>{{"voucher_pdf", 1}, {"voucher_docx", 1}, {"reconciliation_report_pdf", 1},
                                          {"trust_summary_pdf", 1}, {"law_society_report", 2}}) {
        const std::string bytes = read_bytes(export_doc(s.type, id)["path"].get<std::string>());
        const std::string text = s.type.ends_with("docx") ? docx_text(bytes) : pdf_text(bytes);
        EXPECT_EQ(occurrences(text, "record-keeping"), s.times) << s.type << "\n" << text;
    }
}

TEST_F(CaExports, PackageOfSevenThenTheManifest) {
    dated(10000, sale_, "2025-01-02");
    json r = ok("ca_export_zip", {{"matterId", sale_}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    const json names = {"Client_Ledger.pdf",       "Client_Ledger.docx",        "Client_Account_Voucher.pdf",
                        "Reconciliation_Report.pdf", "Trust_Account_Summary.pdf", "Client_Ledger.xlsx",
                        "Year_End_Summary.xlsx",   "manifest.json"};
    EXPECT_EQ(r["files"], names);
    auto entries = tb::docgen::read_zip(read_bytes(r["path"].get<std::string>()));
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries.value().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(entries.value()[i].name, names[i]);
    const std::string manifest = entries.value()[7].data;
    EXPECT_EQ(manifest.rfind("{\"catalog_version\":\"2026.1\",\"files\":[\"Client_Ledger.pdf\",", 0), 0u) << manifest;
    EXPECT_TRUE(has(manifest, "\"matter_id\":\"" + sale_ + "\",\"tool\":\"client-account\"}"));
    for (std::size_t i : {0u, 2u, 3u, 4u})
        EXPECT_TRUE(has(pdf_text(entries.value()[i].data), "Exported from Tollbrae \xC2\xB7 tool: client-account"))
            << names[i];
    auto strings = [&](std::size_t i) {
        auto book = tb::docgen::read_zip(entries.value()[i].data);
        if (!book.ok()) return std::string("<unreadable>");
        for (const auto& e : book.value())
            if (e.name == "xl/sharedStrings.xml") return e.data;
        return std::string("<missing>");
    };
    EXPECT_TRUE(has(strings(5), "Client_Ledger") || has(strings(5), "Smith &amp; Jones: Sale"));
    EXPECT_TRUE(has(strings(6), "Reconciliation overdue"));
    EXPECT_TRUE(has(strings(6), "Aged over 90 days"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export' AND json_extract(details_json, "
                    "'$.export_type') = 'zip'"),
              1);
}

// Each export leaves one audit row naming the type as sent, the file and
// its manifest (as text), one row for each export of the same file; and it
// is filed among the matter's documents only while the firm files exports.
TEST_F(CaExports, EachExportIsLoggedWithItsManifestAndFiledOnlyWhenTheFirmFilesExports) {
    dated(10000, sale_, "2025-01-02");
    const std::string filed = "SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + sale_ +
                              "' AND source_tool = 'client-account' AND deleted_at IS NULL";
    const std::string document_manifest = "{\"catalog_version\":\"2026.1\",\"export_type\":\"ledger\","
                                          "\"filename\":\"Client_Ledger.pdf\",\"matter_id\":\"" + sale_ + "\"}";
    const auto package = [&] {
        return ok("ca_export_zip", {{"matterId", sale_}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    };
    // The package's own "manifest.json", its last entry.
    const auto package_manifest = [&](const json& r) {
        auto entries = tb::docgen::read_zip(read_bytes(r["path"].get<std::string>()));
        return entries.ok() && !entries.value().empty() ? entries.value().back().data : std::string("<unreadable>");
    };
    struct Case {
        std::string name;
        bool filing;
        std::function<json()> run;
        std::string export_type;
        std::function<std::string(const json&)> manifest;
    } cases[] = {
        {"a document, filing on", true, [&] { return export_doc("ledger"); }, "ledger",
         [&](const json&) { return document_manifest; }},
        {"the same document again, filing off", false, [&] { return export_doc("ledger"); }, "ledger",
         [&](const json&) { return document_manifest; }},
        {"the package, filing off", false, package, "zip", package_manifest},
        {"the package, filing on", true, package, "zip", package_manifest},
    };
    std::int64_t logged = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        exec(std::string("UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('") +
             (k.filing ? "true" : "false") + "')) WHERE id = 'default'");
        const auto files_before = count(filed);
        const json r = k.run();
        const std::string path = r["path"].get<std::string>();
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        ++logged;
        ASSERT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'"), logged);
        const json expected = {{"export_type", k.export_type}, {"file_path", path}, {"manifest", k.manifest(r)}};
        EXPECT_EQ(text("SELECT details_json FROM ca_audit_log WHERE action = 'export' ORDER BY rowid DESC LIMIT 1"),
                  expected.dump());
        // The matter's row, naming no transaction and no actor, whoever is signed in.
        EXPECT_EQ(text("SELECT coalesce(matter_id, '-') || ' ' || coalesce(transaction_id, '-') || ' ' || "
                       "coalesce(actor_profile_id, '-') FROM ca_audit_log WHERE action = 'export' ORDER BY rowid DESC "
                       "LIMIT 1"),
                  sale_ + " - -");
        EXPECT_EQ(count(filed), files_before + (k.filing ? 1 : 0));
    }
}

// A second export replaces the first under its fixed name, whole; a link
// put at that name is replaced rather than written through, so the file it
// names (here one outside the exports) keeps its content.
TEST_F(CaExports, AnExportReplacesTheLastOneAndNeverWritesThroughALink) {
    dated(10000, sale_, "2025-01-02");
    const std::filesystem::path first = export_doc("ledger")["path"].get<std::string>();
    const std::filesystem::path outside = first.parent_path().parent_path() / "someone_elses.pdf";
    {
        std::ofstream(outside, std::ios::binary) << "not the program's";
    }
    std::filesystem::remove(first);
    std::filesystem::create_symlink(outside, first);

    const std::filesystem::path again = export_doc("ledger")["path"].get<std::string>();
    EXPECT_EQ(again, first);
    EXPECT_FALSE(std::filesystem::is_symlink(again));
    EXPECT_TRUE(has(pdf_text(read_bytes(again)), "Client Ledger Statement"));
    EXPECT_TRUE(read_bytes(outside) == "not the program's") << "the file the link named was written through";
    // Nothing of the write is left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(again.parent_path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

// The package's seven documents and its ZIP are made with the writer free:
// held once they are written, a save is answered; the export is then
// recorded and filed.
TEST_F(CaExports, ThePackageIsMadeWithTheWriterFree) {
    dated(10000, sale_, "2025-01-02");
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "ca_export_zip", {{"matterId", sale_}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}, sale_);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_TRUE(std::filesystem::exists(json::parse(made.json)["path"].get<std::string>()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'"), 1);
}

TEST_F(CaExports, ReconciliationReportAndRegulatorsReport) {
    dated(10000, sale_, "2024-03-02");
    auto report = [&] { return pdf_text(read_bytes(export_doc("reconciliation_report")["path"].get<std::string>())); };
    EXPECT_TRUE(has(report(), "No reconciliation has been started for this bank account."));
    ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"},
                                   {"periodEnd", "2024-03-31"}});
    std::string text = report();
    EXPECT_TRUE(has(text, "Period: 2024-03-01 to 2024-03-31")) << text;
    EXPECT_TRUE(has(text, "Balance per client ledger: \xE2\x82\xAC" "100.00")) << text;
    // The receipt the bank has not shown yet is an outstanding lodgement.
    EXPECT_TRUE(has(text, "Add outstanding lodgement: 2024-03-02 | Entry | \xE2\x82\xAC" "100.00")) << text;
    EXPECT_TRUE(has(text, "Status: Balanced")) << text;
    EXPECT_TRUE(has(text, "Approved in writing by the compliance partner:")) << text;
    EXPECT_TRUE(has(text, "Name: ")) << text;
    // On the statement and in the ledger but not yet matched: the money once,
    // balanced, and listed as still to be matched.
    json imp = ok("ca_import_csv", {{"bankAccountId", account_id_},
                                    {"content", "Date,Description,Amount\n02/03/2024,Deposit,100.00\n"},
                                    {"columnMap", json::object()}});
    ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", "2024-04-01"},
                                   {"periodEnd", "2024-04-30"}});
    text = report();
    EXPECT_TRUE(has(text, "Status: Balanced")) << text;
    EXPECT_FALSE(has(text, "Add outstanding lodgement")) << text;
    EXPECT_TRUE(has(text, "On the statement and in the ledger, not yet matched: 2024-03-02 | Deposit | \xE2\x82\xAC"
                          "100.00"))
        << text;
    ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}});
    ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", "2024-04-01"},
                                   {"periodEnd", "2024-04-30"}});
    text = report();
    EXPECT_TRUE(has(text, "Status: Balanced")) << text;
    EXPECT_FALSE(has(text, "Marked complete")) << text;
    ok("ca_complete_reconciliation", {{"reconciliationId", ok("ca_list_reconciliations")[0]["id"]}});
    const std::string today = tb::dates::format_iso_date(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    text = report();
    EXPECT_TRUE(has(text, "Marked complete: " + today)) << text;

    // Two years and more without a movement: listed; moved since: not.
    const std::string dormant = new_matter("Dormant estate");
    dated(31000, dormant, "2019-06-01");
    const std::string busy = new_matter("Busy purchase");
    dated(5000, busy, "2019-06-01");
    dated(100, busy, tb::dates::format_iso_date(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())));
    text = pdf_text(read_bytes(export_doc("law_society_report")["path"].get<std::string>()));
    const auto section = text.find("3. CLIENT LEDGER BALANCES OUTSTANDING TWO YEARS OR MORE");
    ASSERT_NE(section, std::string::npos) << text;
    const std::string listed = text.substr(section);
    EXPECT_TRUE(has(listed, "Dormant estate")) << listed;
    EXPECT_TRUE(has(listed, "2019-06-01")) << listed;
    EXPECT_FALSE(has(listed, "Busy purchase")) << listed;
    EXPECT_TRUE(has(text, "Reconciliation overdue")) << text;
}

// A month with a cheque the bank has not paid yet and a lodgement it has
// not shown yet balances once both are counted, completes, and prints the
// statement balance, each item, the adjusted balance, the ledger and the
// difference. An overdrawn or misnamed client bank account is flagged.
TEST_F(CaExports, AMonthWithOutstandingItemsReconcilesAndCompletes) {
    json account = ok("ca_list_bank_accounts")[0];
    account["opening_balance_cents"] = 100000;
    ok("ca_save_bank_account", {{"account", account}});
    auto entry = [&](std::int64_t cents, const std::string& direction, const std::string& date, const std::string& what) {
        json t = tx(cents, direction, direction == "debit" ? "payment" : "receipt", "client_money", "pending", sale_);
        t["transaction_date"] = date;
        t["description"] = what;
        return create(t);
    };
    entry(200000, "credit", "2024-03-04", "Deposit Smith");
    entry(50000, "debit", "2024-03-20", "Cheque 102");
    entry(30000, "credit", "2024-03-31", "Lodgement Walsh");
    json imp = ok("ca_import_csv", {{"bankAccountId", account_id_},
                                    {"content", "Date,Details,Debit Amount,Credit Amount\n04/03/2024,Deposit Smith,,"
                                                "\"2,000.00\"\n"},
                                    {"columnMap", json::object()}});
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}})["applied"], 1);
    json r = ok("ca_start_reconciliation",
                {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    EXPECT_EQ(r["statement_balance_cents"], 300000);
    EXPECT_EQ(r["adjusted_balance_cents"], 280000);
    EXPECT_EQ(r["ledger_balance_cents"], 280000);
    EXPECT_EQ(r["difference_cents"], 0);
    EXPECT_EQ(ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}})["accounts"]
                ["open_reconciliations"],
              0);
    EXPECT_EQ(ok("ca_complete_reconciliation", {{"reconciliationId", r["id"]}})["status"], "completed");

    const std::string text = pdf_text(read_bytes(export_doc("reconciliation_report_pdf")["path"].get<std::string>()));
    for (const std::string want :
         {"Balance per bank statement: \xE2\x82\xAC" "3000.00",
          "Less unpresented cheque: 2024-03-20 | Cheque 102 | \xE2\x82\xAC" "-500.00",
          "Add outstanding lodgement: 2024-03-31 | Lodgement Walsh | \xE2\x82\xAC" "300.00",
          "Adjusted bank balance: \xE2\x82\xAC" "2800.00", "Balance per client ledger: \xE2\x82\xAC" "2800.00",
          "Difference: \xE2\x82\xAC" "0.00", "Status: Balanced"})
        EXPECT_TRUE(has(text, want)) << want << "\n" << text;
    EXPECT_FALSE(has(text, "overdrawn")) << text;

    // Overdrawn on the books, and an account whose name lacks "client".
    json overdrawn = account;
    overdrawn["id"] = "";
    overdrawn["name"] = "Ulster Client Account";
    overdrawn["opening_balance_cents"] = 0;
    overdrawn["is_default_client_account"] = false;
    const std::string ulster = ok("ca_save_bank_account", {{"account", overdrawn}})["id"];
    json pay = tx(5000, "debit", "payment", "client_money", "pending", sale_);
    pay["bank_account_id"] = ulster;
    pay["transaction_date"] = "2024-03-05";
    create(pay);
    json deposit = overdrawn;
    deposit["name"] = "Deposit Account";
    ok("ca_save_bank_account", {{"account", deposit}});
    json office = deposit;
    office["name"] = "Office Account";
    office["account_type"] = "office";
    ok("ca_save_bank_account", {{"account", office}});
    std::vector<std::string> flags;
    const json dash = ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    for (const auto& f : dash["bank_account_flags"])
        flags.push_back(f["severity"].get<std::string>() + " " + f["flag_type"].get<std::string>() + " " +
                        f["title"].get<std::string>());
    EXPECT_EQ(flags, (std::vector<std::string>{"red overdrawn_account Client bank account overdrawn: Ulster Client Account",
                                               "amber account_name Client account name lacks \"client\": Deposit Account"}));
    json ur = ok("ca_start_reconciliation",
                 {{"bankAccountId", ulster}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    EXPECT_EQ(ur["overdrawn"], true);
    EXPECT_EQ(ur["ledger_balance_cents"], -5000);
    std::string regulator = pdf_text(read_bytes(export_doc("law_society_report")["path"].get<std::string>()));
    // The check wraps within its table cell.
    std::replace(regulator.begin(), regulator.end(), '\n', ' ');
    EXPECT_TRUE(has(regulator, "Client bank account overdrawn: Ulster Client Account")) << regulator;
}

// With two bank accounts the report is on the one the user reconciled,
// chosen for the export, never the matter's default; it names the account
// with its bank and numbers. Without a choice the report and the package
// (which holds it) are refused in words naming the accounts; a document
// without the report needs none.
TEST_F(CaExports, TheReconciliationReportIsOnTheAccountChosenAndNamesIt) {
    json aib = ok("ca_list_bank_accounts")[0];
    aib["id"] = "";
    aib["name"] = "AIB Client Account";
    aib["bank_name"] = "AIB";
    aib["sort_code"] = "93-10-20";
    aib["account_number"] = "12345678";
    aib["is_default_client_account"] = false;
    const std::string aib_id = ok("ca_save_bank_account", {{"account", aib}})["id"];
    json deposit = tx(250000, "credit", "receipt", "client_money", "pending", sale_);
    deposit["bank_account_id"] = aib_id;
    deposit["transaction_date"] = "2025-11-03";
    deposit["description"] = "Deposit Byrne";
    create(deposit);
    json imp = ok("ca_import_csv", {{"bankAccountId", aib_id},
                                    {"content", "Date,Description,Amount\n04/11/2025,Deposit Byrne,2500.00\n"},
                                    {"columnMap", json::object()}});
    ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}});
    json november = ok("ca_start_reconciliation",
                       {{"bankAccountId", aib_id}, {"periodStart", "2025-11-01"}, {"periodEnd", "2025-11-30"}});
    ASSERT_EQ(november["difference_cents"], 0) << november.dump();
    EXPECT_EQ(ok("ca_complete_reconciliation", {{"reconciliationId", november["id"]}})["status"], "completed");

    auto report = [&](const json& account, const std::string& type = "reconciliation_report") {
        return ok("ca_export_document", {{"matterId", sale_}, {"exportType", type}, {"viewerProfileId", nullptr},
                                         {"viewerIsMaster", false}, {"bankAccountId", account}});
    };
    const std::string chosen = pdf_text(read_bytes(report(aib_id)["path"].get<std::string>()));
    for (const std::string want : {"Bank account: AIB Client Account", "Bank: AIB", "Sort code: 93-10-20",
                                   "Account number: 12345678", "Period: 2025-11-01 to 2025-11-30",
                                   "Balance per client ledger: \xE2\x82\xAC" "2500.00", "Status: Balanced",
                                   "Marked complete: "})
        EXPECT_TRUE(has(chosen, want)) << want << "\n" << chosen;
    EXPECT_FALSE(has(chosen, "No reconciliation has been started")) << chosen;
    const std::string word = docx_text(read_bytes(report(aib_id, "reconciliation_report_docx")["path"].get<std::string>()));
    EXPECT_TRUE(has(word, "Bank account: AIB Client Account")) << word;
    EXPECT_TRUE(has(word, "Status: Balanced")) << word;

    // The default account, never reconciled, says so under its own name.
    const std::string other = pdf_text(read_bytes(report(account_id_)["path"].get<std::string>()));
    EXPECT_TRUE(has(other, "Bank account: Client Account")) << other;
    EXPECT_TRUE(has(other, "No reconciliation has been started for this bank account.")) << other;
    EXPECT_FALSE(has(other, "AIB")) << other;

    const std::string choose =
        "Validation error: Choose the bank account the reconciliation report is on: AIB Client Account, Client Account";
    const auto before = count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'");
    EXPECT_EQ(fail("ca_export_document", {{"matterId", sale_}, {"exportType", "reconciliation_report_pdf"},
                                          {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}),
              choose);
    EXPECT_EQ(fail("ca_export_zip", {{"matterId", sale_}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}),
              choose);
    EXPECT_EQ(fail("ca_export_document", {{"matterId", sale_}, {"exportType", "reconciliation_report"},
                                          {"viewerProfileId", nullptr}, {"viewerIsMaster", false},
                                          {"bankAccountId", "nope"}}),
              "Not found: Bank account not found: nope");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'"), before);
    EXPECT_EQ(export_doc("ledger")["files"], json::array({"Client_Ledger.pdf"}));

    const json package = ok("ca_export_zip", {{"matterId", sale_}, {"viewerProfileId", nullptr},
                                              {"viewerIsMaster", false}, {"bankAccountId", aib_id}});
    auto entries = tb::docgen::read_zip(read_bytes(package["path"].get<std::string>()));
    ASSERT_TRUE(entries.ok());
    std::string packed;
    for (const auto& e : entries.value())
        if (e.name == "Reconciliation_Report.pdf") packed = pdf_text(e.data);
    EXPECT_TRUE(has(packed, "Bank account: AIB Client Account")) << packed;
    EXPECT_TRUE(has(packed, "Status: Balanced")) << packed;
}

// A payment booked by hand after its statement was imported is on both
// sides with no match between them: it counts once (no unpresented cheque
// on top of the statement that already shows it), is listed once as still
// to be matched, pairs with one row only, and leaves the list once matched.
TEST_F(CaExports, AnEntryOnBothSidesButNotYetMatchedCountsOnce) {
    json account = ok("ca_list_bank_accounts")[0];
    account["opening_balance_cents"] = 1000000;
    ok("ca_save_bank_account", {{"account", account}});
    json imp = ok("ca_import_csv", {{"bankAccountId", account_id_},
                                    {"content", "Date,Description,Amount\n12/03/2024,CHQ 000123,-2500.00\n"
                                                "20/03/2024,Bank charge,-5.00\n"},
                                    {"columnMap", json::object()}});
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}})["applied"], 0);
    auto payment = [&](const std::string& date, const std::string& what) {
        json t = tx(250000, "debit", "payment", "client_money", "pending", sale_);
        t["transaction_date"] = date;
        t["description"] = what;
        return create(t);
    };
    json paid = payment("2024-03-14", "Payment to Kinsella & Co");
    auto march = [&] {
        return ok("ca_start_reconciliation",
                  {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    };
    auto items_of = [](const json& r) {
        std::vector<std::string> out;
        for (const auto& i : json::parse(r["outstanding_items_json"].get<std::string>()))
            out.push_back(i["kind"].get<std::string>() + " " + std::to_string(i["amount_cents"].get<long long>()) +
                          " " + i.value("transaction_id", std::string("-")));
        return out;
    };
    const std::string report_type = "reconciliation_report_pdf";
    json r = march();
    EXPECT_EQ(r["statement_balance_cents"], 749500);
    EXPECT_EQ(r["adjusted_balance_cents"], 749500);
    EXPECT_EQ(r["ledger_balance_cents"], 750000);
    EXPECT_EQ(r["difference_cents"], -500);  // the bank charge alone
    EXPECT_EQ(items_of(r), (std::vector<std::string>{"not_matched 250000 " + paid["id"].get<std::string>(),
                                                    "not_in_ledger 500 -"}));
    const json first = json::parse(r["outstanding_items_json"].get<std::string>())[0];
    EXPECT_EQ(first["import_id"], imp["id"]);
    std::string text = pdf_text(read_bytes(export_doc(report_type)["path"].get<std::string>()));
    for (const std::string want :
         {"Balance per bank statement: \xE2\x82\xAC" "7495.00", "Outstanding lodgements and unpresented cheques: none",
          "Adjusted bank balance: \xE2\x82\xAC" "7495.00", "Balance per client ledger: \xE2\x82\xAC" "7500.00",
          "Difference: \xE2\x82\xAC" "-5.00",
          "On the statement, not in the ledger: 2024-03-20 | Bank charge | \xE2\x82\xAC" "-5.00",
          "On the statement and in the ledger, not yet matched: 2024-03-12 | CHQ 000123 | \xE2\x82\xAC" "-2500.00"})
        EXPECT_TRUE(has(text, want)) << want << "\n" << text;
    EXPECT_FALSE(has(text, "Less unpresented cheque")) << text;
    EXPECT_FALSE(has(text, "On the statement, not in the ledger: 2024-03-12")) << text;

    // A second cheque of the same sum, not yet presented: the line pairs with
    // the nearer row only, and the other is outstanding.
    json later = payment("2024-03-25", "Payment to Revenue");
    r = march();
    EXPECT_EQ(items_of(r), (std::vector<std::string>{"not_on_statement 250000 -",
                                                    "not_matched 250000 " + paid["id"].get<std::string>(),
                                                    "not_in_ledger 500 -"}));
    EXPECT_EQ(json::parse(r["outstanding_items_json"].get<std::string>())[0]["id"], later["id"]);
    EXPECT_EQ(r["adjusted_balance_cents"], 499500);
    EXPECT_EQ(r["ledger_balance_cents"], 500000);

    // Matched by hand through the proposals: the line leaves the list.
    json proposed = ok("ca_suggest_matches", {{"importId", imp["id"]}});
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0]["transaction_id"], paid["id"]);
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", proposed[0]["confidence"]}})
                  ["applied"],
              1);
    r = march();
    EXPECT_EQ(items_of(r), (std::vector<std::string>{"not_on_statement 250000 -", "not_in_ledger 500 -"}));
    EXPECT_EQ(r["difference_cents"], -500);
}

// Suggestions from other tools are money expected, not held: the ledger
// statement prints them apart under their own heading, and the voucher and
// the regulator's report not at all.
TEST_F(CaExports, DocumentsPrintOnlyAcceptedEntries) {
    dated(50000, sale_, "2025-01-02");
    // Suggestions are written only by the sync from other tools; here they
    // are made so directly.
    for (std::int64_t cents : {38800000, 5783760}) {
        json t = tx(cents, "debit", "payment", "stamp_duty", "pending", sale_);
        t["transaction_date"] = "2025-01-03";
        t["description"] = "Expected from another tool";
        exec("UPDATE ca_transactions SET source_type = 'suggested' WHERE id = ?1", create(t)["id"].get<std::string>());
    }
    ASSERT_EQ(ok("ca_get_detail", {{"matterId", sale_}})["balance_cents"], 50000);
    const std::string accepted = "2025-01-02 | receipt | client_money | credit | \xE2\x82\xAC" "500.00 | Entry";
    const std::string ledger = pdf_text(read_bytes(export_doc("ledger_pdf")["path"].get<std::string>()));
    const std::string voucher = pdf_text(read_bytes(export_doc("voucher_pdf")["path"].get<std::string>()));
    const std::string report = pdf_text(read_bytes(export_doc("law_society_report")["path"].get<std::string>()));
    auto book = tb::docgen::read_zip(read_bytes(export_doc("law_society_report_xlsx")["path"].get<std::string>()));
    ASSERT_TRUE(book.ok());
    std::string strings;
    for (const auto& e : book.value())
        if (e.name == "xl/sharedStrings.xml") strings = e.data;
    const auto apart = ledger.find("SUGGESTED ENTRIES (not yet accepted; not part of the ledger or its balance)");
    ASSERT_NE(apart, std::string::npos) << ledger;
    EXPECT_LT(ledger.find(accepted), apart) << ledger;  // npos would fail: it is larger
    EXPECT_TRUE(has(voucher, "Amount: \xE2\x82\xAC" "500.00")) << voucher;
    EXPECT_TRUE(has(report, "Matter balance: \xE2\x82\xAC" "500.00")) << report;
    EXPECT_TRUE(has(strings, "\xE2\x82\xAC" "500.00")) << strings;
    EXPECT_TRUE(has(strings, "receipt")) << strings;
    EXPECT_FALSE(has(strings, "Expected from another tool")) << strings;
    for (const std::string big : {"388000.00", "57837.60"}) {
        const auto at = ledger.find(big);
        EXPECT_TRUE(at != std::string::npos && at > apart) << big << "\n" << ledger;
        EXPECT_FALSE(has(voucher, big)) << voucher;
        EXPECT_FALSE(has(report, big)) << report;
        EXPECT_FALSE(has(strings, big)) << strings;
    }
}

// The voucher is the first entry in ledger order, whatever order the
// entries were made in: the earliest day, then the lowest place on it.
TEST_F(CaExports, TheVoucherIsTheFirstEntryInLedgerOrder) {
    save_settings({{"voucher_template", "{{amount}} {{type}} {{payee}} {{reference}}"}});
    struct Entry {
        std::int64_t cents;
        std::string date;
        int place;
        std::string payee;
    };
    for (const auto& e : std::vector<Entry>{{30000, "2025-03-01", 0, "Late"},
                                            {20000, "2025-01-05", 2, "Second"},
                                            {10000, "2025-01-05", 1, "First"}}) {
        json t = tx(e.cents, "credit", "receipt", "client_money", "pending", sale_);
        t["transaction_date"] = e.date;
        t["sort_order"] = e.place;
        t["payee_payer"] = e.payee;
        t["reference"] = "R-" + e.payee;
        create(t);
    }
    const std::string words = docx_text(read_bytes(export_doc("voucher_docx")["path"].get<std::string>()));
    EXPECT_TRUE(has(words, "\xE2\x82\xAC" "100.00 receipt First R-First")) << words;
}

// A matter whose ledger holds a receipt of 123456 cents on 2025-04-05 and
// a payment two days later that leaves it 1250 cents short, reconciled for
// April with both still outstanding at the bank, exported on 5 March 2026.
class CaDocumentForms : public CaExports {
protected:
    void SetUp() override {
        CaExports::SetUp();
        // Each template prints the matter's values the way it can.
        const std::string every = "On {{date}}\n{{ledger_lines}}\nBalance: {{balance}}\nAmount: {{amount}} ({{type}})";
        save_settings({{"ledger_template", every},
                       {"voucher_template", every},
                       {"trust_summary_template", every},
                       {"reconciliation_template", every + "\nPeriod: {{period}}"}});
        entry(123456, "credit", "receipt", "2025-04-05", "Deposit Kelly");
        entry(124706, "debit", "payment", "2025-04-07", "Search fees");
        ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", "2025-04-01"},
                                       {"periodEnd", "2025-04-30"}});
    }
    void entry(std::int64_t cents, const std::string& direction, const std::string& type, const std::string& date,
               const std::string& what) {
        json t = tx(cents, direction, type, "client_money", "pending", sale_);
        t["transaction_date"] = date;
        t["description"] = what;
        create(t);
    }
    // A workbook's first sheet as lines, its cells joined by " | ".
    static std::string sheet_lines(const std::string& xlsx) {
        std::string out;
        for (const auto& row : sheet_texts(xlsx, 1)) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) line += (i ? " | " : "") + row[i];
            out += line + "\n";
        }
        return out;
    }
    std::string read_back(const std::string& type) {
        const std::string bytes = read_bytes(export_doc(type)["path"].get<std::string>());
        if (type.ends_with("docx")) return docx_text(bytes);
        if (type.ends_with("xlsx")) return sheet_lines(bytes);
        return pdf_text(bytes);
    }

    tb::docgen::ScopedDocumentDay today_{std::chrono::year{2026} / std::chrono::March / 5};
};

TEST_F(CaDocumentForms, EachDocumentPrintsMoneyDatesAndStoredNamesInTheAccountsForms) {
    const std::string ledger_line = "2025-04-05 | receipt | client_money | credit | \xE2\x82\xAC" "1234.56 | Deposit Kelly";
    const std::string balance = "Balance: \xE2\x82\xAC" "-12.50";
    const std::vector<std::string> from_template = {"On 05 March 2026", ledger_line, balance,
                                                    "Amount: \xE2\x82\xAC" "1234.56 (receipt)"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The reconciliation's own figures and items stay, in the same forms.
    const std::vector<std::string> reconciliation = {
        "Period: 2025-04-01 to 2025-04-30",
        "Bank account: Client Account",
        "Balance per bank statement: \xE2\x82\xAC" "0.00",
        "Add outstanding lodgement: 2025-04-05 | Deposit Kelly | \xE2\x82\xAC" "1234.56",
        "Less unpresented cheque: 2025-04-07 | Search fees | \xE2\x82\xAC" "-1247.06",
        "Adjusted bank balance: \xE2\x82\xAC" "-12.50",
        "Balance per client ledger: \xE2\x82\xAC" "-12.50",
        "Difference: \xE2\x82\xAC" "0.00"};
    struct Case {
        std::string type;
        std::vector<std::string> wants;
    };
    const std::vector<Case> cases = {
        {"ledger_pdf", from_template},
        {"ledger_docx", from_template},
        {"voucher_pdf", from_template},
        {"voucher_docx", from_template},
        {"trust_summary_pdf", from_template},
        {"trust_summary_docx", from_template},
        {"reconciliation_report_pdf", with(from_template, reconciliation)},
        {"reconciliation_report_docx", with(from_template, reconciliation)},
        {"law_society_report_pdf",
         {"Report date: 05 March 2026", "Matter balance: \xE2\x82\xAC" "-12.50", "2025-04-05", "receipt",
          "\xE2\x82\xAC" "1234.56", "Deposit Kelly"}},
        {"law_society_report_xlsx",
         {"Report date: 05 March 2026", "This matter balance | \xE2\x82\xAC" "-12.50",
          "2025-04-05 | receipt | credit | \xE2\x82\xAC" "1234.56 | Deposit Kelly | \n"}},
        {"ledger_xlsx",
         {"Balance | \xE2\x82\xAC" "-12.50",
          "2025-04-05 | receipt | client_money | credit | \xE2\x82\xAC" "1234.56 | Deposit Kelly | \n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string text = read_back(c.type);
        for (const auto& want : c.wants) EXPECT_TRUE(has(text, want)) << want << "\n" << text;
        // Not the screens' forms: no grouping, no minus sign before the euro
        // sign, no day-first or worded transaction date, no labels for names.
        for (const std::string old : {"\xE2\x88\x92", "1,234", "05/04/2025", "5 April 2025", "Client money", "Receipt |"})
            EXPECT_FALSE(has(text, old)) << old << "\n" << text;
    }
    const std::string page = ok("ca_get_preview_html", {{"matterId", sale_}})["html"];
    for (const std::string want :
         {"Balance: \xE2\x82\xAC" "-12.50</p>",
          "<td>2025-04-05</td><td>receipt</td><td>client_money</td><td>credit</td><td>\xE2\x82\xAC" "1234.56</td>"
          "<td>Deposit Kelly</td>"})
        EXPECT_TRUE(has(page, want)) << want << "\n" << page;
}

// The regulator's PDF, read back: the firm, the report's heading, date,
// matter and client, the practice summary's labels, the matter's ledger under
// its header row, then the disclaimer and the closing line, in that order,
// under the report's own title. A client named with no text has no line.
TEST_F(CaDocumentForms, TheRegulatorsPdfPrintsItsSectionsInOrder) {
    save_settings({{"disclaimer_text", "Figures to be checked against the bank."}});
    exec("UPDATE matters SET client_name = 'Aoife Kelly' WHERE id = ?1", sale_);
    const std::string pdf = read_bytes(export_doc("law_society_report_pdf")["path"].get<std::string>());
    EXPECT_EQ(pdf_title(pdf), "Law Society Client Account Report");
    const std::string text = pdf_text(pdf);
    const std::vector<std::string> in_order = {
        "Byrne Solicitors", "CLIENT ACCOUNT REPORT", "Report date: 05 March 2026", "Smith & Jones: Sale (CA-2)",
        "Client: Aoife Kelly", "1. PRACTICE SUMMARY", "Total client funds held", "Number of matters with balances",
        "Unallocated client funds", "Matters with negative balance", "Open compliance flags", "Red flags",
        "Funds aged over 90 days", "2. MATTER LEDGER", "Matter balance: \xE2\x82\xAC" "-12.50", "Date", "Type",
        "Direction", "Amount", "Description", "2025-04-05", "receipt", "credit", "\xE2\x82\xAC" "1234.56",
        "Deposit Kelly", "2025-04-07", "payment", "debit", "Figures to be checked against the bank.",
        "Figures to be checked against the bank. | Catalog 2026.1 |"};
    std::size_t at = 0;
    for (const auto& want : in_order) {
        const auto found = text.find(want, at);
        ASSERT_NE(found, std::string::npos) << want << " after position " << at << " in\n" << text;
        at = found + want.size();
    }
    // Both tables print at the body's size, as "Report date:" does, the
    // ledger's header row included.
    if (const auto words = placed_words(pdf)) {
        auto height_of = [&](const std::string& text) {
            for (const auto& w : *words)
                if (w.text == text) return w.height();
            ADD_FAILURE() << text << " not placed";
            return 0.0;
        };
        const double body = height_of("Report");
        for (const std::string cell : {"Total", "Unallocated", "Description", "Deposit"})
            EXPECT_NEAR(height_of(cell), body, 0.2) << cell;
    }
    exec("UPDATE matters SET client_name = '' WHERE id = ?1", sale_);
    const std::string unnamed = pdf_text(read_bytes(export_doc("law_society_report_pdf")["path"].get<std::string>()));
    EXPECT_FALSE(has(unnamed, "Client:")) << unnamed;
}

// The regulator's workbook and the year-end sheet: their labels in the rows
// the report gives them, every value a text in the account's forms.
TEST_F(CaDocumentForms, ThePracticeWorkbooksLayTheirRowsOutAsTheReportGivesThem) {
    const json stats = ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    const json& a = stats["accounts"];
    auto money = [](const json& cents) { return tb::money::euro_cents_plain(cents.get<std::int64_t>()); };
    auto count_of = [](const json& n) { return std::to_string(n.get<long long>()); };
    const std::string matter = "Smith & Jones: Sale (CA-2)";
    using Rows = std::vector<std::vector<std::string>>;
    // The practice's figures, the two sheets naming the first two their own way.
    auto figures = [&](const std::string& funds, const std::string& count) {
        return Rows{{funds, money(a["total_funds_cents"])},
                    {count, count_of(a["matter_count"])},
                    {"Unallocated funds", money(a["unallocated_cents"])},
                    {"Negative balances", count_of(a["negative_balance_count"])},
                    {"Open flags", count_of(a["open_flags"])},
                    {"Red flags", count_of(a["red_flags"])},
                    {"Aged over 90 days", money(stats["aged_over_90_days_cents"])}};
    };
    auto joined = [](std::initializer_list<Rows> parts) {
        Rows out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Rows regulator = joined({
        {{"Law Society Client Account Report"}, {"Report date: 05 March 2026"}, {matter}, {}, {}},
        figures("Total client funds held", "Matters with balances"),
        {{"This matter balance", "\xE2\x82\xAC" "-12.50"},
         {},
         {},
         {"Date", "Type", "Direction", "Amount", "Description", "Reference"},
         // A row without a reference keeps its cell, empty.
         {"2025-04-05", "receipt", "credit", "\xE2\x82\xAC" "1234.56", "Deposit Kelly", ""},
         {"2025-04-07", "payment", "debit", "\xE2\x82\xAC" "1247.06", "Search fees", ""}},
    });
    const Rows year_end = joined({
        {{"Matter / Scope", "Smith & Jones: Sale"}},
        figures("Total client funds", "Matter count"),
        {{"Reconciliation overdue", stats["recon_overdue"].get<bool>() ? "Yes" : "No"}},
    });
    const std::string report = read_bytes(export_doc("law_society_report_xlsx")["path"].get<std::string>());
    const std::string summary = read_bytes(export_doc("year_end_xlsx")["path"].get<std::string>());
    EXPECT_EQ(sheet_texts(report, 1), regulator);
    EXPECT_EQ(sheet_texts(summary, 1), year_end);
    // Labels bold beside values that are not; every cell a text, amounts and
    // counts included.
    struct Styled {
        const std::string* xlsx;
        std::size_t row;
        bool value_plain;
    };
    for (const Styled& c : {Styled{&report, 0, false}, Styled{&report, 5, true}, Styled{&report, 12, true},
                            Styled{&report, 15, false}, Styled{&summary, 0, true}, Styled{&summary, 8, true}}) {
        const auto cells = sheet_cells(*c.xlsx, 1);
        ASSERT_LT(c.row, cells.size());
        const auto& row = cells[c.row];
        EXPECT_TRUE(row.front().styled) << "row " << c.row;
        for (const auto& cell : row) EXPECT_FALSE(cell.number) << "row " << c.row << ": " << cell.text;
        if (c.value_plain) {
            EXPECT_FALSE(row.back().styled) << "row " << c.row;
        }
    }
    // The ledger sheet heads with the matter's title in bold; its balance is plain.
    const auto ledger = sheet_cells(read_bytes(export_doc("ledger_xlsx")["path"].get<std::string>()), 1);
    ASSERT_GT(ledger.size(), 1u);
    ASSERT_EQ(ledger[0].size(), 2u);
    EXPECT_EQ(ledger[0][1].text, "Smith & Jones: Sale");
    EXPECT_TRUE(ledger[0][1].styled);
    EXPECT_FALSE(ledger[1].back().styled);
    // A client named, even with an empty name, takes row 3.
    exec("UPDATE matters SET client_name = '' WHERE id = ?1", sale_);
    const auto named = sheet_texts(read_bytes(export_doc("law_society_report_xlsx")["path"].get<std::string>()), 1);
    ASSERT_GT(named.size(), 3u);
    EXPECT_EQ(named[3], std::vector<std::string>{"Client: "});
}

// A void entry is listed in each report's ledger, in its place by date and
// marked so, while the balance printed above it leaves it out.
TEST_F(CaDocumentForms, AVoidEntryIsListedButLeftOutOfTheBalance) {
    json bounced = tx(5000, "credit", "receipt", "client_money", "void", sale_);
    bounced["transaction_date"] = "2025-04-06";
    bounced["description"] = "Bounced cheque";
    create(bounced);
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        std::string type, balance;
        std::vector<std::string> in_order;
    };
    const Case cases[] = {
        {"law_society_report_pdf", "Matter balance: " + euro + "-12.50",
         {"Deposit Kelly", "2025-04-06", "receipt", "credit", euro + "50.00", "Bounced cheque (void)", "2025-04-07"}},
        {"law_society_report_xlsx", "This matter balance | " + euro + "-12.50",
         {"Deposit Kelly", "2025-04-06 | receipt | credit | " + euro + "50.00 | Bounced cheque (void) | \n",
          "2025-04-07"}},
        {"ledger_xlsx", "Balance | " + euro + "-12.50",
         {"Deposit Kelly", "2025-04-06 | receipt | client_money | credit | " + euro + "50.00 | Bounced cheque (void) | \n",
          "2025-04-07"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string text = read_back(c.type);
        EXPECT_TRUE(has(text, c.balance)) << text;
        std::size_t at = 0;
        for (const auto& want : c.in_order) {
            const auto found = text.find(want, at);
            ASSERT_NE(found, std::string::npos) << want << " after position " << at << " in\n" << text;
            at = found + want.size();
        }
    }
}

// A matter with no entries: each ledger table is its header row alone, and a
// reference left empty puts no brackets after the title.
TEST_F(CaDocumentForms, AMatterWithoutEntriesHasItsLedgerHeaderAlone) {
    const std::string quiet = new_matter("Quinn: Gift of Site");
    exec("UPDATE matters SET reference = '' WHERE id = ?1", quiet);
    auto sheet = [&](const std::string& type) {
        return sheet_texts(read_bytes(export_doc(type, quiet)["path"].get<std::string>()), 1);
    };
    using Row = std::vector<std::string>;
    const auto report = sheet("law_society_report_xlsx");
    ASSERT_EQ(report.size(), 16u);
    EXPECT_EQ(report[2], Row{"Quinn: Gift of Site"});
    EXPECT_EQ(report[12], (Row{"This matter balance", "\xE2\x82\xAC" "0.00"}));
    EXPECT_EQ(report[15], (Row{"Date", "Type", "Direction", "Amount", "Description", "Reference"}));
    const auto ledger = sheet("ledger_xlsx");
    ASSERT_EQ(ledger.size(), 4u);
    EXPECT_EQ(ledger[1], (Row{"Balance", "\xE2\x82\xAC" "0.00"}));
    EXPECT_EQ(ledger[3], (Row{"Date", "Type", "Category", "Direction", "Amount", "Description", "Reference"}));

    const std::string pdf = pdf_text(read_bytes(export_doc("law_society_report_pdf", quiet)["path"].get<std::string>()));
    EXPECT_FALSE(has(pdf, "Quinn: Gift of Site (")) << pdf;
    const std::string header = "Description";
    const auto table = pdf.find(header, pdf.find("Matter balance: \xE2\x82\xAC" "0.00"));
    ASSERT_NE(table, std::string::npos) << pdf;
    const auto next = pdf.find("3. ", table);
    ASSERT_NE(next, std::string::npos) << pdf;
    const std::string below = pdf.substr(table + header.size(), next - table - header.size());
    EXPECT_EQ(below.find_first_not_of(" \n\r\t|"), std::string::npos) << below;
}

// A cell holds at most 32,767 characters: an entry whose reference is longer
// refuses each workbook that lists it, in the workbook writer's words,
// leaving no file, while the year-end sheet, which lists no entry, is made.
// The package, which holds the ledger workbook, is refused whole: no package
// and no audit row of it.
TEST_F(CaExports, AWorkbookCellPastItsLimitRefusesThatWorkbookAlone) {
    json t = tx(1000, "credit", "receipt", "client_money", "pending", sale_);
    t["reference"] = std::string(32768, 'r');
    create(t);
    const std::filesystem::path dir =
        std::filesystem::path(export_doc("year_end_xlsx")["path"].get<std::string>()).parent_path();
    for (const std::string type : {"ledger_xlsx", "law_society_report_xlsx"}) {
        const std::string got = fail("ca_export_document", {{"matterId", sale_}, {"exportType", type},
                                                            {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
        EXPECT_NE(got.find("String exceeds Excel's limit of 32,767 characters."), std::string::npos) << type << ": " << got;
    }
    const std::string zip =
        fail("ca_export_zip", {{"matterId", sale_}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    EXPECT_NE(zip.find("String exceeds Excel's limit of 32,767 characters."), std::string::npos) << zip;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'"), 1);  // the year-end sheet's
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Year_End_Summary.xlsx"});
    // A matter never exported before gets no folder from an export refused.
    const std::string fresh = new_matter("Fresh");
    json f = tx(1000, "credit", "receipt", "client_money", "pending", fresh);
    f["reference"] = std::string(32768, 'r');
    create(f);
    EXPECT_NE(fail("ca_export_zip", {{"matterId", fresh}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}), "");
    EXPECT_NE(fail("ca_export_document", {{"matterId", fresh}, {"exportType", "ledger_xlsx"},
                                          {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}),
              "");
    const std::filesystem::path fresh_dir = dir.parent_path() / ("client-account_Fresh_" + fresh);
    EXPECT_FALSE(std::filesystem::exists(fresh_dir));
    export_doc("year_end", fresh);
    EXPECT_TRUE(std::filesystem::is_directory(fresh_dir));  // the folder looked for is the one exports make
}

// Who asks changes the practice's figures, never one matter's own books: the
// master sees the firm, a fee earner their own matters, and the ledger
// documents of a matter both may see read the same.
TEST_F(CaExports, TheViewerChangesThePracticeFiguresAndNotTheMattersLedger) {
    dated(10000, sale_, "2025-01-02");
    const std::string unowned = new_matter("Nobody's");
    exec("UPDATE matters SET profile_id = NULL WHERE id = ?1", unowned);
    dated(40000, unowned, "2025-01-03");
    const auto bytes = [&](const std::string& type) { return read_bytes(export_doc(type)["path"].get<std::string>()); };
    const auto funds = [](const std::string& xlsx) {
        for (const auto& r : sheet_texts(xlsx, 1))
            if (r.size() > 1 && r[0] == "Total client funds") return r[1];
        return std::string("<no total>");
    };
    struct Seen {
        std::string ledger_pdf, ledger_docx, ledger_xlsx, voucher_pdf, year_end_funds;
    };
    const auto seen = [&] {
        return Seen{pdf_text(bytes("ledger_pdf")), docx_text(bytes("ledger_docx")), bytes("ledger_xlsx"),
                    pdf_text(bytes("voucher_pdf")), funds(bytes("year_end"))};
    };
    as_master();
    const Seen master = seen();
    tb::session::sign_in_profile(*state_, "profile-master");  // the same profile, as a fee earner
    const Seen earner = seen();
    EXPECT_EQ(master.year_end_funds, "\xE2\x82\xAC" "500.00");
    EXPECT_EQ(earner.year_end_funds, "\xE2\x82\xAC" "100.00");
    EXPECT_TRUE(has(master.ledger_pdf, "\xE2\x82\xAC" "100.00")) << master.ledger_pdf;
    EXPECT_EQ(master.ledger_pdf, earner.ledger_pdf);
    EXPECT_EQ(master.ledger_docx, earner.ledger_docx);
    EXPECT_TRUE(sheet_texts(master.ledger_xlsx, 1) == sheet_texts(earner.ledger_xlsx, 1));
    EXPECT_EQ(master.voucher_pdf, earner.voucher_pdf);
}

TEST_F(CaExports, PreviewThroughTheDispatcher) {
    json p = ok("ca_get_preview_html", {{"matterId", sale_}});
    EXPECT_TRUE(has(p["html"], "Balance: \xE2\x82\xAC" "0.00"));
    // One page, closing on its last line without a line feed after it.
    const std::string html = p["html"];
    EXPECT_TRUE(html.ends_with("</p>\n</body></html>")) << html;
    // A look at the account is no export: nothing filed, no audit row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'export'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + sale_ + "'"), 0);
    EXPECT_EQ(p["stats"]["matter_count"], 1);
    EXPECT_EQ(p["stats"]["total_funds_cents"], 0);
    EXPECT_EQ(fail("ca_get_preview_html", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

}  // namespace
}  // namespace tbtest
