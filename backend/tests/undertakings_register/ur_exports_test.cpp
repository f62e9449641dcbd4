// The register's documents written, logged, filed and read back: PDFs through
// their text, the Word and workbook files through their XML, the package
// through its entries; and the preview page.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/docx_files.hpp"
#include "support/fonts_at_hand.hpp"
#include "support/pdf_text.hpp"
#include "undertakings_register/ur_fixture.hpp"

namespace tbtest {
namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string zip_entry(const std::string& zip, const std::string& name) {
    auto r = tb::docgen::read_zip(zip);
    if (!r.ok()) return "<unreadable>";
    for (auto& e : r.value())
        if (e.name == name) return e.data;
    return "<missing>";
}

// The texts of one worksheet row, through the shared strings.
std::vector<std::string> xlsx_row(const std::string& xlsx, int row) {
    pugi::xml_document strings, sheet;
    const std::string ss = zip_entry(xlsx, "xl/sharedStrings.xml"), sh = zip_entry(xlsx, "xl/worksheets/sheet1.xml");
    strings.load_buffer(ss.data(), ss.size());
    sheet.load_buffer(sh.data(), sh.size());
    std::vector<std::string> shared;
    for (auto si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().as_string());
    std::vector<std::string> out;
    for (auto r : sheet.child("worksheet").child("sheetData").children("row")) {
        if (r.attribute("r").as_int() != row) continue;
        for (auto c : r.children("c")) {
            // A blank cell (one with no value) reads as the empty text.
            const int i = c.child("v").text().as_int();
            out.push_back(!c.child("v") ? "" : i >= 0 && i < static_cast<int>(shared.size()) ? shared[i] : "?");
        }
    }
    return out;
}

// The cells of the first worksheet whose font is bold, by reference.
std::vector<std::string> xlsx_bold_cells(const std::string& xlsx) {
    pugi::xml_document styles, sheet;
    const std::string st = zip_entry(xlsx, "xl/styles.xml"), sh = zip_entry(xlsx, "xl/worksheets/sheet1.xml");
    styles.load_buffer(st.data(), st.size());
    sheet.load_buffer(sh.data(), sh.size());
    std::vector<bool> bold_font, bold_style;
    for (auto f : styles.child("styleSheet").child("fonts").children("font")) bold_font.push_back(!!f.child("b"));
    for (auto x : styles.child("styleSheet").child("cellXfs").children("xf")) {
        const auto font = x.attribute("fontId").as_uint();
        bold_style.push_back(font < bold_font.size() && bold_font[font]);
    }
    std::vector<std::string> out;
    for (auto r : sheet.child("worksheet").child("sheetData").children("row"))
        for (auto c : r.children("c")) {
            const auto style = c.attribute("s").as_uint();
            if (style < bold_style.size() && bold_style[style]) out.push_back(c.attribute("r").as_string());
        }
    return out;
}

class UrExports : public UrFixture {
protected:
    void SetUp() override {
        UrFixture::SetUp();
        ok("ur_load_sample_data", {{"matterId", matter_id_}});
    }
    std::filesystem::path folder() const {
        return std::filesystem::path(export_dir_) / ("undertakings-register_Smith___Jones__Sale_" + matter_id_);
    }
    json export_doc(const std::string& type) {
        return ok("ur_export_document", {{"matterId", matter_id_}, {"exportType", type}});
    }
};

TEST_F(UrExports, OneDocumentIsWrittenLoggedAndFiled) {
    // A second export of one name is numbered beside the first, which its
    // own log row still names.
    const std::pair<const char*, const char*> exports[] = {{"register", "Undertakings_Register.pdf"},
                                                           {"register_pdf", "Undertakings_Register (2).pdf"}};
    for (const auto& [type, name] : exports) {
        json r = export_doc(type);
        EXPECT_EQ(r["files"], json::array({name}));
        EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()), folder() / name);
        EXPECT_EQ(std::filesystem::path(text("SELECT file_path FROM ur_exports WHERE export_type = '" +
                                             std::string(type) + "'")),
                  folder() / name);
        EXPECT_TRUE(std::filesystem::is_regular_file(folder() / name)) << name;
    }
    EXPECT_NE(slurp(folder() / "Undertakings_Register.pdf"), "");
    // Made again, a document is numbered on disk but filed as the next
    // version of its own document, under its own name.
    export_doc("fulfilment_letter_pdf");
    EXPECT_EQ(export_doc("fulfilment_letter_pdf")["files"], json::array({"Undertaking_Fulfilment_Letter (2).pdf"}));
    EXPECT_EQ(text("SELECT group_concat(file_name || ' v' || version, ' | ') FROM (SELECT file_name, version FROM "
                   "matter_files WHERE matter_id = '" + matter_id_ + "' AND source_export_id = 'fulfilment_letter_pdf' "
                   "ORDER BY version)"),
              "Undertaking_Fulfilment_Letter.pdf v1 | Undertaking_Fulfilment_Letter_v2.pdf v2");
    EXPECT_EQ(text("SELECT summary FROM matter_activity WHERE matter_id = '" + matter_id_ +
                   "' AND summary LIKE 'Export re-archived%'"),
              "Export re-archived (v2): Undertaking_Fulfilment_Letter.pdf");
    export_doc("chase_letter");
    EXPECT_EQ(text("SELECT manifest_json FROM ur_exports WHERE export_type = 'chase_letter'"),
              "{\"catalog_version\":\"2026.1\",\"export_type\":\"chase_letter\",\"filename\":"
              "\"Undertaking_Chase_Letter.pdf\",\"matter_id\":\"" +
                  matter_id_ + "\"}");
    EXPECT_GE(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "' AND deleted_at IS NULL"),
              1);
    // Filed under the register's name, by the export type as sent.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ +
                    "' AND source_tool = 'undertakings-register' AND source_export_id = 'chase_letter'"),
              1);
    EXPECT_EQ(export_doc("register_table_docx")["files"], json::array({"Undertakings_Register_Table.docx"}));
}

// An undertaking with no due date and no counterparty keeps its row's seven
// cells in the workbook, the two it lacks blank in their own columns, as
// does a property with no address its cell beside "Property".
// The matter's export folder is named for its title's first 40 characters,
// each that is not a letter or a digit written "_".
TEST_F(UrExports, TheExportFolderIsNamedForTheTitlesFirstFortyCharacters) {
    const std::string long_matter = new_matter("Sale / Purchase of 14 Harbour View, Dún Laoghaire, Co. Dublin");
    ok("ur_load_sample_data", {{"matterId", long_matter}});
    json r = ok("ur_export_document", {{"matterId", long_matter}, {"exportType", "register_table_docx"}});
    EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()).parent_path(),
              std::filesystem::path(export_dir_) /
                  ("undertakings-register_Sale___Purchase_of_14_Harbour_View__D\xC3\xBAn__" + long_matter));
    // A matter with no title leaves its part of the name empty.
    exec("UPDATE matters SET title = '' WHERE id = ?1", long_matter);
    r = ok("ur_export_document", {{"matterId", long_matter}, {"exportType", "register_table_docx"}});
    EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()).parent_path(),
              std::filesystem::path(export_dir_) / ("undertakings-register__" + long_matter));
}

// An export is its file, then its log row, then its filing among the matter's
// documents: a log row that cannot be written fails the export and leaves the
// file; filing that fails never fails it; a folder that cannot be made fails
// it with nothing logged.
TEST_F(UrExports, TheFileStaysWhenItsLogFailsAndFilingNeverFailsTheExport) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* sql;  // what goes wrong
        const char* undo;
        const char* refusal;  // none: the export is answered
        bool written;
        int logged;
    } cases[] = {
        {"filing refused",
         "CREATE TRIGGER fail_filing BEFORE INSERT ON matter_files BEGIN SELECT RAISE(ABORT, 'refused by test'); END",
         "DROP TRIGGER fail_filing", nullptr, true, 1},
        {"log refused",
         "CREATE TRIGGER fail_log BEFORE INSERT ON ur_exports BEGIN SELECT RAISE(ABORT, 'refused by test'); END",
         "DROP TRIGGER fail_log", "Database error: refused by test", true, 0},
        {"folder cannot be made", nullptr, nullptr, "IO error: ", false, 0},
    };
    const std::pair<const char*, const char*> exports[] = {{"register_table_pdf", "Undertakings_Register_Table.pdf"},
                                                           {"zip", "Undertakings_Register_Export.zip"}};
    for (const auto& c : cases) {
        if (c.sql) exec(c.sql);
        // A file where the matter's folder would be keeps the folder from
        // being made.
        else std::ofstream(folder()) << "in the way";
        for (const auto& [type, name] : exports) {
            const std::string command = std::string(type) == "zip" ? "ur_export_zip" : "ur_export_document";
            const json args = std::string(type) == "zip" ? json{{"matterId", matter_id_}}
                                                         : json{{"matterId", matter_id_}, {"exportType", type}};
            if (c.refusal) {
                EXPECT_TRUE(fail(command, args).starts_with(c.refusal)) << c.name << " " << type;
            } else {
                EXPECT_EQ(fs::path(ok(command, args)["path"].get<std::string>()), folder() / name) << c.name;
            }
            EXPECT_EQ(fs::is_regular_file(folder() / name), c.written) << c.name << " " << type;
            EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports WHERE export_type = '" + std::string(type) + "'"),
                      c.logged)
                << c.name << " " << type;
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 0)
                << c.name << " " << type;
            exec("DELETE FROM ur_exports");
        }
        if (c.undo) exec(c.undo);
        fs::remove_all(folder());
    }
    // With nothing in the way the same export is filed.
    export_doc("register_table_pdf");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 1);
}

TEST_F(UrExports, TheWorkbookKeepsTheCellsOfWhatIsNotKnown) {
    exec("UPDATE ur_undertakings SET due_date = NULL, counterparty = NULL WHERE matter_id = ?1 AND title = ?2",
         matter_id_, std::string("Vacant possession on completion"));
    json d = ok("ur_get_detail", {{"matterId", matter_id_}});
    d["property"]["address"] = "";
    ok("ur_save_detail", {{"detail", d}});
    const std::string xlsx = read_bytes(export_doc("register_xlsx")["path"].get<std::string>());
    pugi::xml_document sheet;
    const std::string sh = zip_entry(xlsx, "xl/worksheets/sheet1.xml");
    sheet.load_buffer(sh.data(), sh.size());
    auto refs = [&](int row) {
        std::vector<std::string> out;
        for (auto r : sheet.child("worksheet").child("sheetData").children("row"))
            if (r.attribute("r").as_int() == row)
                for (auto c : r.children("c")) out.push_back(std::string(c.attribute("r").as_string()) + (c.child("v") ? "" : " blank"));
        return out;
    };
    EXPECT_EQ(refs(2), (std::vector<std::string>{"A2", "B2 blank"}));
    EXPECT_EQ(refs(5), (std::vector<std::string>{"A5", "B5", "C5", "D5", "E5 blank", "F5", "G5 blank"}));
    EXPECT_EQ(xlsx_row(xlsx, 5).at(0), "Vacant possession on completion");
}

// A workbook row names the status by its stored value and the direction and
// risk in words, with the due date and counterparty as stored.
TEST_F(UrExports, AWorkbookRowGivesTheStatusAsStoredAndTheDirectionAndRiskInWords) {
    struct Case {
        const char* status;
        const char* category;
        const char* direction;
        const char* risk;
        std::optional<std::string> due, counterparty;
        std::vector<std::string> row;
    };
    const std::string title = "Vacant possession on completion";
    const Case cases[] = {
        {"pending_fulfilment", "financial", "given", "low", "2026-04-30", "Hayes & Co",
         {title, "pending_fulfilment", "financial", "Given", "2026-04-30", "Low", "Hayes & Co"}},
        {"expired", "title", "received", "critical", std::nullopt, std::nullopt,
         {title, "expired", "title", "Received", "", "Critical", ""}},
        {"breached", "completion", "given", "medium", "2026-01-02", "Bank of Ireland",
         {title, "breached", "completion", "Given", "2026-01-02", "Medium", "Bank of Ireland"}},
        {"draft", "general", "received", "high", std::nullopt, "Vendor",
         {title, "draft", "general", "Received", "", "High", "Vendor"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        exec("UPDATE ur_undertakings SET status = ?1, category = ?2, direction = ?3, risk_level = ?4, due_date = ?5, "
             "counterparty = ?6 WHERE matter_id = ?7 AND title = ?8",
             std::string(c.status), std::string(c.category), std::string(c.direction), std::string(c.risk), c.due,
             c.counterparty, matter_id_, title);
        const std::string xlsx = read_bytes(export_doc("register_xlsx")["path"].get<std::string>());
        EXPECT_EQ(xlsx_row(xlsx, 5), c.row);
    }
}

// With the firm's filing of exports switched off, a document and the
// package are still written and logged, and the matter's documents are left
// as they were.
TEST_F(UrExports, WithFilingOffAnExportIsWrittenAndLoggedButNotFiled) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false')) "
         "WHERE id = 'default'");
    const std::string files = "SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'";
    const auto before = count(files);
    const json written[] = {export_doc("register_table_pdf"), ok("ur_export_zip", {{"matterId", matter_id_}})};
    for (const json& r : written) {
        SCOPED_TRACE(r.dump());
        EXPECT_TRUE(std::filesystem::is_regular_file(r["path"].get<std::string>()));
        EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports WHERE file_path = '" + r["path"].get<std::string>() + "'"), 1);
    }
    EXPECT_EQ(count(files), before);
}

TEST_F(UrExports, UnknownTypesAndMissingMattersAreRefusedBeforeAnythingIsWritten) {
    EXPECT_EQ(fail("ur_export_document", {{"matterId", matter_id_}, {"exportType", "Register_PDF"}}),
              "Validation error: Unknown export type: Register_PDF");
    EXPECT_EQ(fail("ur_export_document", {{"matterId", matter_id_}, {"exportType", "register.pdf"}}),
              "Validation error: Unknown export type: register.pdf");
    EXPECT_EQ(fail("ur_export_document", {{"matterId", "nope"}, {"exportType", "Register_PDF"}}),
              "Not found: Matter not found: nope");
    for (const char* command : {"ur_export_zip", "ur_get_preview_html"})
        EXPECT_EQ(fail(command, {{"matterId", "nope"}}), "Not found: Matter not found: nope") << command;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports"), 0);
}

// A stored register that does not read is never exported or shown as an
// empty one: each command answers the reader's error, and no file, log row
// or filing is left.
TEST_F(UrExports, AStoredRegisterThatDoesNotReadIsRefusedWithNothingWritten) {
    exec("UPDATE ur_matter_meta SET data_json = '{\"meta\": 5}' WHERE matter_id = ?1", matter_id_);
    const struct {
        const char* command;
        json args;
    } cases[] = {
        {"ur_export_document", {{"matterId", matter_id_}, {"exportType", "register_pdf"}}},
        {"ur_export_document", {{"matterId", matter_id_}, {"exportType", "register_xlsx"}}},
        {"ur_export_zip", {{"matterId", matter_id_}}},
        {"ur_get_preview_html", {{"matterId", matter_id_}}},
    };
    for (const auto& c : cases) {
        const std::string error = fail(c.command, c.args);
        EXPECT_EQ(error.rfind("A saved record could not be read: ", 0), 0u) << c.command << ": " << error;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE source_tool = 'undertakings-register'"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder()));
}

TEST_F(UrExports, AChaseLetterWithNothingToChaseIsRefused) {
    exec("UPDATE ur_undertakings SET status = 'fulfilled' WHERE matter_id = ?1", matter_id_);
    for (const char* type : {"chase_letter", "chase_letter_pdf", "chase_letter_docx"})
        EXPECT_EQ(fail("ur_export_document", {{"matterId", matter_id_}, {"exportType", type}}),
                  "Validation error: Nothing to chase: this matter has no active or pending undertaking. Record one, "
                  "or mark one active, before writing a chase letter.")
            << type;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports"), 0);
    EXPECT_EQ(export_doc("fulfilment_letter")["files"].size(), 1u);  // the other letters still go out
}

TEST_F(UrExports, TheLettersCloseWithTheFooterLine) {
    json r = export_doc("chase_letter_pdf");
    const std::string text = pdf_text(slurp(r["path"].get<std::string>()));
    EXPECT_NE(text.find("Kilbride & Co"), std::string::npos);
    EXPECT_NE(text.find("Chase Letter"), std::string::npos);
    EXPECT_NE(text.find("- Vacant possession on completion (active)"), std::string::npos);
    EXPECT_NE(text.find("| Catalog 2026.1 | Kilbride & Co, Main St"), std::string::npos);
}

// Each text document is titled by its heading and opens with the firm in
// 16 pt, the heading in 14 pt and the matter line, inside margins of 10 mm;
// it closes with the footer in 8 pt.
TEST_F(UrExports, EachTextPdfIsTitledByItsHeadingAndOpensWithTheFirmTheHeadingAndTheMatter) {
    const std::pair<std::string, std::string> documents[] = {{"register_pdf", "Undertakings Register"},
                                                             {"chase_letter_pdf", "Chase Letter"},
                                                             {"fulfilment_letter_pdf", "Fulfilment Letter"},
                                                             {"discharge_letter_pdf", "Discharge Letter"},
                                                             {"cover_letter_pdf", "Cover Letter"}};
    for (const auto& [type, heading] : documents) {
        SCOPED_TRACE(type);
        const std::string pdf = slurp(export_doc(type)["path"].get<std::string>());
        EXPECT_EQ(pdf_title(pdf), heading);
        const std::string shown = pdf_text(pdf);
        EXPECT_EQ(shown.rfind("Kilbride & Co\n" + heading + "\nSmith / Jones: Sale (KB-0001)\n", 0), 0u) << shown;
        const auto words = placed_words(pdf);
        if (!words) continue;
        ASSERT_GT(words->size(), 3u);
        const PlacedWord& firm = words->front();
        const PlacedWord& head = (*words)[3];
        EXPECT_EQ(head.text, heading.substr(0, heading.find(' ')));
        EXPECT_NEAR(firm.height() / head.height(), 16.0 / 14.0, 0.05);
        EXPECT_NEAR(words->back().height() / head.height(), 8.0 / 14.0, 0.05) << words->back().text;
        const double margin = 10 / 25.4 * 72;
        EXPECT_NEAR(firm.x, margin, 1.5);
        EXPECT_NEAR(head.x, margin, 1.5);
        EXPECT_GT(firm.y, margin - 1.5);
    }
}

// Every PDF of the register closes with the register's own disclaimer, as
// last saved, then the catalogue and the firm's letterhead footer.
TEST_F(UrExports, EveryPdfClosesWithTheRegistersDisclaimerAndTheLetterhead) {
    json s = ok("ur_get_settings");
    s["disclaimer_text"] = "For the file only.";
    ok("ur_save_settings", {{"settings", s}});
    for (const char* type : {"register_pdf", "cover_letter_pdf", "register_table_pdf"}) {
        const std::string shown = pdf_text(slurp(export_doc(type)["path"].get<std::string>()));
        EXPECT_NE(shown.find("For the file only. | Catalog 2026.1 | Kilbride & Co, Main St"), std::string::npos)
            << type << "\n" << shown;
    }
}

// The PDFs print in Liberation Sans from "./fonts", else "."; with the faces
// in neither, each PDF and the package that holds them are refused in the
// loader's words with nothing written or logged, while the Word documents
// and the workbook are still made.
TEST_F(UrExports, ThePdfsTakeTheirFontsFromTheirFoldersOrAreRefused) {
    if (!FontsAtHand::available()) GTEST_SKIP() << "no fonts beside the tests";
    namespace fs = std::filesystem;
    auto written = [&](const std::string& extension) {
        std::size_t n = 0;
        if (fs::exists(folder()))
            for (const auto& e : fs::directory_iterator(folder())) n += e.path().extension() == extension;
        return n;
    };
    const struct {
        const char* command;
        json args;
        const char* extension;
    } pdfs[] = {
        {"ur_export_document", {{"matterId", matter_id_}, {"exportType", "register_pdf"}}, ".pdf"},
        {"ur_export_document", {{"matterId", matter_id_}, {"exportType", "register_table_pdf"}}, ".pdf"},
        {"ur_export_document", {{"matterId", matter_id_}, {"exportType", "chase_letter_pdf"}}, ".pdf"},
        {"ur_export_zip", {{"matterId", matter_id_}}, ".zip"},
    };
    for (const auto& k : FontsAtHand::folder_cases()) {
        SCOPED_TRACE(k.name);
        const FontsAtHand here(k.fonts, k.here);
        for (const auto& c : pdfs) {
            SCOPED_TRACE(c.args.dump());
            const std::size_t files = written(c.extension);
            const std::int64_t logged = count("SELECT COUNT(*) FROM ur_exports");
            if (!k.error.empty()) {
                EXPECT_EQ(fail(c.command, c.args), k.error);
                EXPECT_EQ(written(c.extension), files);
                EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports"), logged);
                continue;
            }
            const std::string made = slurp(ok(c.command, c.args)["path"].get<std::string>());
            const std::string pdf =
                std::string(c.extension) == ".zip" ? zip_entry(made, "Undertakings_Register.pdf") : made;
            const auto fonts = pdf_fonts(pdf);
            EXPECT_FALSE(fonts.empty());
            for (const auto& font : fonts) EXPECT_NE(font.find("LiberationSans"), std::string::npos) << font;
        }
        EXPECT_EQ(export_doc("register_docx")["files"].size(), 1u);
        EXPECT_EQ(export_doc("register_xlsx")["files"].size(), 1u);
    }
}

// The register table PDF: the firm and the matter line, a header row, then
// one row per undertaking in its stored order (the status by its name, "—"
// for a due date it lacks, the risk in lower case); no heading line is
// printed, the document's title names the register.
TEST_F(UrExports, TheTablePdfHoldsOneRowPerUndertakingUnderItsHeader) {
    exec("UPDATE ur_undertakings SET due_date = NULL WHERE title = 'Rates clearance'");
    const std::string pdf = slurp(export_doc("register_table_pdf")["path"].get<std::string>());
    EXPECT_EQ(pdf_title(pdf), "Undertakings Register");
    const std::string shown = pdf_text(pdf);
    EXPECT_EQ(shown.find("Undertakings Register"), std::string::npos) << shown;
    // Each line in this order.
    const char* lines[] = {"Kilbride & Co",
                           "Smith / Jones: Sale (KB-0001)",
                           "Title Status Due Risk",
                           "Vacant possession on completion active \xE2\x80\x94 high",
                           "Rates clearance active \xE2\x80\x94 medium",
                           "| Catalog 2026.1 | Kilbride & Co, Main St"};
    std::size_t at = 0;
    for (const char* line : lines) {
        const auto found = shown.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " after " << at << " in\n" << shown;
        if (found != std::string::npos) at = found;
    }
    // The four columns share the width between the margins 4 : 2 : 2 : 2,
    // each heading set the same small way in from its cell's left edge.
    const auto words = placed_words(pdf);
    if (!words) return;
    const auto x_of = [&](const std::string& w) {
        const auto it = std::find_if(words->begin(), words->end(), [&](const PlacedWord& p) { return p.text == w; });
        return it == words->end() ? -1.0 : it->x;
    };
    const double margin = 10 / 25.4 * 72, width = (210 - 20) / 25.4 * 72, inset = x_of("Title") - margin;
    EXPECT_GT(inset, 0);
    EXPECT_LT(inset, 6);
    for (const auto& [heading, from] :
         std::initializer_list<std::pair<const char*, double>>{{"Status", 0.4}, {"Due", 0.6}, {"Risk", 0.8}})
        EXPECT_NEAR(x_of(heading) - inset, margin + from * width, 1) << heading;
}

// A matter with no undertakings: the table holds its header row alone, and
// the register text fills each of its lists with nothing.
TEST_F(UrExports, AMatterWithoutUndertakingsGivesTheHeaderAloneAndEmptyLists) {
    const std::string bare = new_matter("Bare & plain", "KB-0002");
    json s = ok("ur_get_settings");
    s["disclaimer_text"] = "For the file only.";
    s["register_export_template"] = "Outstanding: {{outstanding_undertakings}}\nFulfilled: {{fulfilled_undertakings}}\n"
                                    "Discharged: {{discharged_undertakings}}\nAll: {{undertakings_summary}}\nEnd";
    ok("ur_save_settings", {{"settings", s}});
    const auto made = [&](const char* type) {
        return pdf_text(slurp(ok("ur_export_document", {{"matterId", bare}, {"exportType", type}})["path"]));
    };
    EXPECT_EQ(made("register_table_pdf"),
              "Kilbride & Co\nBare & plain (KB-0002)\nTitle Status Due Risk\n"
              "For the file only. | Catalog 2026.1 | Kilbride & Co, Main St");
    EXPECT_EQ(made("register_pdf"),
              "Kilbride & Co\nUndertakings Register\nBare & plain (KB-0002)\nOutstanding:\nFulfilled:\nDischarged:\n"
              "All:\nEnd\nFor the file only. | Catalog 2026.1 | Kilbride & Co, Main St");
    // The Word table has no undertaking paragraph, the workbook ends after its header row.
    const auto path_of = [&](const char* type) {
        return ok("ur_export_document", {{"matterId", bare}, {"exportType", type}})["path"].get<std::string>();
    };
    EXPECT_EQ(docx_body_lines(read_bytes(path_of("register_table_docx"))),
              (std::vector<std::string>{"Kilbride & Co", "Undertakings Register", "Bare & plain (KB-0002)",
                                        "For the file only."}));
    const std::string xlsx = slurp(path_of("register_xlsx"));
    EXPECT_EQ(xlsx_row(xlsx, 4).size(), 7u);
    EXPECT_TRUE(xlsx_row(xlsx, 5).empty());
}

// A letter prints every line of its template, a field with no value left
// empty where it stands, in the PDF and in the Word file alike.
TEST_F(UrExports, ALetterPrintsEveryLineWithItsEmptyFieldsLeftEmpty) {
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", matter_id_);
    exec("UPDATE ur_undertakings SET status = 'active' WHERE status = 'discharged'");
    exec("UPDATE ur_settings SET cover_letter_template = ?1",
         std::string("Our ref: {{matter_reference}}\nDischarged: {{discharged_undertakings}}\nDear Sirs,"));
    for (const char* type : {"cover_letter_pdf", "cover_letter_docx"}) {
        SCOPED_TRACE(type);
        const std::string bytes = slurp(export_doc(type)["path"].get<std::string>());
        std::string shown = std::string(type).ends_with("pdf") ? pdf_text(bytes) : docx_text(bytes);
        const auto ref = shown.find("Our ref:"), discharged = shown.find("Discharged:"), dear = shown.find("Dear Sirs,");
        EXPECT_NE(ref, std::string::npos) << shown;
        EXPECT_NE(discharged, std::string::npos) << shown;
        EXPECT_LT(ref, discharged);
        EXPECT_LT(discharged, dear);
    }
}

// In a letter PDF each blank line of the template stands as one empty line,
// and a final line end adds none; with the disclaimer and the letterhead
// footer empty the footer keeps only its separators and the catalogue.
TEST_F(UrExports, ALettersBlankLinesEachStandAsOneEmptyLineAndAFinalLineEndAsNone) {
    exec("UPDATE branding SET letterhead_footer = ''");
    struct Case {
        const char* tail;     // what follows "Gamma" at the template's end
        int lines_to_footer;  // body lines from "Gamma" down to the footer
    };
    // The two empty lines before the footer, then the footer's own line.
    const Case cases[] = {{"", 3}, {"\n", 3}, {"\r\n", 3}, {"\n\n", 4}, {"\n \t\n", 4}};
    for (const auto& [tail, lines_to_footer] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(tail)));
        exec("UPDATE ur_settings SET disclaimer_text = '', discharge_letter_template = ?1",
             "Alpha\nOne\n\nBeta\n\r\n  \nGamma" + std::string(tail));
        const std::string pdf = slurp(export_doc("discharge_letter_pdf")["path"].get<std::string>());
        const std::string shown = pdf_text(pdf);
        EXPECT_TRUE(shown.ends_with("\nAlpha\nOne\nBeta\nGamma\n| Catalog 2026.1 |")) << shown;
        const auto words = placed_words(pdf);
        if (!words) continue;
        const auto y_of = [&](const std::string& w) {
            const auto it =
                std::find_if(words->begin(), words->end(), [&](const PlacedWord& p) { return p.text == w; });
            return it == words->end() ? -1.0 : it->y_max;
        };
        const double pitch = y_of("One") - y_of("Alpha");
        ASSERT_GT(pitch, 0);
        EXPECT_NEAR(y_of("Beta") - y_of("One"), 2 * pitch, 0.5);
        EXPECT_NEAR(y_of("Gamma") - y_of("Beta"), 3 * pitch, 0.5);
        // The footer's smaller line ends a little short of a whole body line
        // below the last empty one, within half a line.
        EXPECT_NEAR(y_of("Catalog") - y_of("Gamma"), lines_to_footer * pitch, pitch / 2);
    }
}

// The Word documents' paragraphs: the table gives one line per undertaking
// ("—" for a due date it lacks, the risk in words) between the matter line
// and the disclaimer; a text document leaves a template's blank lines out.
// Only the firm's name and the document's title are bold ("**" marks them).
TEST_F(UrExports, TheWordDocumentsHoldTheirParagraphsInOrder) {
    exec("UPDATE ur_undertakings SET due_date = NULL, status = 'waived' WHERE matter_id = ?1 AND title = ?2", matter_id_,
         std::string("Vacant possession on completion"));
    exec("UPDATE ur_settings SET register_export_template = ?1", std::string("Dear Sirs,\n\n  \r\nYours faithfully,"));
    const int undertakings = count("SELECT COUNT(*) FROM ur_undertakings WHERE matter_id = '" + matter_id_ + "'");
    const auto table =
        docx_body_lines_marking_bold(read_bytes(export_doc("register_table_docx")["path"].get<std::string>()));
    ASSERT_EQ(table.size(), static_cast<std::size_t>(undertakings + 4));
    EXPECT_EQ(std::vector<std::string>(table.begin(), table.begin() + 4),
              (std::vector<std::string>{"**Kilbride & Co", "**Undertakings Register", "Smith / Jones: Sale (KB-0001)",
                                        "Vacant possession on completion \xE2\x80\x94 waived \xE2\x80\x94 due "
                                        "\xE2\x80\x94 \xE2\x80\x94 High"}));
    for (auto line = table.begin() + 2; line != table.end(); ++line) EXPECT_FALSE(line->starts_with("**")) << *line;
    EXPECT_EQ(table.back(), text("SELECT disclaimer_text FROM ur_settings"));

    const auto letter = docx_body_lines_marking_bold(read_bytes(export_doc("register_docx")["path"].get<std::string>()));
    EXPECT_EQ(letter, (std::vector<std::string>{"**Kilbride & Co", "**Undertakings Register",
                                                "Smith / Jones: Sale (KB-0001)", "Dear Sirs,", "Yours faithfully,",
                                                text("SELECT disclaimer_text FROM ur_settings")}));
}

// The package is made with the writer free: held once it is written, a save
// is answered; the log row and the filing follow.
TEST_F(UrExports, ThePackageIsMadeWithTheWriterFree) {
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "ur_export_zip", {{"matterId", matter_id_}}, matter_id_);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports WHERE export_type = 'zip'"), 1);
}

TEST_F(UrExports, ThePackageHoldsFiveDocumentsThenTheManifest) {
    json r = ok("ur_export_zip", {{"matterId", matter_id_}});
    const std::vector<std::string> names = {"Undertakings_Register.pdf", "Undertakings_Register.docx",
                                            "Undertaking_Chase_Letter.pdf", "Undertakings_Cover_Letter.pdf",
                                            "Undertakings_Register.xlsx", "manifest.json"};
    EXPECT_EQ(r["files"], json(names));
    const std::string zip = slurp(r["path"].get<std::string>());
    auto entries = tb::docgen::read_zip(zip);
    ASSERT_TRUE(entries.ok());
    std::vector<std::string> got;
    for (auto& e : entries.value()) got.push_back(e.name);
    EXPECT_EQ(got, names);
    json manifest = json::parse(zip_entry(zip, "manifest.json"));
    EXPECT_EQ(manifest["tool"], "undertakings-register");
    EXPECT_EQ(manifest["files"].size(), 5u);
    // The log row keeps the manifest the package holds, its keys in
    // alphabetical order and "manifest.json" not among its files.
    EXPECT_EQ(text("SELECT manifest_json FROM ur_exports WHERE export_type = 'zip'"), zip_entry(zip, "manifest.json"));
    EXPECT_EQ(zip_entry(zip, "manifest.json"), "{\"catalog_version\":\"2026.1\",\"files\":" +
                                   json(std::vector<std::string>(names.begin(), names.end() - 1)).dump() +
                                   ",\"matter_id\":\"" + matter_id_ + "\",\"tool\":\"undertakings-register\"}");

    const std::string xlsx = zip_entry(zip, "Undertakings_Register.xlsx");
    EXPECT_NE(zip_entry(xlsx, "xl/workbook.xml").find("name=\"Undertakings\""), std::string::npos);
    EXPECT_EQ(xlsx_row(xlsx, 1), (std::vector<std::string>{"Matter", "Smith / Jones: Sale"}));
    EXPECT_EQ(xlsx_row(xlsx, 2).at(0), "Property");
    EXPECT_EQ(xlsx_row(xlsx, 2).at(1), detail()["property"]["address"]);
    EXPECT_TRUE(xlsx_row(xlsx, 3).empty());
    EXPECT_EQ(xlsx_row(xlsx, 4),
              (std::vector<std::string>{"Title", "Status", "Category", "Direction", "Due", "Risk", "Counterparty"}));
    EXPECT_EQ(xlsx_row(xlsx, 5).at(0), "Vacant possession on completion");
    EXPECT_EQ(xlsx_row(xlsx, 9).at(0), "NPPR clearance");
    EXPECT_TRUE(xlsx_row(xlsx, 10).empty());
    // Bold: the two labels, the matter's title and the header row; the
    // address and the undertakings' rows plain.
    EXPECT_EQ(xlsx_bold_cells(xlsx),
              (std::vector<std::string>{"A1", "B1", "A2", "A4", "B4", "C4", "D4", "E4", "F4", "G4"}));

    const std::string docx = zip_entry(zip, "Undertakings_Register.docx");
    const std::string body = zip_entry(docx, "word/document.xml");
    EXPECT_NE(body.find("Undertakings Register"), std::string::npos);
    EXPECT_NE(body.find("Smith / Jones: Sale (KB-0001)"), std::string::npos);
    EXPECT_NE(body.find("professional use only"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports WHERE export_type = 'zip'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ +
                    "' AND source_export_id = 'zip' AND file_name = 'Undertakings_Register_Export.zip'"),
              1);

    // Made again, the package is numbered and the first stays as it was.
    json again = ok("ur_export_zip", {{"matterId", matter_id_}});
    EXPECT_EQ(std::filesystem::path(again["path"].get<std::string>()), folder() / "Undertakings_Register_Export (2).zip");
    EXPECT_EQ(slurp(r["path"].get<std::string>()), zip);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_exports WHERE export_type = 'zip' AND file_path LIKE '%Export.zip'"), 1);
    // Filed as the next version of the package's document, under its name.
    EXPECT_EQ(text("SELECT file_name FROM matter_files WHERE matter_id = '" + matter_id_ +
                   "' AND source_export_id = 'zip' AND is_current = 1 AND version = 2"),
              "Undertakings_Register_Export_v2.zip");
}

TEST_F(UrExports, ThePreviewEscapesAndShowsTheEvaluation) {
    json u = ok("ur_list_for_matter", {{"matterId", matter_id_}})[0];
    u["title"] = "<b>Keys</b>";
    u["status"] = "pending_fulfilment";
    ok("ur_update_undertaking", {{"undertaking", u}});
    json p = ok("ur_get_preview_html", {{"matterId", matter_id_}});
    const std::string html = p["html"];
    // The page opens with its style block line for line, then the firm, the
    // heading and the matter with its reference in brackets.
    EXPECT_EQ(html.rfind("<html><head><style>\n"
                         "        body{font-family:Segoe UI,Arial,sans-serif;margin:24px;color:#222}\n"
                         "        h1{font-size:20px} h2{font-size:16px;margin-top:20px}\n"
                         "        table{border-collapse:collapse;width:100%;margin-top:12px}\n"
                         "        th,td{border:1px solid #ccc;padding:8px;text-align:left;font-size:13px}\n"
                         "        th{background:#f5f5f5}.overdue{color:#b00020}.footer{font-size:11px;color:#666;"
                         "margin-top:24px}\n"
                         "    </style></head><body><h1>Kilbride &amp; Co</h1><h2>Undertakings Register</h2>"
                         "<p><strong>Smith / Jones: Sale (KB-0001)</strong><br/>7 Larchmere Court, Dublin 6</p><table>",
                         0),
              0u)
        << html;
    EXPECT_NE(html.find("&lt;b&gt;Keys&lt;/b&gt;</td><td>pendingfulfilment</td>"), std::string::npos);
    EXPECT_NE(html.find("| Catalog 2026.1 | Kilbride &amp; Co, Main St</p></body></html>"), std::string::npos);
    EXPECT_EQ(p["evaluation"]["progress"]["total"], 5);
}

// A bare register: no reference, no address, no undertakings at first, the
// footer's texts empty. Each part of the page still stands in its place.
TEST_F(UrExports, ThePreviewOfABareRegisterKeepsEveryPartInItsPlace) {
    const std::string bare = new_matter("Bare & plain", "");
    // A reference left empty (a new matter is given one otherwise).
    exec("UPDATE matters SET reference = '' WHERE id = ?1", bare);
    json s = ok("ur_get_settings");
    s["disclaimer_text"] = "";
    ok("ur_save_settings", {{"settings", s}});
    exec("UPDATE branding SET letterhead_footer = ''");
    const std::string head = "<table><tr><th>Title</th><th>Status</th><th>Due</th><th>Direction</th><th>Risk</th></tr>";
    const json first = ok("ur_get_preview_html", {{"matterId", bare}});
    // With nothing recorded every counter of the evaluation is nought.
    EXPECT_EQ(first["evaluation"]["progress"], (json{{"total", 0}, {"active", 0}, {"fulfilled", 0}, {"overdue", 0},
                                                     {"breached", 0}, {"pct_complete", 0.0}}));
    EXPECT_EQ(first["evaluation"]["action_required"], json::array());
    std::string html = first["html"];
    EXPECT_NE(html.find("<p><strong>Bare &amp; plain</strong><br/>Property address not set</p>" + head + "</table>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<h2>Warnings</h2><ul><li>No undertakings recorded for this matter.</li>"), std::string::npos);
    EXPECT_TRUE(html.ends_with("<p class=\"footer\"> | Catalog 2026.1 | </p></body></html>")) << html;

    json u = undertaking("Keys \"held\"", "active", std::nullopt, bare);
    u["direction"] = "received";
    u["risk_level"] = "critical";
    create(u);
    html = ok("ur_get_preview_html", {{"matterId", bare}})["html"];
    EXPECT_NE(html.find(head + "<tr><td>Keys &quot;held&quot;</td><td>active</td><td>\xE2\x80\x94</td><td>Received</td>"
                               "<td>Critical</td></tr></table>"),
              std::string::npos)
        << html;

    // An address of spaces is shown as it stands while the evaluation still
    // warns that none is set; a due date that is no date shows as stored.
    json d = detail(bare);
    d["property"]["address"] = "   ";
    ok("ur_save_detail", {{"detail", d}});
    exec("UPDATE ur_undertakings SET due_date = 'after probate' WHERE matter_id = ?1", bare);
    html = ok("ur_get_preview_html", {{"matterId", bare}})["html"];
    EXPECT_NE(html.find("</strong><br/>   </p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<li>Property address is not set \xE2\x80\x94 register exports may be incomplete.</li>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>after probate</td><td>Received</td>"), std::string::npos) << html;

    // An overdue undertaking's row is drawn as every other row; it is named
    // among the warnings.
    create(undertaking("Discharge the charge", "active", "2026-02-01", bare));
    html = ok("ur_get_preview_html", {{"matterId", bare}})["html"];
    EXPECT_NE(html.find("</tr><tr><td>Discharge the charge</td><td>active</td><td>2026-02-01</td>"), std::string::npos)
        << html;
    EXPECT_EQ(html.find("<tr class"), std::string::npos) << html;
    EXPECT_NE(html.find("<li>'Discharge the charge' is overdue.</li>"), std::string::npos) << html;
    // The warnings about the register as a whole come first, then each
    // undertaking's in register order.
    EXPECT_NE(html.find("<h2>Warnings</h2><ul><li>Property address is not set \xE2\x80\x94 register exports may be "
                        "incomplete.</li><li>Firm disclaimer text is empty in undertakings settings.</li><li>'Discharge "
                        "the charge' is overdue.</li></ul><p class=\"footer\">"),
              std::string::npos)
        << html;

    // With nothing left to warn of, the page has no Warnings heading at all:
    // the table runs straight into the footer.
    d["property"]["address"] = "7 Larchmere Court, Dublin 6";
    ok("ur_save_detail", {{"detail", d}});
    s["disclaimer_text"] = "Not advice.";
    ok("ur_save_settings", {{"settings", s}});
    exec("UPDATE ur_undertakings SET status = 'fulfilled' WHERE matter_id = ?1 AND title = 'Discharge the charge'", bare);
    const json quiet = ok("ur_get_preview_html", {{"matterId", bare}});
    EXPECT_EQ(quiet["evaluation"]["warnings"], json::array());
    html = quiet["html"];
    EXPECT_EQ(html.find("Warnings"), std::string::npos) << html;
    EXPECT_TRUE(html.ends_with("</tr></table><p class=\"footer\">Not advice. | Catalog 2026.1 | </p></body></html>"))
        << html;
}

}  // namespace
}  // namespace tbtest
