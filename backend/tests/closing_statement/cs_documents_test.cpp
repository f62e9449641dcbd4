// The statement's documents read back: the PDFs through qpdf (their lines,
// totals and the funds flow's bars and arrows in the embedded font), the Word
// files' XML, the workbook's sheets, the package's entries and manifest, and
// where each export lands, is logged and filed.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "closing_statement/cs_fixture.hpp"
#include "modules/closing_statement/docgen/documents.hpp"
#include "modules/closing_statement/records/detail.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/scoped_env.hpp"
#include "support/xlsx_cells.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using Documents = ClosingStatementFixture;

// Binary mode keeps the bytes as written: PDFs and zip containers hold arbitrary bytes, and a
// text-mode read on Windows would translate line endings and break them. A path that can't be
// opened gives an empty string rather than an error, so a missing export shows up as a failed
// search or parse in the test that asked for it.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Takes the archive's bytes, not a path, so calls can be nested: a Word file inside the package is
// itself a zip, and entry(entry(zip, "X.docx"), "word/document.xml") reaches its text. Failure
// comes back as a marker string instead of an exception, which makes a following search for wanted
// text fail and, where the text is printed, say why.
std::string entry(const std::string& zip, const std::string& name) {
    auto entries = tb::docgen::read_zip(zip);
    if (!entries.ok()) return "<unreadable>";
    // The first entry of that name wins, so a duplicate later in the archive would go unseen here;
    // the package test compares the full list of names for that reason.
    for (const auto& e : entries.value())
        if (e.name == name) return e.data;
    return "<missing>";
}

// Runs of white space as one space, so texts compare as printed words.
std::string squeeze(const std::string& s) { return std::regex_replace(s, std::regex("\\s+"), " "); }

// Follows one export from the command to the file on disk, the log row and the filed document. The
// figures hang together: 485000.00 - 48500.00 - 388000.00 + 604.93 + 327.67 + 4850.00 + 3555.00 of
// fees, VAT and outlays gives 57837.60. The list below shows 575.00 and 130.00 of those 3555.00;
// the remaining 2850.00 is not looked for by line here.
TEST_F(Documents, TheClosingStatementPdfCarriesItsLinesAndTotals) {
    const std::string id = new_matter();
    ok("cs_load_sample_data", {{"matterId", id}});
    // A null outputPath is accepted and means the same as leaving it out, as the repeat export
    // further down does: the file goes to the configured export folder under its fixed name.
    json r = ok("cs_export_document", {{"matterId", id}, {"exportType", "closing_statement_pdf"}, {"outputPath", nullptr}});
    const std::string folder = export_dir_ + "/closing-statement_Purchase_of_12_Quay_Street_" + id;
    // The folder carries the matter's id after its title, so two matters with the same title can't
    // write over each other's fixed file names.
    EXPECT_EQ(r["path"], folder + "/Closing_Statement_Professional.pdf");
    EXPECT_EQ(r["files"], json::array({"Closing_Statement_Professional.pdf"}));
    const std::string pdf = slurp(r["path"]);
    const std::string printed = squeeze(pdf_text(pdf));
    // The euro sign is written as its UTF-8 bytes, and the literal is closed before the amount on
    // purpose: a hex escape takes in every hex digit that follows, so "\xAC485000" would be read
    // as one oversized escape. Keep the break when adding amounts. Credits print here without a
    // minus sign; the "Less:" label alone marks them, unlike the Word file and the preview.
    for (const char* want : {"Kilbride & Co 4 Quay Street CLOSING STATEMENT Matter reference: KB-2026-014",
                             "Indicative calculation only \xE2\x80\x94 subject to completion agreement",
                             "Property: 12 Oak Avenue, Ranelagh, Dublin 6", "Completion date: 1 July 2026",
                             "Purchase price \xE2\x82\xAC" "485000.00",
                             "Less: Deposit paid \xE2\x82\xAC" "48500.00",
                             "Plus: Council / Local Authority Rates (buyer owes seller) \xE2\x82\xAC" "604.93",
                             "Plus: Insurance Premium (buyer owes seller) \xE2\x82\xAC" "327.67",
                             "Less: Mortgage redemption \xE2\x80\x94 AIB \xE2\x82\xAC" "388000.00",
                             "Plus: Stamp duty \xE2\x82\xAC" "4850.00", "Plus: VAT @ 23.0% \xE2\x82\xAC" "575.00",
                             "Plus: Land Registry fees \xE2\x82\xAC" "130.00",
                             "Balance due on completion \xE2\x82\xAC" "57837.60",
                             "Figures rounded to 2 decimal places. Rules version: 2026.1"})
        EXPECT_NE(printed.find(want), std::string::npos) << want << "\n" << printed;
    // A search within the name, not an equality: an embedded subset's font name usually has a tag
    // and a plus sign before it, and the bold and italic faces add a suffix after it.
    for (const auto& f : pdf_fonts(pdf)) EXPECT_NE(f.find("LiberationSerif"), std::string::npos) << f;

    // Logged with its manifest and filed among the matter's documents.
    EXPECT_EQ(text("SELECT manifest_json FROM cs_exports"),
              R"({"completion_date":"2026-07-01","export_type":"closing_statement_pdf","filename":)"
              R"("Closing_Statement_Professional.pdf","matter_id":")" + id + R"(","rules_version":"2026.1"})");
    // The filing is counted apart from the log: the log gains a row for each export, while this
    // looks at the live documents of the matter that came from this tool.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id +
                    "' AND source_tool = 'closing-statement' AND deleted_at IS NULL"),
              1);
    // The same export again replaces the file and adds a log row.
    ok("cs_export_document", {{"matterId", id}, {"exportType", "closing_statement_pdf"}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_exports"), 2);
    // Export types are matched exactly, letter case included, and the message repeats the type as
    // it was sent.
    EXPECT_EQ(fail("cs_export_document", {{"matterId", id}, {"exportType", "Closing_Statement_PDF"}}),
              "Validation error: Unknown export type: Closing_Statement_PDF");
}

TEST_F(Documents, TheFundsFlowPrintsItsBarsAndArrowsInTheEmbeddedFont) {
    const std::string id = new_matter();
    ok("cs_load_sample_data", {{"matterId", id}});
    json r = ok("cs_export_document", {{"matterId", id}, {"exportType", "funds_flow_pdf"}});
    const std::string pdf = slurp(r["path"]);
    const std::string printed = squeeze(pdf_text(pdf));
    // The box-drawing line and the arrowhead as UTF-8 bytes. Both lie outside the basic Latin
    // range, so finding them in the extracted text shows that the embedded font maps them to real
    // characters.
    const std::string bar = "\xE2\x94\x80", arrow = "\xE2\x96\xBA";
    auto bars = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += bar;
        return s;
    };
    // The number of bars is part of what is checked: 18, 20 and 12 under the three section heads,
    // and a count set for each kind of arrow, such as 14 after "[Deposit]" and 5 after "[Mortgage
    // advance]". Several entries run over a line end, so they also fix which line follows which,
    // squeeze having turned the breaks into single spaces.
    for (const std::string& want : std::vector<std::string>{
             std::string("COMPLETION FUNDS FLOW Purchaser: Aoife Brennan Vendor: Cathal & Sarah Quinn Completion: 1 July 2026"),
          "SOURCES OF FUNDS " + bars(18) + " Deposit paid \xE2\x82\xAC" "48500.00 Mortgage (AIB) \xE2\x82\xAC" "388000.00",
          "Purchaser cash \xE2\x82\xAC" "57837.60 APPLICATION OF FUNDS " + bars(20),
          "Apportionments (buyer) \xE2\x82\xAC" "932.60 Legal fees & costs \xE2\x82\xAC" "3555.00",
          "FLOW DIAGRAM " + bars(12),
          "[Deposit] " + bars(14) + arrow + " [Vendor / completion account] \xE2\x82\xAC" "48500.00",
          "[Mortgage advance] " + bars(5) + arrow + " [Vendor / completion account] \xE2\x82\xAC" "388000.00",
          "[Purchaser cash] " + bars(9) + arrow + " [Balance on completion] \xE2\x82\xAC" "57837.60",
          std::string("Net balance due on completion: \xE2\x82\xAC" "57837.60")})
        EXPECT_NE(printed.find(want), std::string::npos) << want << "\n" << printed;
    // Every glyph came from the Times twin itself: no stand-in font was needed.
    for (const auto& f : pdf_fonts(pdf)) EXPECT_NE(f.find("LiberationSerif"), std::string::npos) << f;
}

// The package is made with the writer free: held once it is written, a save
// is answered; the log row, the filing and the time entry follow.
TEST_F(Documents, ThePackageIsMadeWithTheWriterFree) {
    // The same title as in the package test below, with a slash, a colon and a full stop in it, so
    // the held export also goes through the cleaning of names.
    const std::string id = new_matter("Purchase / Unit 4: 12 Main St.");
    ok("cs_load_sample_data", {{"matterId", id}});
    // The hold is named by the constant the export code shares with the tests, and the matter's id
    // is passed once more for the save that is tried during the hold. The answer that comes back
    // is the export's own, checked next.
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "cs_export_zip", {{"matterId", id}}, id);
    ASSERT_TRUE(made.ok) << made.error_text();
    // One row, no more: the save let in during the hold must neither lose the log entry nor cause
    // the package to be logged twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_exports WHERE export_type = 'zip'"), 1);
}

// Checks the package from the outside in: where it lands and its name, the entries in their order,
// the manifest, then a few figures inside each kind of document, and last the log and the filing.
// The title is cleaned in two ways, shown by the two parts of the path: the folder turns each odd
// character into "_" ("Purchase / Unit" gives "Purchase___Unit"), the file name turns a run into
// one and drops it at the end.
TEST_F(Documents, ThePackageHoldsEveryDocumentAndItsManifestAndIsFiled) {
    const std::string id = new_matter("Purchase / Unit 4: 12 Main St.");
    ok("cs_load_sample_data", {{"matterId", id}});
    // The caller's outputPath is ignored: the path expected below lies in the export folder, so a
    // caller can't choose where the package is written.
    json r = ok("cs_export_zip", {{"matterId", id}, {"outputPath", "/somewhere/else.zip"}});
    // Named by the matter's reference and title, never its id.
    const std::string path = export_dir_ + "/closing-statement_Purchase___Unit_4__12_Main_St__" + id +
                             "/KB_2026_014_Purchase_Unit_4_12_Main_St_closing_statement_package.zip";
    EXPECT_EQ(r["path"], path);
    // The order matters, since arrays are compared element by element. The list serves twice: as
    // it stands for the manifest's own "files", and with manifest.json added for the reply and for
    // the archive's entries. The manifest therefore names eight files and never itself, while the
    // reply names nine.
    const json names = json::array({"Closing_Statement_Professional.pdf", "Closing_Statement_Professional.docx",
                                    "Client_Summary.pdf", "Client_Summary.docx", "Apportionment_Breakdown.pdf",
                                    "Apportionment_Breakdown.docx", "Calculations.xlsx", "Funds_Flow_Diagram.pdf"});
    json all = names;
    all.push_back("manifest.json");
    EXPECT_EQ(r["files"], all);
    const std::string zip = slurp(path);
    auto entries = tb::docgen::read_zip(zip);
    // An assertion, not an expectation, because the loop below reads the value, which is there
    // only if the archive was readable.
    ASSERT_TRUE(entries.ok());
    std::vector<std::string> got;
    for (const auto& e : entries.value()) got.push_back(e.name);
    EXPECT_EQ(json(got), all);
    const json manifest = json::parse(entry(zip, "manifest.json"));
    EXPECT_EQ(manifest["files"], names);
    EXPECT_EQ(manifest["matter_id"], id);
    EXPECT_EQ(manifest["matter_reference"], "KB-2026-014");
    EXPECT_EQ(manifest["rules_version"], "2026.1");
    EXPECT_EQ(manifest["completion_date"], "2026-07-01");
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. It is made on the raw text, since comparing parsed objects would not show the order in
    // which the keys were written.
    EXPECT_EQ(entry(zip, "manifest.json").rfind(R"({"completion_date":)", 0), 0u);

    // The Word statement marks its credits; the summary states the balance.
    const std::string doc = entry(entry(zip, "Closing_Statement_Professional.docx"), "word/document.xml");
    EXPECT_NE(doc.find("-Less: Deposit paid: \xE2\x82\xAC" "48500.00"), std::string::npos);
    EXPECT_NE(doc.find("Balance due on completion: \xE2\x82\xAC" "57837.60"), std::string::npos);
    EXPECT_NE(entry(entry(zip, "Client_Summary.docx"), "word/document.xml")
                  .find("Balance due on completion: \xE2\x82\xAC" "57837.60"),
              std::string::npos);
    // Each Word file is set up with one-inch (1440 twip) margins all round.
    for (const char* name : {"Closing_Statement_Professional.docx", "Client_Summary.docx", "Apportionment_Breakdown.docx"}) {
        const std::string xml = entry(entry(zip, name), "word/document.xml");
        // The pattern stops after the left margin, leaving the tag open, so further attributes of
        // the margin element may follow without breaking the test.
        EXPECT_NE(xml.find(R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440")"), std::string::npos)
            << name << ": " << xml.substr(xml.find("<w:sectPr"));
    }
    const std::string summary = squeeze(pdf_text(entry(zip, "Client_Summary.pdf")));
    EXPECT_NE(summary.find("Legal fees & disbursements: \xE2\x82\xAC" "3555.00"), std::string::npos) << summary;
    // The purchaser's 184 days run from the completion date, 1 July, to 31 December, both counted:
    // 31 + 31 + 30 + 31 + 30 + 31. At a daily rate of 1200 / 365 they come to 604.93, the amount
    // the statement adds for the rates.
    const std::string breakdown = squeeze(pdf_text(entry(zip, "Apportionment_Breakdown.pdf")));
    EXPECT_NE(breakdown.find("Purchaser period (from completion) \xE2\x80\x94 184 days: \xE2\x82\xAC" "604.93"),
              std::string::npos)
        << breakdown;
    EXPECT_NE(breakdown.find("Net adjustment: \xE2\x82\xAC" "327.67"), std::string::npos);
    // The workbook's three sheets, the lines as text and figures as numbers.
    const std::string book = entry(zip, "Calculations.xlsx");
    const std::string workbook_xml = entry(book, "xl/workbook.xml");
    for (const char* sheet : {"name=\"Summary\"", "name=\"Apportionments\"", "name=\"Mortgages\""})
        EXPECT_NE(workbook_xml.find(sheet), std::string::npos) << sheet;
    EXPECT_NE(entry(book, "xl/sharedStrings.xml").find("Closing Statement Calculations"), std::string::npos);
    // The workbook stores the number itself, so the balance appears as 57837.6 without the closing
    // zero that the printed documents show.
    EXPECT_NE(entry(book, "xl/worksheets/sheet1.xml").find("<v>57837.6</v>"), std::string::npos);

    EXPECT_EQ(text("SELECT export_type FROM cs_exports"), "zip");
    // The package is filed as one document: the eight documents inside it get no filing of their
    // own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id +
                    "' AND source_tool = 'closing-statement' AND deleted_at IS NULL"),
              1);
}

// With no folder set, in the settings or the statement's own, an export goes
// under the default export folder, in a folder named by the first 40
// characters of the title (letters and digits of any script kept, anything
// else "_") and the matter's id.
TEST_F(Documents, WithNoFolderSetAnExportGoesUnderTheDefaultInAFolderNamedForTheMatter) {
    // Stands in the test's own directory, so the default folder, which is worked out from the
    // user's profile, never reaches the real one. The variable is set through a named object
    // because a nameless one would be destroyed at the end of its own statement, before any export
    // runs.
    const std::filesystem::path profile = outside_.path() / "profile";
    std::filesystem::create_directories(profile);  // a user's profile folder is there
    const ScopedEnv env("USERPROFILE", profile.string());
    // Both places hold blanks rather than nothing: a folder made of spaces has to count as not
    // set. If either were taken as a path, the expected location under the profile would not
    // match.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '  ') WHERE id = 'default'");
    exec("UPDATE cs_settings SET export_folder_path = ' '");
    const std::filesystem::path base = profile / "Documents" / "Tollbrae" / "Exports";
    // The three titles cover the rule's edges. In the first, accented letters stay, while a space
    // and a colon each give their own "_", so ": " becomes "__". The second is 6 + 44 = 50
    // characters long and is cut to 6 + 34 = 40. The empty title leaves nothing between the two
    // underscores before the id.
    const struct {
        std::string title, folder_title;
    } cases[] = {
        {"S\xC3\xA9 \xC3\x93 Briain: Caoimh\xC3\xADn", "S\xC3\xA9_\xC3\x93_Briain__Caoimh\xC3\xADn"},
        {"Lot 4 " + std::string(44, 'x'), "Lot_4_" + std::string(34, 'x')},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string id = new_matter("Set later");
        // Written straight into the row, so that the export reads exactly the case's text, the
        // empty title included.
        exec("UPDATE matters SET title = ?1 WHERE id = ?2", c.title, id);
        // The workbook can be made without a calculated statement, so these matters need no sample
        // data.
        const json r = ok("cs_export_document", {{"matterId", id}, {"exportType", "calculations_xlsx"}});
        EXPECT_EQ(r["path"], (base / ("closing-statement_" + c.folder_title + "_" + id) / "Calculations.xlsx").string());
        // The folders below the profile did not exist beforehand, so this also shows that the
        // export creates them.
        EXPECT_TRUE(std::filesystem::is_regular_file(r["path"].get<std::string>()));
    }
}

// A matter without a reference: the package's manifest says null, and the
// package is named by the title alone.
TEST_F(Documents, APackageOfAMatterWithoutAReferenceManifestsNoReference) {
    const std::string id = new_matter("Sale of 3 Pier Road");
    ok("cs_load_sample_data", {{"matterId", id}});
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", id);
    const json r = ok("cs_export_zip", {{"matterId", id}});
    // No leading underscore and no gap stands where the reference would have been; compare the
    // package above, whose name begins with "KB_2026_014_".
    EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()).filename(),
              "Sale_of_3_Pier_Road_closing_statement_package.zip");
    EXPECT_EQ(r["files"].back(), "manifest.json");
    const json manifest = json::parse(entry(slurp(r["path"]), "manifest.json"));
    EXPECT_NULL_MEMBER(manifest, "matter_reference") << manifest.dump();
    // Eight documents as for any package: a matter without a reference still gets the complete
    // set.
    EXPECT_EQ(manifest["files"].size(), 8u);
    // The log keeps the same manifest as the one inside the archive. Both are parsed first, so the
    // comparison is of contents and not of spacing or key order.
    EXPECT_EQ(json::parse(text("SELECT manifest_json FROM cs_exports WHERE export_type = 'zip'")), manifest);
}

// Two outlays typed to a tenth of a cent print to the cent in every export
// and add up to the total and balance printed beside them; the stored
// document keeps what was typed.
TEST_F(Documents, EveryExportPrintsEachOutlayToTheCentAndTheTotalTheyAddUpTo) {
    // The amounts are picked so that the order of rounding shows. Each 10.004 rounds to 10.00, and
    // two of them make 20.00; added first, they make 20.008, which would round to 20.01 and
    // disagree with the two printed lines. The balance follows in the same way: 1000.00 + 20.00 =
    // 1020.00, not 1020.01.
    const std::string id = new_matter();
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["purchase"]["price"] = 1000;
    d["fees"]["disbursements"] = json::array({{{"id", "x1"}, {"description", "Land Registry fees"}, {"amount", 10.004}},
                                              {{"id", "x2"}, {"description", "Search fees"}, {"amount", 10.004}}});
    json saved = ok("cs_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["statement"]["disbursements_total"], 20.0);
    EXPECT_EQ(saved["statement"]["balance_due"], 1020.0);
    // Read from the table rather than through the detail command, to see what was really stored:
    // rounding belongs to the calculated statement and must not flow back into the user's input.
    const json stored = json::parse(text("SELECT data_json FROM cs_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(stored["fees"]["disbursements"][0]["amount"], 10.004);
    EXPECT_EQ(stored["fees"]["disbursements"][1]["amount"], 10.004);

    const std::string euro = "\xE2\x82\xAC";
    // Exports one type and returns the file's bytes. Each call goes through the full command, so
    // what is read is the file a user would get and not the direct output of a document function.
    const auto made = [&](const char* type) {
        json r = ok("cs_export_document", {{"matterId", id}, {"exportType", type}});
        return slurp(r["path"]);
    };
    const std::string statement = squeeze(pdf_text(made("closing_statement_pdf")));
    for (const std::string& want : {"Plus: Land Registry fees " + euro + "10.00", "Plus: Search fees " + euro + "10.00",
                                    "Balance due on completion " + euro + "1020.00"})
        EXPECT_NE(statement.find(want), std::string::npos) << want << "\n" << statement;
    const std::string summary = squeeze(pdf_text(made("client_summary_pdf")));
    for (const std::string& want : {"Legal fees & disbursements: " + euro + "20.00",
                                    "Balance due on completion: " + euro + "1020.00"})
        EXPECT_NE(summary.find(want), std::string::npos) << want << "\n" << summary;
    // Compared as whole paragraphs, unlike the PDF searches above, so text before or after the
    // wanted line would make this fail.
    const auto lines = docx_body_lines(made("closing_statement_docx"));
    for (const std::string& want : {"Plus: Land Registry fees: " + euro + "10.00", "Plus: Search fees: " + euro + "10.00",
                                    "Balance due on completion: " + euro + "1020.00"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
    const std::string html = ok("cs_get_preview_html", {{"matterId", id}})["html"];
    EXPECT_NE(html.find("<tr><td>Balance due on completion</td><td class=\"amount\">" + euro + "1020.00</td></tr>"),
              std::string::npos);
}

// A price and a deposit typed to a thousandth of a euro print to the cent in
// the statement, its Word file and the preview, and the balance printed under
// them is the one those two lines make; the stored document keeps what was typed.
TEST_F(Documents, ThePriceAndDepositPrintToTheCentAndMakeThePrintedBalance) {
    // Here too the rounding must come before the arithmetic: 485000.004 prints as 485000.00 and
    // 48500.005 as 48500.01, and their difference is 436499.99. Subtracting what was typed gives
    // 436499.999, which would print as 436500.00 and not match the two lines above it.
    const std::string id = new_matter();
    json d = ok("cs_get_detail", {{"matterId", id}});
    d["purchase"]["price"] = 485000.004;
    d["purchase"]["deposit_paid"] = 48500.005;
    json saved = ok("cs_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["statement"]["purchase_price"], 485000.0);
    EXPECT_EQ(saved["statement"]["deposit_paid"], 48500.01);
    EXPECT_EQ(saved["statement"]["balance_due"], 436499.99);
    const json stored = json::parse(text("SELECT data_json FROM cs_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(stored["purchase"]["price"], 485000.004);
    EXPECT_EQ(stored["purchase"]["deposit_paid"], 48500.005);

    const std::string euro = "\xE2\x82\xAC";
    const auto made = [&](const char* type) {
        json r = ok("cs_export_document", {{"matterId", id}, {"exportType", type}});
        return slurp(r["path"]);
    };
    const std::string statement = squeeze(pdf_text(made("closing_statement_pdf")));
    // The deposit shows the difference between the formats: no sign in the PDF, a leading "-" in
    // the Word file's paragraph below.
    for (const std::string& want : {"Purchase price " + euro + "485000.00", "Less: Deposit paid " + euro + "48500.01",
                                    "Balance due on completion " + euro + "436499.99"})
        EXPECT_NE(statement.find(want), std::string::npos) << want << "\n" << statement;
    const auto lines = docx_body_lines(made("closing_statement_docx"));
    for (const std::string& want : {"Purchase price: " + euro + "485000.00", "-Less: Deposit paid: " + euro + "48500.01",
                                    "Balance due on completion: " + euro + "436499.99"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
    const std::string html = ok("cs_get_preview_html", {{"matterId", id}})["html"];
    EXPECT_NE(html.find("<tr><td>Balance due on completion</td><td class=\"amount\">" + euro + "436499.99</td></tr>"),
              std::string::npos);
}

// Looks at the preview as the command returns it, page and evaluation together, with the sample
// data loaded. The exact layout of the page and the class of each item are pinned down in the
// later preview tests; here it is enough that a credit, a finished checklist item and a warning
// are there.
TEST_F(Documents, ThePreviewShowsTheStatementChecklistAndWarnings) {
    const std::string id = new_matter();
    ok("cs_load_sample_data", {{"matterId", id}});
    json p = ok("cs_get_preview_html", {{"matterId", id}});
    const std::string html = p["html"];
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/>", 0), 0u);
    EXPECT_NE(html.find("<tr><td>Less: Deposit paid</td><td class=\"amount\">-\xE2\x82\xAC" "48500.00</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<li class=\"checklist-complete\">Purchase price set</li>"), std::string::npos);
    EXPECT_NE(html.find("<li class=\"warning-info\">"), std::string::npos);
    // Fourteen is the length of "</body></html>", so nothing may follow the closing tags, not even
    // a line feed.
    EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");
    EXPECT_TRUE(p["evaluation"]["can_export"]);
}

// Calls the document functions directly, with no database or command between. The documents that
// print statement figures must refuse with an error when there is no statement, rather than print
// zeros; the breakdowns and the preview work from the detail itself and must still be made.
TEST(CsDocuments, WithoutAStatementOnlyTheBreakdownsAreMade) {
    using namespace tb::closing;
    CsDetail d = new_cs_detail("m1");
    ApportionmentLine l;
    l.id = "l1";
    l.description = "Ground <Rent> & \"Co\"";
    d.apportionments = {l};
    CsDocumentContext ctx;
    ctx.firm_name = "Kilbride & Co";
    ctx.settings.disclaimer_text = "";
    // The list holds plain function pointers and deduces one type for them, so every function
    // named here must keep the same signature.
    for (auto* fn : {closing_statement_pdf, client_summary_pdf, funds_flow_diagram_pdf, closing_statement_docx,
                     client_summary_docx}) {
        auto r = fn(d, ctx);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "No statement calculated");
    }
    // The line has no calculation either, and is still listed, with a note in place of its
    // figures, so a missing date or amount does not make the line vanish from the page.
    auto pdf = apportionment_breakdown_pdf(d, ctx);
    ASSERT_TRUE(pdf.ok());
    EXPECT_NE(squeeze(pdf_text(pdf.value())).find("(not calculated \xE2\x80\x94 missing data)"), std::string::npos);
    auto docx = apportionment_breakdown_docx(d, ctx);
    ASSERT_TRUE(docx.ok());
    EXPECT_NE(entry(docx.value(), "word/document.xml").find("Ground &lt;Rent&gt; &amp; &quot;Co&quot;"),
              std::string::npos);
    // The preview takes the current day as an argument, which keeps the test independent of the
    // clock. Without a statement the table is there but empty.
    auto preview = cs_preview_html(d, std::chrono::sys_days{std::chrono::year{2026} / 5 / 1});
    EXPECT_NE(preview.html.find("<table></table>"), std::string::npos);
}

// The funds flow names only the money that moves: a line whose amount is
// nothing is left out, save the purchaser's cash arrow and the net balance,
// which always print (a balance of nothing or below it included), and the
// mortgage is named by the first lender alone.
TEST(CsDocuments, TheFundsFlowListsOnlyTheFundsThatMove) {
    using namespace tb::closing;
    // One purchase in figures, with the texts that must be printed and those that must not. The
    // figures are put into the statement as they are and need not add up, because the diagram
    // prints what the statement holds and does not work it out again.
    struct Case {
        const char* name;
        std::vector<const char*> lenders;
        double mortgage_total, stamp_duty, fees, balance;
        std::vector<std::string> printed, absent;
    };
    const std::string arrow = "\xE2\x96\xBA", euro = "\xE2\x82\xAC";
    // The wanted texts that span two lines prove absence as well: "FLOW DIAGRAM" straight after
    // the price means no other application was listed. The trailing "] " and euro sign also count:
    // "[Purchaser] " can't match "[Purchaser cash] ", and "Purchaser cash" with the euro sign
    // finds the line among the sources but not the arrow, which prints in both cases.
    const Case cases[] = {
        {"a cash purchase with nothing else to pay and nothing owing", {}, 0, 0, 0, 0,
         {"APPLICATION OF FUNDS", "Sale / purchase price " + euro + "250000.00 FLOW DIAGRAM",
          "[Balance on completion] " + euro + "0.00 Net balance due on completion: " + euro + "0.00"},
         {"Mortgage", "Purchaser cash " + euro, "Stamp duty", "Legal fees", "Apportionments", "[Purchaser] "}},
        {"two mortgages, a refund due to the purchaser", {"Bank of Ireland", "PTSB"}, 300000, 2500, 3075, -120.5,
         {"Mortgage (Bank of Ireland) " + euro + "300000.00", "Stamp duty " + euro + "2500.00",
          "Legal fees & costs " + euro + "3075.00", "Mortgage discharge " + euro + "300000.00",
          "[Mortgage advance] ", "[Revenue / stamp duty] " + euro + "2500.00",
          "[Solicitor fees] " + euro + "3075.00", "[Balance on completion] " + euro + "-120.50",
          "Net balance due on completion: " + euro + "-120.50"},
         {"PTSB", "Purchaser cash " + euro}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsDetail d = new_cs_detail("m1");
        d.meta.property_address = "3 Strand Road";
        // The lenders get a name and no figure. The 300000.00 printed comes from the statement's
        // mortgage total, and is shown whole under the first lender, although there are two.
        for (const char* lender : c.lenders) {
            MortgageRedemption m;
            m.lender = lender;
            d.mortgages.push_back(m);
        }
        StatementSnapshot s;
        s.purchase_price = 250000;
        s.mortgage_total = c.mortgage_total;
        s.stamp_duty = c.stamp_duty;
        s.legal_fees = c.fees;
        s.balance_due = c.balance;
        d.statement = s;
        CsDocumentContext ctx;
        ctx.firm_name = "Kilbride & Co";
        ctx.settings.disclaimer_text = "Indicative only.";
        auto pdf = funds_flow_diagram_pdf(d, ctx);
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        const std::string printed = squeeze(pdf_text(pdf.value()));
        // No address line under the firm's name when the firm has none.
        EXPECT_NE(printed.find("Kilbride & Co FUNDS FLOW DIAGRAM Indicative only. Property: 3 Strand Road"), std::string::npos)
            << printed;
        EXPECT_NE(printed.find("[Purchaser cash] "), std::string::npos) << printed;
        for (const auto& want : c.printed) EXPECT_NE(printed.find(want), std::string::npos) << want << "\n" << printed;
        // These searches would also succeed on an empty text, so they rely on the wanted texts
        // having been found in the same string just before.
        for (const auto& not_wanted : c.absent)
            EXPECT_EQ(printed.find(not_wanted), std::string::npos) << not_wanted << "\n" << printed;
    }
}

// A line switched off is in no breakdown; the preview escapes what it is
// given but leaves an apostrophe as typed.
TEST(CsDocuments, TheBreakdownsLeaveOutLinesSwitchedOffAndThePreviewEscapes) {
    using namespace tb::closing;
    // Sets one enabled line beside a disabled one, and text holding each character that needs
    // escaping. The two formats differ on purpose here: the Word XML writes the apostrophe as an
    // entity, the preview's HTML keeps it, and both escape angle brackets, ampersand and double
    // quotes.
    CsDetail d = new_cs_detail("m1");
    d.meta.vendor_liable_notice = "Vendor's <share> & \"day\"";
    ApportionmentLine on, off;
    on.description = "Service charge";
    on.enabled = true;
    off.description = "Ground rent";
    off.enabled = false;
    d.apportionments = {on, off};
    StatementSnapshot s;
    // The label is escaped in the table cell like any other text, and the amount 1250.5 gets its
    // second decimal when printed.
    s.lines = {StatementLine{StatementLineKind::purchase_price, "Price <incl. fixtures>", 1250.5, false, std::nullopt}};
    d.statement = s;
    CsDocumentContext ctx;
    ctx.firm_name = "Kilbride & Co";
    ctx.address_line1 = "1 Main Street";
    auto pdf = apportionment_breakdown_pdf(d, ctx);
    ASSERT_TRUE(pdf.ok());
    const std::string printed = squeeze(pdf_text(pdf.value()));
    EXPECT_NE(printed.find("Kilbride & Co 1 Main Street APPORTIONMENT BREAKDOWN"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Service charge"), std::string::npos);
    EXPECT_EQ(printed.find("Ground rent"), std::string::npos);
    auto docx = apportionment_breakdown_docx(d, ctx);
    ASSERT_TRUE(docx.ok());
    const std::string xml = entry(docx.value(), "word/document.xml");
    EXPECT_NE(xml.find("Service charge"), std::string::npos);
    // Means something only because the enabled line was found in the same XML just above: a marker
    // text from a failed read would hold neither line.
    EXPECT_EQ(xml.find("Ground rent"), std::string::npos);
    EXPECT_NE(xml.find("Vendor&apos;s &lt;share&gt; &amp; &quot;day&quot;"), std::string::npos);
    const std::string html = cs_preview_html(d, std::chrono::sys_days{std::chrono::year{2026} / 5 / 1}).html;
    EXPECT_NE(html.find("<strong>Apportionment notice:</strong> Vendor's &lt;share&gt; &amp; &quot;day&quot;</p>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td>Price &lt;incl. fixtures&gt;</td><td class=\"amount\">\xE2\x82\xAC" "1250.50</td></tr>"),
              std::string::npos)
        << html;
}

// A small statement with a credit, a balance due marked as a credit, a
// breakdown line worked out, one not worked out and one switched off.
tb::closing::CsDetail small_statement() {
    using namespace tb::closing;
    // The figures deliberately disagree, so that a test can tell where each document takes its
    // numbers from. The balance line says 50 while the statement's balance_due says 900: the
    // closing statement prints its lines and shows 50.00, the client summary and the funds flow
    // use the field and show 900.00. Changing one of these means changing the expected texts of
    // both tests below.
    CsDetail d = new_cs_detail("m1");
    d.meta.property_address = "3 Strand Road";
    d.meta.completion_date = "2026-07-01";
    d.meta.vendor_liable_notice = "Vendor pays to the day before.";
    d.parties.purchaser = "Aoife Brennan";
    d.parties.vendor = "Cathal Quinn";
    ApportionmentLine rates, rent, off;
    rates.description = "Rates";
    rates.enabled = true;
    ApportionmentCalculation calc;
    // A band is a label, a number of days and an amount, printed as "Vendor period — 10 days:
    // €12.50". The net adjustment is set apart at 7.25 and is printed as given, not summed from
    // the bands.
    calc.bands = {ApportionmentBand{"Vendor period", 10, 12.5}};
    calc.net_adjustment = 7.25;
    rates.calculation = calc;
    rent.description = "Ground rent";
    rent.enabled = true;
    off.description = "Service charge";
    off.enabled = false;
    d.apportionments = {rates, rent, off};
    StatementSnapshot s;
    // The flag after the amount marks a credit, which gives the Word file its leading "-". It is
    // set on the balance as well, to show that the sign follows the flag and not the kind of line.
    s.lines = {StatementLine{StatementLineKind::purchase_price, "Purchase price", 1000, false, std::nullopt},
               StatementLine{StatementLineKind::deposit, "Less: Deposit paid", 100, true, std::nullopt},
               StatementLine{StatementLineKind::balance_due, "Balance due on completion", 50, true, std::nullopt}};
    s.purchase_price = 1000;
    s.deposit_paid = 100;
    s.stamp_duty = 10;
    // Fees, VAT and outlays are three fields that the summary and the funds flow print as one sum:
    // 20 + 4.6 + 0.4 = 25.00.
    s.legal_fees = 20;
    s.vat = 4.6;
    s.disbursements_total = 0.4;
    s.apportionments_seller_owes = 7.25;
    s.balance_due = 900;
    s.rules_version = "2026.1";
    s.completion_date = "2026-07-01";
    d.statement = s;
    return d;
}

// The disclaimer is the one thing the callers vary: empty for the Word test, where it must leave
// an empty paragraph, and a short text for the PDF tests, where its place is checked.
tb::closing::CsDocumentContext small_context(std::string disclaimer) {
    tb::closing::CsDocumentContext ctx;
    ctx.firm_name = "Kilbride & Co";
    ctx.address_line1 = "1 Main Street";
    ctx.reference = "KB-1";
    ctx.settings.disclaimer_text = std::move(disclaimer);
    return ctx;
}

// The Word documents paragraph by paragraph, bold ones marked "**": the
// header without the firm's address or a blank, an empty disclaimer kept as
// an empty paragraph, "-" before every credit line (the balance due's too),
// no rounding note, the summary stating the balance alone, and a breakdown
// line not worked out giving only its description.
TEST(CsDocuments, TheWordDocumentsHoldTheirParagraphsInOrder) {
    using namespace tb::closing;
    const CsDetail d = small_statement();
    const CsDocumentContext ctx = small_context("");
    const std::string euro = "\xE2\x82\xAC";
    // The type of the function pointer is taken from the first document's function, so the other
    // two fit only as long as they share its signature.
    const struct {
        const char* name;
        decltype(&closing_statement_docx) make;
        std::vector<std::string> paragraphs;
    } cases[] = {
        {"closing statement", closing_statement_docx,
         {"**Kilbride & Co", "**CLOSING STATEMENT", "Matter reference: KB-1", "", "Property: 3 Strand Road",
          "Completion date: 1 July 2026", "Vendor pays to the day before.", "Purchase price: " + euro + "1000.00",
          "-Less: Deposit paid: " + euro + "100.00", "-Balance due on completion: " + euro + "50.00",
          "Rules version: 2026.1"}},
        {"client summary", client_summary_docx,
         {"**Kilbride & Co", "**COMPLETION SUMMARY", "Matter reference: KB-1", "",
          "**Balance due on completion: " + euro + "900.00"}},
        {"apportionment breakdown", apportionment_breakdown_docx,
         {"**Kilbride & Co", "**APPORTIONMENT BREAKDOWN", "Matter reference: KB-1", "",
          "Vendor pays to the day before.", "**Rates", "  Vendor period \xE2\x80\x94 10 days: " + euro + "12.50",
          "  Net adjustment: " + euro + "7.25", "**Ground rent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto docx = c.make(d, ctx);
        ASSERT_TRUE(docx.ok()) << docx.error().message();
        // The whole list is compared, so an added, lost or moved paragraph fails the case, and so
        // does a change of bold. Spaces count too: the two before a band and before the net
        // adjustment are part of the expected text.
        EXPECT_EQ(docx_body_lines_marking_bold(docx.value()), c.paragraphs);
    }
}

// The PDFs line by line, bold lines marked "**": the firm's address under its
// name, the title, the reference and the disclaimer; the summary's fees
// summed and its disclaimer printed again at the end; the breakdown's bands
// and net adjustment under each line switched on, a line not worked out
// saying so; the funds flow's section heads and net balance in bold, the
// seller's apportionments in brackets, and only the money that moves.
TEST(CsDocuments, ThePdfsPrintTheirLinesInOrder) {
    using namespace tb::closing;
    const CsDetail d = small_statement();
    const CsDocumentContext ctx = small_context("Indicative only.");
    const std::string euro = "\xE2\x82\xAC", arrow = "\xE2\x96\xBA";
    auto bars = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "\xE2\x94\x80";
        return s;
    };
    // The expected lines follow the page from top to bottom. In the funds flow, a mortgage total
    // that was never set leaves out its source, its discharge and its arrow, while the stamp duty
    // of 10.00 and the fees of 25.00 each appear twice, once as an application and once as an
    // arrow from the purchaser.
    const struct {
        const char* name;
        decltype(&closing_statement_pdf) make;
        std::vector<std::string> lines;
    } cases[] = {
        {"closing statement", closing_statement_pdf,
         {"**Kilbride & Co", "1 Main Street", "**CLOSING STATEMENT", "Matter reference: KB-1", "Indicative only.",
          "Property: 3 Strand Road", "Completion date: 1 July 2026", "Vendor pays to the day before.",
          "Purchase price " + euro + "1000.00", "Less: Deposit paid " + euro + "100.00",
          "Balance due on completion " + euro + "50.00", "Figures rounded to 2 decimal places.",
          "Rules version: 2026.1"}},
        {"client summary", client_summary_pdf,
         {"**Kilbride & Co", "1 Main Street", "**COMPLETION SUMMARY", "Matter reference: KB-1", "Indicative only.",
          "Purchaser: Aoife Brennan", "Property: 3 Strand Road", "Purchase price: " + euro + "1000.00",
          "Deposit paid: " + euro + "100.00", "Stamp duty: " + euro + "10.00",
          "Legal fees & disbursements: " + euro + "25.00", "**Balance due on completion: " + euro + "900.00",
          "Indicative only."}},
        {"apportionment breakdown", apportionment_breakdown_pdf,
         {"**Kilbride & Co", "1 Main Street", "**APPORTIONMENT BREAKDOWN", "Matter reference: KB-1",
          "Indicative only.", "Vendor pays to the day before.", "**Rates",
          "Vendor period \xE2\x80\x94 10 days: " + euro + "12.50", "Net adjustment: " + euro + "7.25",
          "**Ground rent", "(not calculated \xE2\x80\x94 missing data)"}},
        {"funds flow diagram", funds_flow_diagram_pdf,
         {"**Kilbride & Co", "1 Main Street", "**FUNDS FLOW DIAGRAM", "Matter reference: KB-1", "Indicative only.",
          "Property: 3 Strand Road", "**COMPLETION FUNDS FLOW", "Purchaser: Aoife Brennan", "Vendor: Cathal Quinn",
          "Completion: 1 July 2026", "**SOURCES OF FUNDS", bars(18), "Deposit paid " + euro + "100.00",
          "Purchaser cash " + euro + "900.00", "**APPLICATION OF FUNDS", bars(20),
          "Sale / purchase price " + euro + "1000.00", "Stamp duty " + euro + "10.00",
          "Apportionments (credit) (" + euro + "7.25)", "Legal fees & costs " + euro + "25.00", "**FLOW DIAGRAM",
          bars(12), "[Deposit] " + bars(14) + arrow + " [Vendor / completion account] " + euro + "100.00",
          "[Purchaser] " + bars(12) + arrow + " [Revenue / stamp duty] " + euro + "10.00",
          "[Purchaser] " + bars(12) + arrow + " [Solicitor fees] " + euro + "25.00",
          "[Purchaser cash] " + bars(9) + arrow + " [Balance on completion] " + euro + "900.00",
          "**Net balance due on completion: " + euro + "900.00", "Indicative only."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pdf = c.make(d, ctx);
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        // Equality of the lists also rules out repeated or extra lines, which is how the
        // disclaimer printed twice in the summary and in the funds flow, and once in the other
        // two, is held fast.
        EXPECT_EQ(pdf_lines_marking_bold(pdf.value()), c.lines);
    }
}

// The sizes the funds flow is set in: the firm's name at 14 points, its
// title and body at 12, the net balance at 11; the page's margin 14 mm; the
// disclaimer in italic.
TEST(CsDocuments, TheFundsFlowIsSetInItsSizesWithinItsMargin) {
    using namespace tb::closing;
    // Sizes are checked through the height of the printed words, since the extracted text alone
    // says nothing about them. The disclaimer must not be empty here, or no italic text would be
    // set and the last check would find no such font.
    const std::string pdf = funds_flow_diagram_pdf(small_statement(), small_context("Indicative only.")).value();
    const auto words = placed_words(pdf);
    // The positions come from an outside tool, so a machine without it skips the test instead of
    // failing it.
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    // Returns the first word on the page with exactly this text, so the words asked for are chosen
    // for where they first occur: "FUNDS" is the title's, ahead of the section heads. The result
    // refers into the list of words and stays valid as long as that list does. A word not found is
    // reported as a failure, and another is returned so that the test can run on.
    auto first = [&](const std::string& text) -> const PlacedWord& {
        for (const auto& w : *words)
            if (w.text == text) return w;
        ADD_FAILURE() << "no word " << text;
        return words->front();
    };
    // The yardstick, set at 12 points. Heights are compared with it and not with a number of
    // points, because a word's box depends on the font's own measures as well as on its size.
    const PlacedWord& body = first("Main");  // of the address line, plain
    // The expected ratios are 14/12 = 1.167, 12/12 = 1 and 11/12 = 0.917. The tolerance of 0.03 is
    // well under the 0.083 between 11 and 12 points, so neighbouring sizes can't be taken for each
    // other.
    for (const auto& [text, size] : {std::pair<std::string, double>{"Kilbride", 14}, {"FUNDS", 12}, {"Strand", 12},
                                     {"Net", 11}})
        EXPECT_NEAR(first(text).height() / body.height(), size / 12.0, 0.03) << text;
    // Millimetres to points: 14 / 25.4 inches at 72 points to the inch, about 39.7. The 1.5 points
    // allowed around it are roughly half a millimetre.
    const double margin = 14 / 25.4 * 72;
    EXPECT_NEAR(first("Kilbride").x, margin, 1.5);
    EXPECT_GT(first("Kilbride").y, margin - 1.5);
    // Only the left edge of each word is looked at, so this guards the left margin and not the
    // right.
    for (const auto& w : *words) EXPECT_GE(w.x, margin - 1.5) << w.text;
    const auto fonts = pdf_fonts(pdf);
    EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                            [](const std::string& f) { return f.ends_with("LiberationSerif-Italic"); }));
}

// The preview page is the fixed page with only its four insertions filled:
// nineteen lines joined by line feeds, none after the last.
TEST(CsDocuments, ThePreviewIsTheFixedPageAroundItsInsertions) {
    using namespace tb::closing;
    // No statement, no completion date and a one-word notice keep the inserted parts short, so
    // that nearly every line of the page can be compared in full.
    CsDetail d = new_cs_detail("m1");
    d.meta.vendor_liable_notice = "Notice";
    const std::string html = cs_preview_html(d, std::chrono::sys_days{std::chrono::year{2026} / 5 / 1}).html;
    std::vector<std::string> lines;
    std::stringstream in(html);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Stops the test if the count is wrong, because the checks below index the lines directly, up
    // to 18.
    ASSERT_EQ(lines.size(), 19u) << html;
    // Needed beside the count: reading by lines drops a line feed at the very end without yielding
    // another line, so nineteen lines would be counted with or without it.
    EXPECT_NE(html.back(), '\n');
    // Pairs of a line's index, from 0, and its full text. Indexes 15 and 16 are left out since
    // their lists depend on the checklist and the warnings; they are checked below by how they
    // begin and end.
    const std::vector<std::pair<std::size_t, std::string>> fixed = {
        {0, "<!DOCTYPE html>"},
        {1, "<html><head><meta charset=\"utf-8\"/>"},
        {2, "<style>"},
        {3, "  body { font-family: Georgia, serif; margin: 1.5rem; color: #1a1a1a; }"},
        {4, "  h1 { font-size: 1.25rem; }"},
        {5, "  .notice { background: #fff8e1; border-left: 4px solid #f9a825; padding: 0.75rem; margin: 1rem 0; }"},
        {6, "  table { width: 100%; border-collapse: collapse; margin: 1rem 0; }"},
        {7, "  td { padding: 0.35rem 0; border-bottom: 1px solid #eee; }"},
        {8, "  .amount { text-align: right; font-variant-numeric: tabular-nums; }"},
        {9, "  .disclaimer { font-size: 0.85rem; color: #666; font-style: italic; margin-top: 1.5rem; }"},
        {10, "  ul { padding-left: 1.25rem; }"},
        {11, "</style></head><body>"},
        {12, "  <h1>Closing Statement Preview</h1>"},
        {13, "  <p class=\"notice\"><strong>Apportionment notice:</strong> Notice</p>"},
        {14, "  <table></table>"},
        {17, "  <p class=\"disclaimer\">Indicative calculation only \xE2\x80\x94 subject to completion agreement, lender "
             "redemption statement, and solicitor verification. Figures rounded to 2 decimal places.</p>"},
        {18, "</body></html>"},
    };
    for (const auto& [at, want] : fixed) EXPECT_EQ(lines[at], want) << "line " << at + 1;
    for (const auto& [at, head] : {std::pair<std::size_t, std::string>{15, "  <h2>Checklist</h2><ul>"},
                                   {16, "  <h2>Warnings</h2><ul>"}}) {
        EXPECT_EQ(lines[at].rfind(head, 0), 0u) << lines[at];
        EXPECT_EQ(lines[at].substr(lines[at].size() - 5), "</ul>") << lines[at];
    }
}

// The preview's checklist classes each item as done, not applicable or
// pending; the page has no class of its own for an item overridden by hand,
// which shows as pending. Warnings are classed by their severity.
TEST(CsDocuments, ThePreviewClassesEachChecklistItemAndWarning) {
    using namespace tb::closing;
    CsDetail d = new_cs_detail("m1");
    // Replaces whatever checklist a new detail starts with, so the list in the page can be
    // compared from its opening tag to its closing one. The statuses are mixed on purpose: items
    // come out in the order given here, not grouped by class.
    d.checklist = {ChecklistItem{"keys", "Keys <held>", ChecklistStatus::overridden, true, "agent"},
                   ChecklistItem{"searches", "Searches back", ChecklistStatus::pending, true, std::nullopt},
                   ChecklistItem{"survey", "Survey read", ChecklistStatus::complete, false, std::nullopt},
                   ChecklistItem{"lease", "Lease seen", ChecklistStatus::na, false, std::nullopt}};
    const std::string html = cs_preview_html(d, std::chrono::sys_days{std::chrono::year{2026} / 5 / 1}).html;
    EXPECT_NE(html.find("  <h2>Checklist</h2><ul><li class=\"checklist-pending\">Keys &lt;held&gt;</li>"
                        "<li class=\"checklist-pending\">Searches back</li>"
                        "<li class=\"checklist-complete\">Survey read</li>"
                        "<li class=\"checklist-na\">Lease seen</li></ul>\n"),
              std::string::npos)
        << html;
    // The detail has no completion date, which is what raises this warning.
    EXPECT_NE(html.find("<li class=\"warning-amber\">Set a completion date to calculate apportionments.</li>"),
              std::string::npos)
        << html;
    // The opening tag is part of the search, so it fixes the first warning listed as one of the
    // info class; the amber one above comes somewhere after it.
    EXPECT_NE(html.find("  <h2>Warnings</h2><ul><li class=\"warning-info\">"), std::string::npos) << html;
}

// The workbook cell by cell: every sheet holds exactly the cells its rows
// give (a line switched off takes no row, a line or mortgage not yet worked
// out fills its first cells only), headers alone bold, figures as numbers at
// full precision; without a statement the summary keeps its title and headers.
TEST(CsDocuments, TheWorkbookPutsEachFigureInItsOwnCell) {
    using namespace tb::closing;
    using Cells = std::map<std::string, std::string>;
    // Three lines and two mortgages cover the ways a row can be filled: worked out, not worked
    // out, and switched off. The line switched off stands between the other two, so "Refuse
    // charges" landing in row 3 shows that no blank row is left in its place.
    CsDetail d = new_cs_detail("m1");
    ApportionmentLine worked, off, unworked;
    worked.description = "Service charge";
    worked.calculation = ApportionmentCalculation{};
    worked.calculation->vendor_days = 181;
    worked.calculation->purchaser_days = 184;
    // More decimals than money needs, to show that the sheet keeps the number as calculated while
    // the printed documents round it.
    worked.calculation->daily_rate = 3.287671232876712;
    worked.calculation->net_adjustment = 327.25;
    off.description = "Ground rent";
    off.enabled = false;
    unworked.description = "Refuse charges";
    d.apportionments = {worked, off, unworked};
    MortgageRedemption first, second;
    first.lender = "AIB";
    first.redemption_figure = 150000.25;
    // Of the three values, the accrued interest and the total reach the sheet, 150000.25 + 123.456
    // = 150123.706; the leading 12 has no column.
    first.calculation = MortgageCalculation{12, 123.456, 150123.706};
    second.lender = "Credit Union";
    second.redemption_figure = 8000;
    d.mortgages = {first, second};

    // Expected cells by reference. Each sheet's map is compared whole, so a cell missing here,
    // such as B3 for the line not worked out, must be absent from the sheet and not merely empty
    // or zero.
    const Cells lines = {{"A1", "Description"}, {"B1", "Vendor days"}, {"C1", "Purchaser days"}, {"D1", "Daily rate"},
                         {"E1", "Net adjustment"}, {"A2", "Service charge"}, {"B2", "181"}, {"C2", "184"},
                         {"D2", "3.287671232876712"}, {"E2", "327.25"}, {"A3", "Refuse charges"}};
    const Cells mortgages = {{"A1", "Lender"}, {"B1", "Redemption figure"}, {"C1", "Accrued interest"}, {"D1", "Total"},
                             {"A2", "AIB"}, {"B2", "150000.25"}, {"C2", "123.456"}, {"D2", "150123.706"},
                             {"A3", "Credit Union"}, {"B3", "8000"}};
    StatementSnapshot s;
    s.rules_version = "2026.1";
    // Negative and with a third decimal: the workbook must keep both the sign and the full figure.
    // The credit in the lines below, by contrast, goes in as a plain 48500.5, its label being the
    // one sign that it is a deduction.
    s.balance_due = -57837.605;
    s.lines = {StatementLine{StatementLineKind::purchase_price, "Purchase price", 485000, false, std::nullopt},
               StatementLine{StatementLineKind::deposit, "Less: Deposit paid", 48500.5, true, std::nullopt}};
    const struct {
        const char* name;
        std::optional<StatementSnapshot> statement;
        Cells summary;
    } cases[] = {
        {"with a statement", s,
         {{"A1", "Closing Statement Calculations"}, {"A2", "Rules version"}, {"B2", "2026.1"}, {"A3", "Balance due"},
          {"B3", "-57837.605"}, {"A5", "Line"}, {"B5", "Amount"}, {"A6", "Purchase price"}, {"B6", "485000"},
          {"A7", "Less: Deposit paid"}, {"B7", "48500.5"}}},
        {"without one", std::nullopt, {{"A1", "Closing Statement Calculations"}, {"A5", "Line"}, {"B5", "Amount"}}},
    };
    // The same detail is used for both cases and just its statement is replaced, so the second and
    // third sheets must come out alike. In the summary the headers stay in row 5 even when rows 2
    // and 3 have nothing to show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.statement = c.statement;
        auto book = cs_calculations_xlsx(d);
        ASSERT_TRUE(book.ok()) << book.error().message();
        EXPECT_EQ(sheet_names(book.value()), (std::vector<std::string>{"Summary", "Apportionments", "Mortgages"}));
        EXPECT_EQ(cells_by_reference(book.value(), 1), c.summary);
        EXPECT_EQ(cells_by_reference(book.value(), 2), lines);
        EXPECT_EQ(cells_by_reference(book.value(), 3), mortgages);
        // Bold marks the headers alone; figures are numbers, labels texts.
        const std::size_t header_rows[] = {4, 0, 0};
        // Cell references count from 1 and these rows from 0: the summary's header row is index 4,
        // that is row 5, and the title at index 0 is bold as well. On the other two sheets the
        // header is the first row.
        for (int sheet = 1; sheet <= 3; ++sheet) {
            const auto rows = sheet_cells(book.value(), sheet);
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (std::size_t col = 0; col < rows[r].size(); ++col) {
                    const bool header = r == header_rows[sheet - 1] || (sheet == 1 && r == 0);
                    EXPECT_EQ(rows[r][col].styled, header) << "sheet " << sheet << " row " << r + 1 << " cell " << col;
                    // Everything right of the first column is a number, with two exceptions: the
                    // headers, and the rules version at index 1 of the summary. That one looks
                    // like a number, "2026.1", but must stay text, or a version such as 2026.10
                    // would lose its last digit.
                    EXPECT_EQ(rows[r][col].number, col > 0 && !header && !(sheet == 1 && r == 1))
                        << "sheet " << sheet << " row " << r + 1 << " cell " << col;
                }
        }
    }
}

}  // namespace
}  // namespace tbtest
