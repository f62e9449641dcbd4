// The estate's files: refused keys and calculations, the package's entries
// and exact manifest, the PDFs read back with qpdf, the Word file's
// paragraphs, the workbooks' cells, the IT38 mapping, the preview, and the
// export log and filing.
#include <filesystem>
#include <fstream>
#include <map>

#include <pugixml.hpp>

#include "inheritance_tax/it_fixture.hpp"
#include "json/json.hpp"
#include "modules/inheritance_tax/docgen/documents.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/docx_files.hpp"
#include "support/fonts_at_hand.hpp"
#include "support/pdf_text.hpp"
#include "support/xlsx_cells.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using tb::docgen::ZipEntry;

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

// The first sheet's cells by reference, and its name when asked.
std::map<std::string, std::string> sheet_cells(const std::string& xlsx, std::string* sheet_name = nullptr) {
    if (sheet_name) {
        const auto names = tbtest::sheet_names(xlsx);
        *sheet_name = names.empty() ? "" : names.front();
    }
    return tbtest::cells_by_reference(xlsx, 1);
}

// The style a worksheet row carries as its own format ("" when none), and
// the style of one of its cells.
struct RowStyle {
    std::string row, cell;
};
RowStyle row_style(const std::string& xlsx, int row, const std::string& cell) {
    auto book = unzip(xlsx);
    pugi::xml_document x;
    const std::string xml = entry(book, "xl/worksheets/sheet1.xml");
    x.load_buffer(xml.data(), xml.size());
    for (auto r : x.child("worksheet").child("sheetData").children("row")) {
        if (r.attribute("r").as_int() != row) continue;
        RowStyle out;
        if (r.attribute("customFormat").as_bool()) out.row = r.attribute("s").value();
        for (auto c : r.children("c"))
            if (cell == c.attribute("r").value()) out.cell = c.attribute("s").value();
        return out;
    }
    return {};
}

class ItExport : public InheritanceFixture {
protected:
    // Two beneficiaries, the firm's name, a reference and an estate of 1234.5 besides the house.
    std::string estate_matter(const std::string& title = "Estate of A/B") {
        const std::string id = make_matter(title, {{"purchase_price", 500000}});
        exec("UPDATE matters SET reference = 'R-7' WHERE id = ?1", id);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', ?1) WHERE id = 'default'",
             std::string("Ó Súilleabháin & Co"));
        json d = get_detail(id);
        d["deceased"]["date_of_death"] = "2025-02-01";
        d["beneficiaries"] = json::array({beneficiary("b1", "Róisín <Walsh>", "group_a", {{"residue_pct", 50}}),
                                          beneficiary("b2", "Dara Walsh", "group_b", {{"residue_pct", 50}})});
        d["assets"].push_back(asset("c1", 1234.5));
        save_detail(d);
        return id;
    }
};

TEST_F(ItExport, UnknownKeysAndUncleanCalculationsAreRefused) {
    const std::string id = make_matter();
    EXPECT_EQ(fail("it_export_document", {{"matterId", id}, {"exportType", "CAT_SUMMARY"}}),
              "Validation error: Unknown export type: CAT_SUMMARY");
    for (const char* key : {"cat_summary", "cat_summary_pdf", "it15_style_docx"})
        EXPECT_EQ(fail("it_export_document", {{"matterId", id}, {"exportType", key}}),
                  "Validation error: Resolve calculation errors before exporting CAT documents")
            << key;
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports"), 0);
    json grant = ok("it_export_document", {{"matterId", id}, {"exportType", "grant_support_pdf"}});
    EXPECT_EQ(grant["files"], json::array({"Grant_Application_Support.pdf"}));
    // The log keeps that the figures had errors when the document was made.
    EXPECT_EQ(json::parse(text("SELECT manifest_json FROM it_exports WHERE export_type = 'grant_support_pdf'"))["can_export"],
              false);
    EXPECT_EQ(fail("it_export_zip", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
    // The matter is looked up before the key is read.
    EXPECT_EQ(fail("it_export_document", {{"matterId", "nope"}, {"exportType", "CAT_SUMMARY"}}),
              "Not found: Matter not found: nope");
}

// The mapping and its workbook are of a live matter only: one never made or
// deleted is not found, and nothing is written or logged.
TEST_F(ItExport, TheMappingOfAMatterNeverMadeOrDeletedIsNotFound) {
    const std::string gone = estate_matter("Gone");
    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", gone);
    for (const std::string& id : {std::string("nope"), gone})
        for (const char* command : {"it_get_cat_return_mapping", "it_export_cat_return_mapping"})
            EXPECT_EQ(fail(command, {{"matterId", id}}), "Not found: Matter not found: " + id) << command;
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports"), 0);
}

// A death before the thresholds held has no tax worked out: no file would
// print true figures, so every export, and the IT38 mapping they print, is
// refused as the calculation is, and nothing is written or logged.
TEST_F(ItExport, AnEstateWhoseTaxIsNotWorkedOutIsNotExported) {
    const std::string id = estate_matter("Early");
    json d = get_detail(id);
    d["deceased"]["date_of_death"] = "2010-03-01";
    save_detail(d);
    const std::string refused = fail("it_calculate", {{"matterId", id}});
    EXPECT_EQ(refused.rfind("Validation error: The date of death, 1 March 2010, is before", 0), 0u) << refused;
    struct Export {
        const char* command;
        const char* key;  // nullptr: the command takes none
    };
    const Export exports[] = {{"it_export_document", "grant_support_pdf"}, {"it_export_document", "executor_letter"},
                              {"it_export_document", "cat_summary_docx"}, {"it_export_document", "breakdown_xlsx"},
                              {"it_export_document", "it38_mapping_xlsx"}, {"it_export_zip", nullptr},
                              {"it_export_cat_return_mapping", nullptr}, {"it_get_cat_return_mapping", nullptr}};
    for (const auto& e : exports) {
        json args = {{"matterId", id}};
        if (e.key) args["exportType"] = e.key;
        EXPECT_EQ(fail(e.command, args), refused) << e.command << " " << (e.key ? e.key : "");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE deleted_at IS NULL"), 0);
}

// A cell holds at most 32,767 characters: a beneficiary's name past that
// refuses every workbook printing it in the writer's own words, the file
// written before left as it was and nothing more logged or filed; the
// mapping itself, no workbook, is still answered.
TEST_F(ItExport, AWorkbookThatCannotBeMadeIsRefusedInTheWritersWords) {
    const std::string id = estate_matter("Long name");
    const std::string path = ok("it_export_cat_return_mapping", {{"matterId", id}})["path"];
    const std::string before = read_file(path);
    json d = get_detail(id);
    const std::string name(32768, 'n');
    d["beneficiaries"][1]["full_name"] = name;
    save_detail(d);
    EXPECT_EQ(ok("it_get_cat_return_mapping", {{"matterId", id}})["mappings"][9]["mapped_value"], name);
    const std::string too_long = "String exceeds Excel's limit of 32,767 characters.";
    for (const char* key : {"it38_mapping_xlsx", "breakdown_xlsx"})
        EXPECT_EQ(fail("it_export_document", {{"matterId", id}, {"exportType", key}}), too_long) << key;
    EXPECT_EQ(fail("it_export_zip", {{"matterId", id}}), too_long);
    EXPECT_EQ(fail("it_export_cat_return_mapping", {{"matterId", id}}), too_long);
    EXPECT_TRUE(read_file(path) == before) << "the earlier workbook was replaced";
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE deleted_at IS NULL"), 0);
}

// The package is made with the writer free: held once it is written, a save
// is answered; the log row and the filing follow.
TEST_F(ItExport, ThePackageIsMadeWithTheWriterFree) {
    const std::string id = estate_matter();
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "it_export_zip", {{"matterId", id}}, id);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(json::parse(made.json)["files"].size(), 6u);
}

TEST_F(ItExport, ThePackageHoldsFiveDocumentsAndItsManifest) {
    const std::string id = estate_matter();
    json r = ok("it_export_zip", {{"matterId", id}});
    const std::vector<std::string> names = {"CAT_Summary.pdf", "CAT_Summary.docx", "Grant_Application_Support.pdf",
                                            "Executor_Letter_Beneficiaries.pdf", "CAT_Breakdown.xlsx"};
    std::vector<std::string> all = names;
    all.push_back("manifest.json");
    EXPECT_EQ(r["files"], json(all));
    const fs::path path = r["path"].get<std::string>();
    EXPECT_EQ(path.filename(), "Inheritance_Tax_Export.zip");
    EXPECT_EQ(path.parent_path().filename(), "inheritance-tax_Estate_of_A_B_" + id);
    auto zip = unzip(read_file(path));
    std::vector<std::string> got;
    for (auto& e : zip) got.push_back(e.name);
    EXPECT_EQ(got, all);
    const std::string manifest = entry(zip, "manifest.json");
    // The manifest names the rules the package's figures were worked under,
    // as the calculation answers them.
    const std::string rules = ok("it_calculate", {{"matterId", id}})["rules_version"];
    EXPECT_EQ(rules, "2026.4");
    EXPECT_EQ(manifest, json({{"files", names}, {"matter_id", id}, {"rules_version", rules},
                              {"tool", "inheritance-tax"}})
                            .dump());
    EXPECT_EQ(text("SELECT manifest_json FROM it_exports WHERE export_type = 'zip'"), manifest);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 1);

    // The PDFs, read back: title, figures, names as typed.
    const std::string pdf = entry(zip, "Grant_Application_Support.pdf");
    EXPECT_EQ(pdf_title(pdf), "Grant Application Support");
    const std::string shown = pdf_text(pdf);
    for (const std::string phrase : {"Ó Súilleabháin & Co", "Estate of A/B (R-7)", "Deceased: Seán Walsh",
                                     "Gross estate: €501234.50", "Róisín <Walsh>", "€250617.25", "Rules 2026.4"})
        EXPECT_NE(shown.find(phrase), std::string::npos) << phrase << " in " << shown;

    // The Word file's paragraphs.
    auto paragraphs = docx_body_lines(entry(zip, "CAT_Summary.docx"));
    ASSERT_GE(paragraphs.size(), 7u);
    EXPECT_EQ(paragraphs[1], "CAT Summary");
    EXPECT_EQ(paragraphs[4], "Gross estate: €501234.50 | Total CAT: €69503.69");
    EXPECT_EQ(paragraphs[6], "Dara Walsh — gross €250617.25, CAT €69503.69");

    // The breakdown's numbers stay unrounded numbers.
    std::string sheet;
    auto cells = sheet_cells(entry(zip, "CAT_Breakdown.xlsx"), &sheet);
    EXPECT_EQ(sheet, "CAT Breakdown");
    EXPECT_EQ(cells["A1"], "Estate of A/B");
    EXPECT_EQ(cells["A2"], "Beneficiary");
    EXPECT_EQ(cells["A4"], "Dara Walsh");
    EXPECT_EQ(std::stod(cells["B4"]), 250617.25);
    // The header row carries the bold format as the row's own; the title and
    // the figures carry none.
    const std::string breakdown = entry(zip, "CAT_Breakdown.xlsx");
    const RowStyle header = row_style(breakdown, 2, "D2");
    EXPECT_NE(header.row, "");
    EXPECT_EQ(header.cell, header.row);
    EXPECT_EQ(row_style(breakdown, 1, "A1").cell, "");
    EXPECT_EQ(row_style(breakdown, 3, "B3").row, "");

    // Again: replaced, logged twice.
    EXPECT_EQ(ok("it_export_zip", {{"matterId", id}})["path"], r["path"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports WHERE export_type = 'zip'"), 2);
}

// Each summary line by line as the reader sees it, bold ones marked: the PDF
// with its table and the closing line of the tool's disclaimer, the rules
// and the letterhead footer at the smallest size; the Word file with one
// paragraph per beneficiary and the disclaimer alone. Names print as typed.
TEST_F(ItExport, EachSummaryPrintsItsLinesInOrder) {
    const std::string id = estate_matter();
    exec("UPDATE branding SET letterhead_footer = 'Reg. 1234 & Co'");
    json settings = ok("it_get_settings");
    settings["disclaimer_text"] = "Check <all> figures.";
    ok("it_save_settings", {{"settings", settings}});
    const std::string rules = tb::inheritance::kRulesVersion;

    json pdf = ok("it_export_document", {{"matterId", id}, {"exportType", "cat_summary_pdf"}});
    const std::string pdf_bytes = read_file(pdf["path"].get<std::string>());
    const std::vector<std::string> lines = {
        "**Ó Súilleabháin & Co",
        "**CAT Summary",
        "Estate of A/B (R-7)",
        "Deceased: Seán Walsh",
        "Gross estate: €501234.50 | Total CAT: €69503.69",
        "**Beneficiary Gross Taxable CAT",
        "Róisín <Walsh> €250617.25 €250617.25 €0.00",
        "Dara Walsh €250617.25 €250617.25 €69503.69",
        "Check <all> figures. | Rules " + rules + " | Reg. 1234 & Co",
    };
    EXPECT_EQ(pdf_lines_marking_bold(pdf_bytes), lines);
    // Sizes by the height of a line's first word: 16 and 14 points for the
    // headings, the default for the body, 8 for the closing line.
    const auto words = placed_words(pdf_bytes);
    ASSERT_TRUE(words.has_value());
    std::map<std::string, double> height;
    for (const auto& w : *words) height.emplace(w.text, w.height());
    EXPECT_NEAR(height["Ó"] / height["Deceased:"], 16.0 / 12.0, 0.02);
    EXPECT_NEAR(height["CAT"] / height["Deceased:"], 14.0 / 12.0, 0.02);
    EXPECT_NEAR(height["Check"] / height["Deceased:"], 8.0 / 12.0, 0.02);

    json docx = ok("it_export_document", {{"matterId", id}, {"exportType", "cat_summary_docx"}});
    EXPECT_EQ(docx_body_lines_marking_bold(read_file(docx["path"].get<std::string>())),
              (std::vector<std::string>{"**Ó Súilleabháin & Co", "**CAT Summary", "Estate of A/B (R-7)",
                                        "Deceased: Seán Walsh", "Gross estate: €501234.50 | Total CAT: €69503.69",
                                        "Róisín <Walsh> — gross €250617.25, CAT €0.00",
                                        "Dara Walsh — gross €250617.25, CAT €69503.69", "Check <all> figures."}));
}

// A line break held in a name, the matter's title or a setting is dropped
// from the Word summary: each text reads back as typed, less its breaks.
TEST_F(ItExport, TheWordSummaryDropsLineBreaksInsideItsTexts) {
    const std::string id = estate_matter();
    exec("UPDATE matters SET title = ?2 WHERE id = ?1", id, std::string("Estate of\nMary"));
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', ?1) WHERE id = 'default'",
         std::string("Ó Súilleabháin\r\n& Co"));
    json d = get_detail(id);
    d["deceased"]["full_name"] = "Mary\nO'Brien";
    d["beneficiaries"][0]["full_name"] = "Róisín \r\nWalsh";
    d["beneficiaries"][1]["full_name"] = "Dara\n\nWalsh\n";
    save_detail(d);
    json settings = ok("it_get_settings");
    settings["disclaimer_text"] = "Check all figures.\nSeek advice.";
    ok("it_save_settings", {{"settings", settings}});

    json docx = ok("it_export_document", {{"matterId", id}, {"exportType", "cat_summary_docx"}});
    EXPECT_EQ(docx_body_lines_marking_bold(read_file(docx["path"].get<std::string>())),
              (std::vector<std::string>{"**Ó Súilleabháin& Co", "**CAT Summary", "Estate ofMary (R-7)",
                                        "Deceased: MaryO'Brien", "Gross estate: €501234.50 | Total CAT: €69503.69",
                                        "Róisín Walsh — gross €250617.25, CAT €0.00",
                                        "DaraWalsh — gross €250617.25, CAT €69503.69",
                                        "Check all figures.Seek advice."}));
}

// The summaries print in Liberation Sans from "./fonts", else "."; with the
// faces in neither, every summary PDF and the package are refused in the
// loader's words and nothing is written or logged, while the Word summary
// and the workbooks are still made.
TEST_F(ItExport, TheSummaryPdfsTakeTheirFontsFromTheirFoldersOrAreRefused) {
    if (!FontsAtHand::available()) GTEST_SKIP() << "no fonts beside the tests";
    const std::string id = estate_matter("Fonts");
    for (const auto& k : FontsAtHand::folder_cases()) {
        SCOPED_TRACE(k.name);
        const FontsAtHand here(k.fonts, k.here);
        for (const char* key : {"cat_summary_pdf", "grant_support", "executor_letter_pdf"}) {
            SCOPED_TRACE(key);
            const json args = {{"matterId", id}, {"exportType", key}};
            if (k.error.empty()) {
                for (const auto& font : pdf_fonts(read_file(ok("it_export_document", args)["path"].get<std::string>())))
                    EXPECT_NE(font.find("LiberationSans"), std::string::npos) << font;
                continue;
            }
            const std::int64_t logged = count("SELECT COUNT(*) FROM it_exports");
            exec("DELETE FROM matter_files");
            const fs::path folder = fs::path(text("SELECT file_path FROM it_exports LIMIT 1")).parent_path();
            fs::remove_all(folder);
            EXPECT_EQ(fail("it_export_document", args), k.error);
            EXPECT_EQ(fail("it_export_zip", {{"matterId", id}}), k.error);
            EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports"), logged);
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
            EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
        }
        if (!k.error.empty()) {
            ok("it_export_document", {{"matterId", id}, {"exportType", "cat_summary_docx"}});
            ok("it_export_document", {{"matterId", id}, {"exportType", "breakdown_xlsx"}});
        }
    }
}

TEST_F(ItExport, OneDocumentIsWrittenLoggedAndFiled) {
    const std::string id = estate_matter("Single");
    json r = ok("it_export_document", {{"matterId", id}, {"exportType", "executor_letter"}});
    EXPECT_EQ(r["files"], json::array({"Executor_Letter_Beneficiaries.pdf"}));
    EXPECT_EQ(pdf_title(read_file(r["path"].get<std::string>())), "Executor Letter to Beneficiaries");
    EXPECT_EQ(json::parse(text("SELECT manifest_json FROM it_exports WHERE export_type = 'executor_letter'")),
              json({{"can_export", true}, {"export_type", "executor_letter"},
                    {"filename", "Executor_Letter_Beneficiaries.pdf"}, {"matter_id", id}, {"rules_version", "2026.4"}}));
    json docx = ok("it_export_document", {{"matterId", id}, {"exportType", "cat_summary_docx"}});
    EXPECT_EQ(docx_body_lines(read_file(docx["path"].get<std::string>()))[1], "CAT Summary");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 2);
    // The stored document is left as it was.
    EXPECT_EQ(row_version(id), 2);
}

// A log row that cannot be written refuses the export in the database's
// words, the file left written and nothing filed; a filing that cannot be
// made leaves the export answered and logged, the file written.
TEST_F(ItExport, AFailedLogRefusesTheExportAndAFailedFilingDoesNot) {
    const std::string id = estate_matter("Refusals");
    struct Case {
        const char* name;
        const char* trigger;
        const char* refusal;  // nullptr: the export is answered
        std::int64_t logged;
    } cases[] = {
        {"log refused", "CREATE TRIGGER refuse BEFORE INSERT ON it_exports BEGIN SELECT RAISE(ABORT, 'refused by test'); END",
         "Database error: refused by test", 0},
        {"filing refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON matter_files BEGIN SELECT RAISE(ABORT, 'refused by test'); END",
         nullptr, 1},
    };
    struct Export {
        const char* command;
        const char* key;  // nullptr: the package
        const char* file;
    } exports[] = {{"it_export_document", "executor_letter_pdf", "Executor_Letter_Beneficiaries.pdf"},
                   {"it_export_zip", nullptr, "Inheritance_Tax_Export.zip"}};
    const fs::path folder = fs::path(ok("it_get_default_exports_path").get<std::string>()) /
                            ("inheritance-tax_Refusals_" + id);
    for (const auto& c : cases) {
        exec(c.trigger);
        for (const auto& e : exports) {
            SCOPED_TRACE(std::string(c.name) + ", " + e.command);
            exec("DELETE FROM it_exports");
            fs::remove(folder / e.file);
            json args = {{"matterId", id}};
            if (e.key) args["exportType"] = e.key;
            if (c.refusal)
                EXPECT_EQ(fail(e.command, args), c.refusal);
            else
                EXPECT_EQ(fs::path(ok(e.command, args)["path"].get<std::string>()), folder / e.file);
            EXPECT_TRUE(fs::is_regular_file(folder / e.file));
            EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports"), c.logged);
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE deleted_at IS NULL"), 0);
        }
        exec("DROP TRIGGER refuse");
    }
}

// Every export key the tool takes, through the command: the file it writes,
// the title that file carries, and the key logged and filed exactly as sent.
TEST_F(ItExport, EachKeyWritesItsOwnFileUnderItsTitle) {
    const std::string id = estate_matter("Keys");
    struct Key {
        const char* key;
        const char* file;
        const char* title;  // the PDF's title, the Word file's second paragraph, or the workbook's sheet
    } keys[] = {
        {"it15_style", "CAT_Return_Schedule.pdf", "CAT Return Schedule (IT15 style)"},
        {"cat_summary", "CAT_Summary.pdf", "CAT Summary"},
        {"affidavit_ca1", "Revenue_Affidavit_CA1.pdf", "Revenue Affidavit CA1"},
        {"affidavit_ca4", "Revenue_Affidavit_CA4.pdf", "Revenue Affidavit CA4"},
        {"valuation_report", "Valuation_Summary.pdf", "Valuation Summary"},
        {"grant_support", "Grant_Application_Support.pdf", "Grant Application Support"},
        {"executor_letter", "Executor_Letter_Beneficiaries.pdf", "Executor Letter to Beneficiaries"},
        {"it15_style_pdf", "CAT_Return_Schedule.pdf", "CAT Return Schedule (IT15 style)"},
        {"cat_summary_pdf", "CAT_Summary.pdf", "CAT Summary"},
        {"affidavit_ca1_pdf", "Revenue_Affidavit_CA1.pdf", "Revenue Affidavit CA1"},
        {"affidavit_ca4_pdf", "Revenue_Affidavit_CA4.pdf", "Revenue Affidavit CA4"},
        {"valuation_report_pdf", "Valuation_Summary.pdf", "Valuation Summary"},
        {"grant_support_pdf", "Grant_Application_Support.pdf", "Grant Application Support"},
        {"executor_letter_pdf", "Executor_Letter_Beneficiaries.pdf", "Executor Letter to Beneficiaries"},
        {"it15_style_docx", "CAT_Return_Schedule.docx", "CAT Return Schedule (IT15 style)"},
        {"cat_summary_docx", "CAT_Summary.docx", "CAT Summary"},
        {"breakdown_xlsx", "CAT_Breakdown.xlsx", "CAT Breakdown"},
        {"calculations_xlsx", "CAT_Breakdown.xlsx", "CAT Breakdown"},
        {"it38_mapping_xlsx", "IT38_CAT_Return_Mapping.xlsx", "IT38 Mapping"},
    };
    for (const auto& k : keys) {
        json r = ok("it_export_document", {{"matterId", id}, {"exportType", k.key}});
        EXPECT_EQ(r["files"], json::array({k.file})) << k.key;
        const fs::path path = r["path"].get<std::string>();
        EXPECT_EQ(path.filename(), k.file) << k.key;
        const std::string bytes = read_file(path);
        const std::string ext = path.extension().string();
        std::string title;
        if (ext == ".pdf") {
            title = pdf_title(bytes);
        } else if (ext == ".docx") {
            const auto paragraphs = docx_body_lines(bytes);
            if (paragraphs.size() > 1) title = paragraphs[1];
        } else {
            sheet_cells(bytes, &title);
        }
        EXPECT_EQ(title, k.title) << k.key;
        const json manifest = json::parse(text("SELECT manifest_json FROM it_exports WHERE file_path = '" +
                                               r["path"].get<std::string>() + "' ORDER BY rowid DESC LIMIT 1"));
        EXPECT_EQ(manifest["export_type"], k.key);
        EXPECT_EQ(manifest["filename"], k.file) << k.key;
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM it_exports WHERE export_type = '") + k.key + "'"), 1) << k.key;
    }
    // Keys sharing a file name share the one file: eleven files for nineteen keys.
    const fs::path folder = fs::path(text("SELECT file_path FROM it_exports LIMIT 1")).parent_path();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 11);
}

TEST_F(ItExport, TheIt38MappingHasSixRowsAndThreePerBeneficiary) {
    using namespace std::chrono;
    const tb::docgen::ScopedDocumentDay day{2026y / March / 5d};
    const std::string id = estate_matter("Mapping");
    json m = ok("it_get_cat_return_mapping", {{"matterId", id}});
    EXPECT_EQ(m["form_code"], "IT38");
    ASSERT_EQ(m["mappings"].size(), 12u);
    EXPECT_EQ(m["mappings"][3], json::parse(R"J({"it38_field":"IT38_10","label":"Gross value of estate",
        "mapped_value":"501234.50","source_path":"assets[].value (sum)","notes":null})J"));
    EXPECT_EQ(m["mappings"][5]["mapped_value"], "R-7");
    EXPECT_EQ(m["mappings"][10], json::parse(R"({"it38_field":"IT38_B2_GROUP","label":"Beneficiary 2 — group",
        "mapped_value":"Group B","source_path":"beneficiaries[1].group","notes":null})"));
    EXPECT_EQ(m["mappings"][11]["mapped_value"], "69503.69");

    json r = ok("it_export_cat_return_mapping", {{"matterId", id}});
    EXPECT_EQ(r["files"], json::array({"IT38_CAT_Return_Mapping.xlsx"}));
    std::string sheet;
    auto cells = sheet_cells(read_file(r["path"].get<std::string>()), &sheet);
    EXPECT_EQ(sheet, "IT38 Mapping");
    EXPECT_EQ(cells["A2"], "Form: IT38 · Tax year: 2026");
    EXPECT_EQ(cells["A4"], "IT38 field");
    EXPECT_EQ(cells["A5"], "IT38_01");
    const RowStyle header = row_style(read_file(r["path"].get<std::string>()), 4, "E4");
    EXPECT_NE(header.row, "");
    EXPECT_EQ(header.cell, header.row);
    EXPECT_EQ(cells["C16"], "69503.69");
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports WHERE export_type = 'it38_mapping_xlsx' AND manifest_json IS NULL"), 1);
    // A second export replaces the workbook in place and is logged again.
    const std::filesystem::path first_path = r["path"].get<std::string>();
    EXPECT_EQ(ok("it_export_cat_return_mapping", {{"matterId", id}})["path"], r["path"]);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(first_path.parent_path()), {}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_exports WHERE export_type = 'it38_mapping_xlsx' AND manifest_json IS NULL"), 2);
    // The mapping's own export is the preparer's sheet, kept out of the
    // matter's documents; asked for by its export key, the workbook is filed.
    const std::string live_files = "SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL";
    EXPECT_EQ(count(live_files), 0);
    ok("it_export_document", {{"matterId", id}, {"exportType", "it38_mapping_xlsx"}});
    EXPECT_EQ(count(live_files), 1);
}

// The return is made in the year the solicitor prepares it, whatever the
// date of death: a death in December is returned in the new year, and a
// mapping made then names that year, in the answer and on the workbook.
TEST_F(ItExport, TheIt38MappingNamesTheYearItIsPreparedIn) {
    using namespace std::chrono;
    const std::string id = estate_matter("Year");
    struct Case {
        year_month_day day;
        const char* year;
    };
    for (const Case& c : {Case{2026y / December / 31d, "2026"}, Case{2027y / January / 2d, "2027"},
                          Case{2031y / June / 30d, "2031"}}) {
        SCOPED_TRACE(c.year);
        const tb::docgen::ScopedDocumentDay day{c.day};
        EXPECT_EQ(ok("it_get_cat_return_mapping", {{"matterId", id}})["tax_year"], c.year);
        const json r = ok("it_export_cat_return_mapping", {{"matterId", id}});
        EXPECT_EQ(sheet_cells(read_file(r["path"].get<std::string>()))["A2"],
                  std::string("Form: IT38 \xC2\xB7 Tax year: ") + c.year);
    }
}

// A figure the estate does not give yet is an empty value in its row, never
// a row left out: a bare estate's six rows (the deceased named from the
// matter's client) fill rows 5 to 10 of the
// workbook, the PPS row keeping its note, and the disclaimer stays out of it.
TEST_F(ItExport, AMappingOfABareEstateKeepsEveryRowWithItsValueEmpty) {
    const std::string id = make_matter("Bare estate");
    get_detail(id);
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", id);
    const json m = ok("it_get_cat_return_mapping", {{"matterId", id}});
    const std::pair<const char*, const char*> shown[] = {
        {"IT38_01", "Seán Walsh"}, {"IT38_02", ""}, {"IT38_03", ""}, {"IT38_10", "0.00"}, {"IT38_20", "0.00"}, {"IT38_REF", ""},
    };
    ASSERT_EQ(m["mappings"].size(), std::size(shown));
    for (std::size_t i = 0; i < std::size(shown); ++i) {
        EXPECT_EQ(m["mappings"][i]["it38_field"], shown[i].first);
        EXPECT_EQ(m["mappings"][i]["mapped_value"], shown[i].second) << shown[i].first;
    }
    EXPECT_EQ(m["mappings"][2]["notes"], "Verify against Revenue records");

    const std::string book = read_file(ok("it_export_cat_return_mapping", {{"matterId", id}})["path"].get<std::string>());
    auto cells = sheet_cells(book);
    EXPECT_EQ(cells["A1"], "Bare estate");
    EXPECT_EQ(cells["A5"], "IT38_01");
    EXPECT_EQ(cells["A10"], "IT38_REF");
    EXPECT_EQ(cells["E7"], "Verify against Revenue records");
    EXPECT_EQ(cells.count("A11"), 0u);
    for (const auto& [at, value] : cells) EXPECT_EQ(value.find("Stub mapping for ROS"), std::string::npos) << at;
}

// A beneficiary's CAT row takes the result whose id is theirs, the first of
// two, and keeps the beneficiary's own place in its path; one with no
// result, or an estate with no calculation, leaves the value empty.
TEST_F(ItExport, EachBeneficiarysTaxIsTheResultWithTheirIdOrNone) {
    const std::string id = estate_matter("Matched");
    json d = get_detail(id);
    auto doc = tb::json::from_text<tb::inheritance::InheritanceTaxDetail>(d.dump());
    ASSERT_TRUE(doc.ok()) << doc.error().message();
    auto& detail = doc.value();
    detail.calculation = tb::inheritance::CatCalculationResult{};
    detail.calculation->total_cat = -0.001;
    auto& results = detail.calculation->beneficiary_results;
    results.resize(3);
    results[0].beneficiary_id = "b2";
    results[0].cat_due = 1234.5;
    results[1].beneficiary_id = "b2";
    results[1].cat_due = 99;
    results[2].beneficiary_id = "B1";  // ids are compared exactly
    results[2].cat_due = 7;
    struct Case {
        const char* what;
        bool calculated;
        const char* first_cat;
        const char* second_cat;
        const char* total;
    } cases[] = {
        {"a calculation naming the second only", true, "", "1234.50", "0.00"},
        {"no calculation", false, "", "", "0.00"},
    };
    for (const auto& c : cases) {
        tb::inheritance::InheritanceTaxDetail e = detail;
        if (!c.calculated) e.calculation.reset();
        const auto m = tb::inheritance::build_cat_return_mapping(e, std::nullopt);
        ASSERT_EQ(m.mappings.size(), 12u) << c.what;
        EXPECT_EQ(m.mappings[4].mapped_value, c.total) << c.what;
        EXPECT_EQ(m.mappings[5].mapped_value, "") << c.what;
        EXPECT_EQ(m.mappings[8].it38_field, "IT38_B1_CAT");
        EXPECT_EQ(m.mappings[8].mapped_value, c.first_cat) << c.what;
        EXPECT_EQ(m.mappings[8].source_path, "calculation.beneficiary_results[0].cat_due");
        EXPECT_EQ(m.mappings[11].mapped_value, c.second_cat) << c.what;
        EXPECT_EQ(m.mappings[11].source_path, "calculation.beneficiary_results[1].cat_due");
        EXPECT_EQ(m.mappings[9].label, "Beneficiary 2 \xE2\x80\x94 name");
        EXPECT_EQ(m.mappings[9].mapped_value, "Dara Walsh");
    }
}

// Each beneficiary's group row names the group as the return does.
TEST(ItMappingGroups, EachGroupIsNamedByItsLabel) {
    using tb::inheritance::RelationshipGroup;
    const std::pair<RelationshipGroup, const char*> groups[] = {
        {RelationshipGroup::group_a, "Group A"}, {RelationshipGroup::group_b, "Group B"},
        {RelationshipGroup::group_c, "Group C"}};
    tb::inheritance::InheritanceTaxDetail d;
    for (const auto& [group, label] : groups) {
        tb::inheritance::Beneficiary b;
        b.id = label;
        b.group = group;
        d.beneficiaries.push_back(b);
    }
    const auto m = tb::inheritance::build_cat_return_mapping(d, std::nullopt);
    ASSERT_EQ(m.mappings.size(), 15u);
    for (std::size_t i = 0; i < std::size(groups); ++i) {
        EXPECT_EQ(m.mappings[6 + 3 * i + 1].it38_field, "IT38_B" + std::to_string(i + 1) + "_GROUP");
        EXPECT_EQ(m.mappings[6 + 3 * i + 1].mapped_value, groups[i].second);
    }
}

// The breakdown workbook prints the document's current calculation: the
// stored one as it stands, or one worked out afresh when none is stored.
TEST_F(ItExport, TheBreakdownPrintsTheStoredCalculationOrWorksOneOut) {
    const std::string id = estate_matter("Breakdown");
    json d = get_detail(id);
    d["calculation"] = nullptr;
    auto fresh = tb::json::from_text<tb::inheritance::InheritanceTaxDetail>(d.dump());
    ASSERT_TRUE(fresh.ok()) << fresh.error().message();
    auto worked = tb::inheritance::write_cat_breakdown_xlsx(fresh.value(), "Breakdown");
    ASSERT_TRUE(worked.ok()) << worked.error().message();
    auto cells = sheet_cells(worked.value());
    EXPECT_EQ(cells["A4"], "Dara Walsh");
    EXPECT_NEAR(std::stod(cells["D4"]), 69503.69, 0.005);  // unrounded

    tb::inheritance::InheritanceTaxDetail stored = fresh.value();
    stored.calculation = tb::inheritance::CatCalculationResult{};
    stored.calculation->beneficiary_results.resize(1);
    stored.calculation->beneficiary_results[0].beneficiary_name = "As stored";
    stored.calculation->beneficiary_results[0].cat_due = 12;
    auto kept = tb::inheritance::write_cat_breakdown_xlsx(stored, "Breakdown");
    ASSERT_TRUE(kept.ok()) << kept.error().message();
    cells = sheet_cells(kept.value());
    EXPECT_EQ(cells["A3"], "As stored");
    EXPECT_EQ(std::stod(cells["D3"]), 12.0);
    EXPECT_EQ(cells.count("A4"), 0u);
}

TEST_F(ItExport, ThePreviewEscapesWhatItShows) {
    const std::string id = estate_matter("Preview");
    json p = ok("it_get_preview_html", {{"matterId", id}});
    const std::string html = p["html"];
    EXPECT_NE(html.find("<td>Róisín &lt;Walsh&gt;</td><td>€250617.25</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<h1>Ó Súilleabháin &amp; Co</h1>"), std::string::npos);
    // Only what the firm, the matter and the estate give is escaped; the
    // page's own heading is written as it reads.
    EXPECT_NE(html.find("\n        <h2>CAT & Probate Preview</h2>\n"), std::string::npos) << html;
    EXPECT_NE(html.find("<strong>Matter:</strong> Preview (R-7)"), std::string::npos);
    EXPECT_EQ(p["calculation"]["gross_estate"], 501234.5);
}

// The preview prints the calculation the document holds, as it stands, and
// works one out only when none is stored; either way nothing is saved.
TEST_F(ItExport, ThePreviewPrintsTheStoredCalculationOrWorksOneOutAndSavesNothing) {
    const std::string id = estate_matter("Preview");
    ASSERT_TRUE(stored(id).contains("calculation"));
    const std::string set_name = "UPDATE it_matter_data SET data_json = json_set(data_json, "
                                 "'$.calculation.beneficiary_results[0].beneficiary_name', 'As stored') WHERE matter_id = ?1";
    exec(set_name, id);
    const std::int64_t version = row_version(id);
    json p = ok("it_get_preview_html", {{"matterId", id}});
    EXPECT_NE(p["html"].get<std::string>().find("<tr><td>As stored</td>"), std::string::npos) << p["html"];
    EXPECT_EQ(p["calculation"]["beneficiary_results"][0]["beneficiary_name"], "As stored");

    exec("UPDATE it_matter_data SET data_json = json_remove(data_json, '$.calculation') WHERE matter_id = ?1", id);
    p = ok("it_get_preview_html", {{"matterId", id}});
    const std::string html = p["html"];
    EXPECT_EQ(html.find("As stored"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>Dara Walsh</td><td>€250617.25</td>"), std::string::npos) << html;
    EXPECT_EQ(p["calculation"]["beneficiary_results"].size(), 2u);
    EXPECT_EQ(row_version(id), version);
    const json kept = stored(id);
    EXPECT_TRUE(!kept.contains("calculation") || kept["calculation"].is_null()) << kept.dump();
}

// An estate with nobody to inherit yet still makes its package: each
// summary prints its table's headings with no rows under them, and a matter
// with no reference (none, blanks, or empty) is named by its title alone.
TEST_F(ItExport, AnEstateWithNoBeneficiariesPrintsItsHeadingsAndAMatterWithoutAReferenceItsTitle) {
    const std::string id = make_matter("Estate");
    get_detail(id);
    const std::string disclaimer = ok("it_get_settings")["disclaimer_text"];
    for (const char* reference : {"NULL", "''", "'   '"}) {
        exec(std::string("UPDATE matters SET reference = ") + reference + " WHERE id = ?1", id);
        auto zip = unzip(read_file(ok("it_export_zip", {{"matterId", id}})["path"].get<std::string>()));
        const std::string shown = pdf_text(entry(zip, "Grant_Application_Support.pdf"));
        EXPECT_NE(shown.find("Beneficiary Gross Taxable CAT"), std::string::npos) << reference << ": " << shown;
        EXPECT_EQ(shown.find("Estate ("), std::string::npos) << reference << ": " << shown;
        // The estate's own two figures are its only amounts: no row follows the headings.
        std::size_t euros = 0;
        for (auto at = shown.find("\xE2\x82\xAC"); at != std::string::npos; at = shown.find("\xE2\x82\xAC", at + 1)) ++euros;
        EXPECT_EQ(euros, 2u) << reference << ": " << shown;

        const auto paragraphs = docx_body_lines(entry(zip, "CAT_Summary.docx"));
        ASSERT_EQ(paragraphs.size(), 6u) << reference;
        EXPECT_EQ(paragraphs[2], "Estate") << reference;
        EXPECT_EQ(paragraphs[4], "Gross estate: \xE2\x82\xAC" "0.00 | Total CAT: \xE2\x82\xAC" "0.00");
        EXPECT_EQ(paragraphs[5], disclaimer);

        const std::string html = ok("it_get_preview_html", {{"matterId", id}})["html"];
        EXPECT_NE(html.find("<tbody></tbody>"), std::string::npos) << html;
        EXPECT_NE(html.find("<strong>Matter:</strong> Estate</p>"), std::string::npos) << reference << ": " << html;
    }
}

// The firm's export folder comes first, the tool's own only when the firm
// names none; the matter's folder keeps its title's first 40 characters
// (letters beyond ASCII count as one each). The default export folder the
// workspace offers is the firm's, whatever the tool's own says.
TEST_F(ItExport, TheFirmsFolderComesFirstThenTheToolsOwn) {
    const std::string firms = (outside_.path() / "firm").string();
    const std::string own = (outside_.path() / "estates").string();
    const std::string title = "\xC3\x81" + std::string(39, 'b') + std::string(10, 'c');  // 50 letters
    const std::string id = make_matter(title);
    get_detail(id);
    const std::string folder = "inheritance-tax_\xC3\x81" + std::string(39, 'b') + "_" + id;
    json settings = ok("it_get_settings");
    settings["export_folder_path"] = own;
    ok("it_save_settings", {{"settings", settings}});
    struct Case {
        std::string firm_folder;  // the firm's setting, as stored
        std::string base;         // the folder the export lands under
    } cases[] = {{firms, firms}, {"", own}, {"   ", own}};
    for (const auto& k : cases) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             k.firm_folder);
        json r = ok("it_export_document", {{"matterId", id}, {"exportType", "grant_support_pdf"}});
        EXPECT_EQ(fs::path(r["path"].get<std::string>()), fs::path(k.base) / folder / "Grant_Application_Support.pdf")
            << "firm folder \"" << k.firm_folder << "\"";
    }
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'", firms);
    const json offered = ok("it_get_default_exports_path");
    settings["export_folder_path"] = nullptr;
    ok("it_save_settings", {{"settings", settings}});
    EXPECT_EQ(ok("it_get_default_exports_path"), offered);
    EXPECT_EQ(fs::path(offered.get<std::string>()), fs::path(firms));
}

// A summary's file name follows its bare key; the package's manifest lists
// its documents, the matter, the rules in force and the tool, keys sorted.
TEST(ItExportNames, FileNamesFollowTheBareKeyAndThePackageManifestIsCompact) {
    using tb::inheritance::it_export_file_name;
    const std::pair<std::pair<const char*, const char*>, const char*> names[] = {
        {{"it15_style", "pdf"}, "CAT_Return_Schedule.pdf"},
        {{"it15_style", "docx"}, "CAT_Return_Schedule.docx"},
        {{"cat_summary", "docx"}, "CAT_Summary.docx"},
        {{"affidavit_ca1", "pdf"}, "Revenue_Affidavit_CA1.pdf"},
        {{"affidavit_ca4", "pdf"}, "Revenue_Affidavit_CA4.pdf"},
        {{"grant_support", "pdf"}, "Grant_Application_Support.pdf"},
        {{"executor_letter", "pdf"}, "Executor_Letter_Beneficiaries.pdf"},
        {{"valuation_report", "pdf"}, "Valuation_Summary.pdf"},
        {{"cat_summary_pdf", "pdf"}, "Export.pdf"},
        {{"CAT_SUMMARY", "docx"}, "Export.docx"},
    };
    for (const auto& [in, want] : names) EXPECT_EQ(it_export_file_name(in.first, in.second), want) << in.first;
    EXPECT_EQ(tb::inheritance::it_zip_manifest("m1", {"CAT_Summary.pdf", "CAT_Breakdown.xlsx"}),
              R"({"files":["CAT_Summary.pdf","CAT_Breakdown.xlsx"],"matter_id":"m1","rules_version":")" +
                  std::string(tb::inheritance::kRulesVersion) + R"(","tool":"inheritance-tax"})");
}

}  // namespace
}  // namespace tbtest
