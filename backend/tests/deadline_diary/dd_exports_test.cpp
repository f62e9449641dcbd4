// The diary's documents, calendar files, workbook, package and preview,
// through the dispatcher, each read back from what was written.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "deadline_diary/dd_fixture.hpp"
#include "modules/deadline_diary/db/export_log.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/docx_files.hpp"
#include "support/fonts_at_hand.hpp"
#include "support/pdf_text.hpp"

namespace tbtest {
namespace {

// Hands back a marker text instead of failing, so a check for wanted content fails with the reason
// in its message. A check that something is absent would pass on either marker, so it needs a
// check for something present beside it. The first entry of a name wins.
std::string zip_entry(const std::string& zip, const std::string& name) {
    auto r = tb::docgen::read_zip(zip);
    if (!r.ok()) return "<unreadable>";
    for (auto& e : r.value())
        if (e.name == name) return e.data;
    return "<missing>";
}

// A worksheet's cells by reference ("B4"): text and whether its style is bold.
struct Cell {
    // The text is resolved through the shared strings, so tests compare words and not table
    // indexes.
    std::string text;
    bool bold = false;
};
// Joins three parts of the workbook. A cell's "v" is a position in the shared strings and its "s"
// a position in cellXfs, whose fontId is in turn a position in fonts. With s = 1, a second xf
// naming fontId 1 and a second font holding a "b" element, the cell is bold.
std::map<std::string, Cell> sheet_cells(const std::string& xlsx) {
    pugi::xml_document strings, sheet, styles;
    const std::string ss = zip_entry(xlsx, "xl/sharedStrings.xml"), sh = zip_entry(xlsx, "xl/worksheets/sheet1.xml"),
                      st = zip_entry(xlsx, "xl/styles.xml");
    strings.load_buffer(ss.data(), ss.size());
    sheet.load_buffer(sh.data(), sh.size());
    styles.load_buffer(st.data(), st.size());
    std::vector<std::string> shared;
    // The order must be kept, for a string's place in this list is the number the cells refer to.
    // Only a "t" directly under "si" is read, so a string made of formatted runs would come back
    // empty.
    for (auto si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().as_string());
    std::vector<bool> font_bold;
    // The presence of a "b" element is what counts; its attributes are not looked at.
    for (auto f : styles.child("styleSheet").child("fonts").children("font")) font_bold.push_back(bool(f.child("b")));
    std::vector<bool> xf_bold;
    for (auto xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
        const auto font = xf.attribute("fontId").as_uint();
        // A fontId past the end of the list counts as not bold rather than reading outside it. A
        // missing attribute reads as 0, the first font.
        xf_bold.push_back(font < font_bold.size() && font_bold[font]);
    }
    std::map<std::string, Cell> out;
    for (auto r : sheet.child("worksheet").child("sheetData").children("row"))
        for (auto c : r.children("c")) {
            Cell cell;
            // Does not stop the reading: a cell of another type is reported, and the rest of the
            // sheet is still collected.
            EXPECT_STREQ(c.attribute("t").as_string(), "s") << "every cell is text";
            const auto i = c.child("v").text().as_uint();
            // "?" stands for an index beyond the shared strings, so a broken reference shows up as
            // a wrong text in the comparison.
            cell.text = i < shared.size() ? shared[i] : "?";
            const auto s = c.attribute("s").as_uint();
            // A cell without a style attribute reads as style 0, the first xf.
            cell.bold = s < xf_bold.size() && xf_bold[s];
            // Only cells written in the sheet get a key. Tests rely on this: count() of 0 proves a
            // cell was left out, while at() throws for it.
            out[c.attribute("r").as_string()] = cell;
        }
    return out;
}

// Gives each test an export folder, a firm name and a letterhead footer with known texts, which
// the tests then look for in the files and paths. Tests that need other settings change them after
// this set-up.
class DiaryExports : public DiaryFixture {
protected:
    // The base set-up has to come first: the statements below are UPDATEs, which change nothing
    // where the row does not exist yet.
    void SetUp() override {
        DiaryFixture::SetUp();
        // The folder is named here but not made. The first export has to make it, and a test that
        // walks it must allow for its absence.
        export_dir_ = (outside_.path() / "out").string();
        // json_set replaces the three named paths and leaves the rest of the settings as they
        // were. The switch goes through json('true') because a plain 'true' would be stored as a
        // string and not as a JSON boolean.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + export_dir_ +
             "', '$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co') WHERE id = "
             "'default'");
        // The footer differs from the firm's name by its street, so a test can tell the two apart
        // in a document that prints the name anyway.
        exec("UPDATE branding SET letterhead_footer = 'Kilbride & Co, Main St'");
    }
    json export_doc(const std::string& m, const std::string& type) {
        return ok("dd_export_document", {{"matterId", m}, {"exportType", type}});
    }
    // Reads from the path in the answer, so the checks see the bytes on disk and at the same time
    // prove that the path is right.
    std::string file_of(const json& r) { return read_bytes(r["path"].get<std::string>()); }
    // Pins the diary's idea of today, so that a printed date such as "05 March 2026" can be
    // compared as a fixed text. Call it before anything that depends on which deadlines are
    // overdue.
    static void fix_today(int y, unsigned m, unsigned d) {
        tb::diary::fix_diary_today(tb::diary::Day{std::chrono::year{y} / m / d});
    }
    std::string export_dir_;
};

TEST_F(DiaryExports, EveryTypeWritesItsFileLogsAndFiles) {
    // The title mixes spaces, an ampersand and a colon. Each of them becomes one underscore and
    // runs are not merged: " & " gives three underscores and ": " gives two.
    const std::string m = make_matter("Sale & Lease: Unit 12 Main St");
    create(m, "Sign contract", {{"due_date", in_days(5)}});
    // A second export of one name is numbered beside the first, which its
    // own log row still names.
    const std::pair<const char*, const char*> cases[] = {
        {"summary_report", "Deadline_Diary_Summary.pdf"},    {"summary_report_pdf", "Deadline_Diary_Summary (2).pdf"},
        {"summary_report_docx", "Deadline_Diary_Summary.docx"}, {"chase_letter", "Deadline_Chase_Letter.pdf"},
        {"chase_letter_pdf", "Deadline_Chase_Letter (2).pdf"},   {"chase_letter_docx", "Deadline_Chase_Letter.docx"},
        {"critical_path_report", "Critical_Path_Report.pdf"}, {"critical_path_report_pdf", "Critical_Path_Report (2).pdf"},
        {"critical_path_report_docx", "Critical_Path_Report.docx"}, {"diary_xlsx", "Deadline_Diary.xlsx"},
        {"calendar_ics", "Deadline_Diary.ics"},
    };
    const auto folder = std::filesystem::path(export_dir_) / ("deadline-diary_Sale___Lease__Unit_12_Main_St_" + m);
    // The order of the cases matters. The plain type and its "_pdf" twin share a file name, so
    // whichever runs second gets "(2)". Numbering goes by the whole name: the Word file stays
    // unnumbered after two PDFs of the same stem.
    for (const auto& [type, name] : cases) {
        json r = export_doc(m, type);
        EXPECT_EQ(r["files"], json::array({name})) << type;
        EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()), folder / name) << type;
        EXPECT_FALSE(file_of(r).empty()) << type;
        // Compared as text, not as parsed JSON, so the order of the keys and the absence of spaces
        // are checked too. One row is expected for each type at this point, as every type has been
        // exported once.
        EXPECT_EQ(text("SELECT manifest_json FROM dd_exports WHERE export_type = '" + std::string(type) + "'"),
                  std::string(R"({"catalog_version":"2026.1","export_type":")") + type + R"(","filename":")" + name +
                      R"(","matter_id":")" + m + R"("})");
    }
    // The calendar command shares its file name and its log type with the "calendar_ics" document
    // type, so this is the second calendar on disk and the second row in the log.
    EXPECT_EQ(ok("dd_export_ics", {{"matterId", m}})["files"], json::array({"Deadline_Diary (2).ics"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports WHERE export_type = 'calendar_ics'"), 2);
    // Asks for at least one filed document, without fixing how exports of one name are grouped;
    // the versions are checked in the package tests below.
    EXPECT_GE(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + m + "' AND deleted_at IS NULL"), 1);

    // Letters outside ASCII are kept in the folder name, while the spaces between the words still
    // turn into underscores.
    const std::string accented = make_matter("B\xC3\xB3thar M\xC3\xB3r sale");
    json r = export_doc(accented, "diary_xlsx");
    EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()).parent_path().filename().string(),
              "deadline-diary_B\xC3\xB3thar_M\xC3\xB3r_sale_" + accented);

    // Only the title's first 40 characters (not bytes) name the folder, and
    // the settings' export folder is the base though the diary names its own.
    json settings = ok("dd_get_settings");
    // Points the diary's own setting somewhere else, so the next export would land in the wrong
    // place if that setting were obeyed.
    settings["default_exports_path"] = (outside_.path() / "diary-own").string();
    ok("dd_save_settings", {{"settings", settings}});
    // The cut falls after "Ballymo", the 40th character. The two accented letters take two bytes
    // each, so a cut at 40 bytes would already stop after "Bally".
    const std::string long_title = make_matter("B\xC3\xB3thar M\xC3\xB3r: sale of the lands at Ballymore Eustace, Co. Kildare");
    EXPECT_EQ(std::filesystem::path(export_doc(long_title, "diary_xlsx")["path"].get<std::string>()).parent_path(),
              std::filesystem::path(export_dir_) /
                  ("deadline-diary_B\xC3\xB3thar_M\xC3\xB3r__sale_of_the_lands_at_Ballymo_" + long_title));
}

// A matter's folder by its title and id, in the folder given, or in "exports"
// under the data folder when none or an empty one is; made again as it is.
TEST_F(DiaryExports, TheMattersFolderIsNamedByItsTitleInTheBaseGiven) {
    namespace fs = std::filesystem;
    // Nothing here makes this folder, so the cases without a base also show that the missing
    // parents are made.
    const fs::path data = outside_.path() / "data";
    const std::string given = (outside_.path() / "given").string();
    // Its 40th character is the space after "at". That space becomes an underscore and stands next
    // to the one before the id, hence the double underscore in "at__m1".
    const std::string fifty = "Ballymore Eustace lands and the yard at Naas Road,";  // 50 characters
    struct Case {
        const char* what;
        // No value and an empty text are separate cases here, since both mean that no folder was
        // chosen and both must lead to the same default.
        std::optional<std::string> base;
        std::string title;
        fs::path folder;
    };
    const fs::path in_given = given;
    const std::vector<Case> cases = {
        {"a 50-character title", given, fifty, in_given / "deadline-diary_Ballymore_Eustace_lands_and_the_yard_at__m1"},
        {"punctuation and spaces", given, "Sale: 12 Main St.", in_given / "deadline-diary_Sale__12_Main_St__m1"},
        {"accented letters", given, "B\xC3\xB3thar M\xC3\xB3r", in_given / "deadline-diary_B\xC3\xB3thar_M\xC3\xB3r_m1"},
        {"no export folder", std::nullopt, "Sale", data / "exports" / "deadline-diary_Sale_m1"},
        {"an empty export folder", std::string(), "Sale", data / "exports" / "deadline-diary_Sale_m1"},
    };
    for (const auto& c : cases) {
        // The second round meets a folder that already exists. It must give the same path again
        // without an error and without a number, unlike a file exported twice.
        for (int time = 0; time < 2; ++time) {
            auto made = tb::diary::diary_export_path(data, c.base, "m1", c.title);
            ASSERT_TRUE(made.ok()) << c.what << ": " << made.error().message();
            EXPECT_EQ(made.value(), c.folder) << c.what;
            EXPECT_TRUE(fs::is_directory(c.folder)) << c.what;
        }
    }
    // The stream is a temporary, closed at the end of this statement, so the file is on disk
    // before the next line uses it as a base. No folder can be made beneath a plain file, which
    // brings out the Io error.
    std::ofstream(outside_.path() / "a-file") << "x";
    auto refused = tb::diary::diary_export_path(data, (outside_.path() / "a-file").string(), "m1", "Sale");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind(), tb::AppError::Kind::Io) << refused.error().message();
}

TEST_F(DiaryExports, RefusesUnknownTypesAndMissingMatters) {
    const std::string m = make_matter();
    // Type names are matched with their case: the lower-case spelling of this one is accepted
    // elsewhere in these tests.
    EXPECT_EQ(fail("dd_export_document", {{"matterId", m}, {"exportType", "SUMMARY_REPORT_PDF"}}),
              "Validation error: Unknown export type: SUMMARY_REPORT_PDF");
    // Both the matter and the type are wrong here, and the answer is about the matter, so the
    // matter is looked up before the type is judged. rfind(text, 0) == 0 means "begins with"; the
    // rest of the message is left open.
    EXPECT_EQ(fail("dd_export_document", {{"matterId", "nope"}, {"exportType", "x"}}).rfind("Not found", 0), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports"), 0);
}

TEST_F(DiaryExports, LettersFillTheTemplatesAndCloseWithTheFooters) {
    // With today at 5 March 2026, the deadline of 1 March is four days late, which is what brings
    // it into the chase letter.
    fix_today(2026, 3, 5);
    const std::string m = make_matter("Sale of 12 Main Street");
    exec("UPDATE matters SET reference = 'KB-7' WHERE id = ?1", m);
    // This one deadline belongs in all three letters, being open, overdue and on the critical
    // path. The undated one belongs in the summary but not in the chase letter.
    create(m, "Searches back", {{"due_date", "2026-03-01"}, {"is_critical_path", true}});
    create(m, "Undated task");
    json settings = ok("dd_get_settings");
    // The line of spaces in the middle is there for the Word file, where it must not turn into a
    // blank paragraph.
    settings["summary_report_template"] = "As at {{date}} for {{matter_reference}}\n   \n{{deadlines_summary}}";
    ok("dd_save_settings", {{"settings", settings}});

    // Each wanted text is searched for on its own, so this loop says nothing about their order;
    // the Word paragraphs below are checked by position.
    const std::string pdf = pdf_text(file_of(export_doc(m, "summary_report_pdf")));
    for (const std::string want :
         {"Kilbride & Co", "Deadline Diary Summary", "Sale of 12 Main Street (KB-7)", "As at 05 March 2026 for KB-7",
          "- Searches back [pending] \xE2\x80\x94 2026-03-01", "- Undated task [pending] \xE2\x80\x94 no due date",
          "| Catalog 2026.1 | Kilbride & Co, Main St", "Exported from Tollbrae \xC2\xB7 tool: deadline-diary"})
        EXPECT_NE(pdf.find(want), std::string::npos) << want << "\n" << pdf;
    // Takes the first 40 characters, since a longer stretch could be broken where the page wraps
    // its lines.
    EXPECT_NE(pdf.find(settings["disclaimer_text"].get<std::string>().substr(0, 40)), std::string::npos);
    // Searched for within the name because an embedded subset can carry a prefix before the font's
    // own name.
    for (const auto& font : pdf_fonts(file_of(export_doc(m, "summary_report_pdf"))))
        EXPECT_NE(font.find("LiberationSans"), std::string::npos) << font;

    // Each letter writes its list in its own form: square brackets around the status in the
    // summary, round ones here, and no status at all in the critical path report.
    const std::string chase = pdf_text(file_of(export_doc(m, "chase_letter_pdf")));
    EXPECT_NE(chase.find("- Searches back (pending) \xE2\x80\x94 2026-03-01"), std::string::npos) << chase;
    EXPECT_EQ(chase.find("Undated task"), std::string::npos);
    const std::string critical = pdf_text(file_of(export_doc(m, "critical_path_report_pdf")));
    EXPECT_NE(critical.find("- Searches back \xE2\x80\x94 2026-03-01"), std::string::npos) << critical;

    const std::string docx = file_of(export_doc(m, "summary_report_docx"));
    const std::string xml = zip_entry(docx, "word/document.xml");
    const std::vector<std::string> paragraphs = docx_body_lines(docx);
    // Stops the test on a short file, since the checks below read paragraphs by position from both
    // ends.
    ASSERT_GE(paragraphs.size(), 7u);
    EXPECT_EQ(paragraphs[0], "Kilbride & Co");
    EXPECT_EQ(paragraphs[1], "Deadline Diary Summary");
    EXPECT_EQ(paragraphs[2], "Sale of 12 Main Street (KB-7)");
    EXPECT_EQ(paragraphs[3], "As at 05 March 2026 for KB-7");  // the line of spaces gave no paragraph
    EXPECT_EQ(paragraphs[4], "- Searches back [pending] \xE2\x80\x94 2026-03-01");
    EXPECT_NE(xml.find("Exported from Tollbrae \xC2\xB7 tool: deadline-diary"), std::string::npos);
    for (const auto& p : paragraphs) EXPECT_FALSE(p.empty()) << "blank paragraph in the Word file";
    // The Word file closes with the disclaimer alone: no catalogue line and
    // no letterhead footer, which only the PDF prints.
    const std::string disclaimer = settings["disclaimer_text"];
    // The whole disclaimer has to be one paragraph here, a stricter check than the PDF's, because
    // Word paragraphs come back without line breaks from wrapping.
    EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), disclaimer), paragraphs.end());
    // Nothing comes after the export line and the practice-tool disclaimer.
    EXPECT_EQ(paragraphs[paragraphs.size() - 2].rfind("Exported from Tollbrae \xC2\xB7 tool: deadline-diary \xC2\xB7 v1.0.2 \xC2\xB7 ", 0), 0u)
        << paragraphs[paragraphs.size() - 2];
    EXPECT_EQ(paragraphs.back(), tb::docgen::kExportDisclaimer);
    EXPECT_EQ(xml.find("Catalog"), std::string::npos);
    // The search leaves out the start of the footer on purpose. In raw XML the ampersand is
    // written as an entity, so looking for "Kilbride & Co, Main St" would never match and the
    // check would prove nothing.
    EXPECT_EQ(xml.find("Co, Main St"), std::string::npos);
}

// The letters print in Liberation Sans from "./fonts", else "."; with the
// faces in neither, each PDF is refused in the loader's words and nothing is
// written or logged, while the Word files are still made.
TEST_F(DiaryExports, ThePdfLettersTakeTheirFontsFromTheirFoldersOrAreRefused) {
    if (!FontsAtHand::available()) GTEST_SKIP() << "no fonts beside the tests";
    namespace fs = std::filesystem;
    const std::string m = make_matter("Sale of 12 Main Street");
    // Due yesterday and on the critical path, so that every one of the three letters has a
    // deadline to print.
    create(m, "Searches back", {{"due_date", in_days(-1)}, {"is_critical_path", true}});
    // Walks the tree because the files lie in a matter's folder below the export folder. The
    // exists check is needed: walking a missing folder throws, and none is made until an export
    // succeeds.
    auto pdfs_written = [&] {
        std::size_t n = 0;
        if (fs::exists(export_dir_))
            for (const auto& e : fs::recursive_directory_iterator(export_dir_)) n += e.path().extension() == ".pdf";
        return n;
    };
    for (const auto& k : FontsAtHand::folder_cases()) {
        SCOPED_TRACE(k.name);
        // Lives until the end of the round, so the Word export at the bottom runs under the same
        // arrangement of fonts as the PDFs.
        const FontsAtHand here(k.fonts, k.here);
        for (const char* type : {"summary_report_pdf", "chase_letter_pdf", "critical_path_report_pdf"}) {
            SCOPED_TRACE(type);
            // Both counts are taken anew for each type, as earlier rounds may have left files and
            // log rows behind.
            const std::size_t files = pdfs_written();
            const std::int64_t logged = count("SELECT COUNT(*) FROM dd_exports");
            if (!k.error.empty()) {
                EXPECT_EQ(fail("dd_export_document", {{"matterId", m}, {"exportType", type}}), k.error);
                EXPECT_EQ(pdfs_written(), files);
                EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports"), logged);
                // Leaves only the loop over the PDF types, so the Word file is still tried in a
                // round where the fonts are refused.
                continue;
            }
            for (const auto& font : pdf_fonts(file_of(export_doc(m, type))))
                EXPECT_NE(font.find("LiberationSans"), std::string::npos) << font;
        }
        EXPECT_FALSE(file_of(export_doc(m, "summary_report_docx")).empty());
    }
}

// The letter's page as drawn: the firm's name large, a blank line, the
// heading, the matter line, a blank line, then the text line by line from
// the left margin (10 mm), a line of spaces left as an empty line and the
// spaces a line opens with kept; two blank lines and the small disclaimer.
TEST_F(DiaryExports, TheLettersPageLaysOutItsHeadThenTheTextLineByLine) {
    fix_today(2026, 3, 5);
    const std::string m = make_matter("Sale of 12 Main Street");
    exec("UPDATE matters SET reference = 'KB-7' WHERE id = ?1", m);
    json settings = ok("dd_get_settings");
    // One sample for each layout rule: a line of spaces alone, a line opening with four spaces,
    // and a line ending in CRLF that must count as a single break.
    settings["summary_report_template"] = "Opening words\n   \n    Indented words\r\nClosing words";
    settings["disclaimer_text"] = "Verify every date.";
    ok("dd_save_settings", {{"settings", settings}});
    const std::string pdf = file_of(export_doc(m, "summary_report_pdf"));
    EXPECT_EQ(pdf_title(pdf), "Deadline Diary Summary");
    const auto words = placed_words(pdf);
    // The title has been checked by now; only the measurements need the outside tool and are
    // skipped without it.
    if (!words) GTEST_SKIP() << "no pdftotext";
    // Takes the first word that matches exactly, so each word looked for must not occur earlier on
    // the page. A missing word is reported and gives a default position, which lets the remaining
    // checks run.
    auto find = [&](const std::string& t) {
        auto at = std::find_if(words->begin(), words->end(), [&](const PlacedWord& w) { return w.text == t; });
        EXPECT_NE(at, words->end()) << t;
        return at == words->end() ? PlacedWord{} : *at;
    };
    const PlacedWord firm = find("Kilbride"), heading = find("Summary"), matter = find("(KB-7)"),
                     opening = find("Opening"), indented = find("Indented"), closing = find("Closing"),
                     disclaimer = find("Verify");
    // 10 mm in points, at 25.4 mm and 72 points to the inch: about 28.35.
    const double mm10 = 10 / 25.4 * 72;
    EXPECT_NEAR(firm.x, mm10, 1.0);
    EXPECT_NEAR(opening.x, mm10, 1.0);
    EXPECT_NEAR(firm.y, mm10, 6.0);
    // Four spaces of 11 pt Liberation Sans are about 12.2 pt.
    EXPECT_NEAR(indented.x - opening.x, 12.2, 1.0);
    // Sizes 16, 14, 11 and 8 pt, by the heights the words are drawn at.
    EXPECT_NEAR(firm.height() / opening.height(), 16.0 / 11, 0.08);
    EXPECT_NEAR(heading.height() / opening.height(), 14.0 / 11, 0.08);
    EXPECT_NEAR(matter.height() / opening.height(), 1.0, 0.05);
    EXPECT_NEAR(disclaimer.height() / opening.height(), 8.0 / 11, 0.08);
    // One 11 pt line is the step from the indented line to the closing one;
    // the blank lines show as whole steps of it.
    const double line = closing.y - indented.y;
    EXPECT_NEAR(line, 11 * 1.2, 1.0);
    // Two steps, about 26.4 pt: one for the opening line and one for the line of spaces, which
    // keeps its height on the page although it shows nothing.
    EXPECT_NEAR(indented.y - opening.y, 2 * line, 1.0);
    EXPECT_NEAR(opening.y - matter.y, 2 * line, 1.0);
    // The firm's line is 16 * 1.2 = 19.2 pt high and a blank line of about 13.2 follows, so the
    // heading starts at least 32.4 pt lower, less 1 pt of tolerance.
    EXPECT_GT(heading.y - firm.y, 16 * 1.2 + line - 1.0);
    // The closing line and two blank lines make three steps, about 39.6 pt. This is a lower bound,
    // not an exact place.
    EXPECT_GT(disclaimer.y - closing.y, 3 * line - 1.0);
    EXPECT_EQ(pdf_text(pdf).find('\r'), std::string::npos);
}

// The firm's texts print every line as written: a field not yet known is
// left empty in its line, a list with nothing in it leaves its line blank,
// and a field's token inside a value prints as typed, never filled again.
TEST_F(DiaryExports, TheTextsPrintEveryLineWithTheirEmptyFieldsLeftEmpty) {
    fix_today(2026, 3, 5);
    const std::string m = make_matter("Sale of 12 Main Street");
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", m);
    // Every call makes a new export and reads the file named in its answer, so changes to the
    // template or the matter show at the next call.
    auto paragraphs_of = [&](const std::string& type) { return docx_body_lines(file_of(export_doc(m, type))); };
    // Lines from the PDF are trimmed, since extracted text can carry spaces that belong to the
    // layout. That is why the PDF is asked for "Matter:" and the Word file for "Matter: ".
    auto lines_of = [&](const std::string& type) {
        std::vector<std::string> out;
        for (const auto& l : tb::docgen::split_body_lines(pdf_text(file_of(export_doc(m, type)))))
            out.push_back(std::string(tb::text::trim_unicode_space(l)));
        return out;
    };
    // The default summary on a matter with no reference, no property and no
    // deadline: its two particulars lines, then the blank line of the list.
    const std::vector<std::string> word = paragraphs_of("summary_report_docx");
    // The space after "Matter:" and "Property:" is part of the check: the line is printed and just
    // its value is empty. The list's blank line has no entry, because it does not show among the
    // Word paragraphs.
    const std::vector<std::string> want = {"DEADLINE DIARY SUMMARY", "Matter: ", "Property: ",
                                           "The following deadlines are recorded as at 05 March 2026:",
                                           "Yours faithfully,"};
    // Finds where the text begins instead of counting the head's paragraphs before it.
    auto first = std::find(word.begin(), word.end(), want.front());
    ASSERT_NE(first, word.end()) << testing::PrintToString(word);
    // The length is cut to what is left in the file, so a file that ends early gives an unequal
    // list rather than a read past the end.
    EXPECT_EQ(std::vector<std::string>(first, first + std::min<std::ptrdiff_t>(want.size(), word.end() - first)), want);
    const std::vector<std::string> pdf = lines_of("summary_report_pdf");
    auto at = std::find(pdf.begin(), pdf.end(), "Matter:");
    ASSERT_NE(at, pdf.end()) << testing::PrintToString(pdf);
    ASSERT_LT(at + 1, pdf.end());
    EXPECT_EQ(*(at + 1), "Property:");

    // A second round of filling would turn this reference into "KB-05 March 2026"; it has to stay
    // as typed.
    exec("UPDATE matters SET reference = 'KB-{{date}}' WHERE id = ?1", m);
    json settings = ok("dd_get_settings");
    // The list of overdue deadlines is empty here, and {{client_name}} is expected to stand in the
    // letter as typed.
    settings["chase_letter_template"] = "Ref {{matter_reference}}\nOverdue:\n{{overdue_deadlines}}\nEnd {{client_name}}";
    ok("dd_save_settings", {{"settings", settings}});
    const std::vector<std::string> chase = paragraphs_of("chase_letter_docx");
    for (const std::string line : {"Ref KB-{{date}}", "Overdue:", "End {{client_name}}"})
        EXPECT_NE(std::find(chase.begin(), chase.end(), line), chase.end()) << line << testing::PrintToString(chase);
}

// The matter line names the reference in brackets only when there is one:
// none, or an empty one, leaves the title alone in the PDF and the Word
// file, and the preview's reference paragraph gives way to an empty line.
TEST_F(DiaryExports, TheMatterLineNamesAReferenceOnlyWhenThereIsOne) {
    const std::string m = make_matter("Sale of 12 Main Street");
    struct Case {
        // Spliced into the statement as it stands, so NULL is a real null and '' an empty string,
        // two stored forms that must print alike.
        const char* reference;  // SQL for the matter's reference
        std::string line;
        std::string preview;  // the preview's line after the matter heading
    };
    for (const auto& c : std::vector<Case>{
             {"NULL", "Sale of 12 Main Street", ""},
             {"''", "Sale of 12 Main Street", ""},
             {"'KB-7'", "Sale of 12 Main Street (KB-7)", "<p><strong>Reference:</strong> KB-7</p>"},
         }) {
        SCOPED_TRACE(c.reference);
        exec(std::string("UPDATE matters SET reference = ") + c.reference + " WHERE id = ?1", m);
        const std::vector<std::string> word = docx_body_lines(file_of(export_doc(m, "critical_path_report_docx")));
        ASSERT_GE(word.size(), 3u);
        // The third paragraph, after the firm's name and the report's heading.
        EXPECT_EQ(word[2], c.line);
        const std::vector<std::string> pdf =
            tb::docgen::split_body_lines(pdf_text(file_of(export_doc(m, "critical_path_report_pdf"))));
        // Matches the whole trimmed line, so that a longer line containing the same words is not
        // mistaken for the heading.
        auto heading = std::find_if(pdf.begin(), pdf.end(), [](const std::string& l) {
            return tb::text::trim_unicode_space(l) == "Critical Path Report";
        });
        ASSERT_NE(heading, pdf.end()) << testing::PrintToString(pdf);
        ASSERT_LT(heading + 1, pdf.end());
        EXPECT_EQ(tb::text::trim_unicode_space(*(heading + 1)), c.line);
        const std::vector<std::string> page =
            tb::docgen::split_body_lines(ok("dd_get_preview_html", {{"matterId", m}})["html"].get<std::string>());
        ASSERT_GE(page.size(), 15u);
        // The preview is read by line number, which works because a missing value leaves an empty
        // line instead of removing it. Adding a line to the page's head moves both of these
        // indexes.
        EXPECT_EQ(page[12], "<h2>Deadline Diary \xE2\x80\x94 Sale of 12 Main Street</h2>");
        EXPECT_EQ(page[13], c.preview);
    }
}

TEST_F(DiaryExports, WorkbookSheet) {
    const std::string m = make_matter("Main St");
    // Sets no status, category or source, so the row below also shows the defaults: pending,
    // general and manual. The markup in the title must return unchanged once the sheet's XML is
    // parsed.
    create(m, "Close <b> & sign", {{"due_date", "2025-07-01"}, {"is_critical_path", true}, {"priority", "high"}});
    create(m, "Undated");
    const auto cells = sheet_cells(file_of(export_doc(m, "diary_xlsx")));
    EXPECT_NE(zip_entry(file_of(export_doc(m, "diary_xlsx")), "xl/workbook.xml").find("name=\"Deadlines\""),
              std::string::npos);
    EXPECT_EQ(cells.at("A1").text, "Matter");
    EXPECT_EQ(cells.at("B1").text, "Main St");
    EXPECT_TRUE(cells.at("A1").bold && cells.at("B1").bold);
    const char* heads[] = {"Title", "Due Date", "Status", "Category", "Priority", "Source", "Critical Path"};
    for (int i = 0; i < 7; ++i) {
        // Builds the reference from the column number: 0 gives "A3" and 6 gives "G3". Row 2 stays
        // empty between the matter and the headers.
        const std::string ref = std::string(1, char('A' + i)) + "3";
        EXPECT_EQ(cells.at(ref).text, heads[i]);
        EXPECT_TRUE(cells.at(ref).bold) << ref;
    }
    const char* row4[] = {"Close <b> & sign", "2025-07-01", "pending", "general", "high", "manual", "Yes"};
    for (int i = 0; i < 7; ++i) {
        const std::string ref = std::string(1, char('A' + i)) + "4";
        EXPECT_EQ(cells.at(ref).text, row4[i]) << ref;
        EXPECT_FALSE(cells.at(ref).bold) << ref;
    }
    EXPECT_EQ(cells.at("A5").text, "Undated");
    // A missing due date writes no cell at all, not one holding an empty text.
    EXPECT_EQ(cells.count("B5"), 0u);
    EXPECT_EQ(cells.at("G5").text, "No");
    EXPECT_EQ(cells.count("A2"), 0u);

    // A matter without deadlines: the matter line and the headers alone.
    std::vector<std::string> refs;
    for (const auto& [ref, cell] : sheet_cells(file_of(export_doc(make_matter("Empty"), "diary_xlsx")))) refs.push_back(ref);
    // The order is the map's, by the text of the reference, so A3 comes before B1; it is not the
    // order of the rows.
    EXPECT_EQ(refs, (std::vector<std::string>{"A1", "A3", "B1", "B3", "C3", "D3", "E3", "F3", "G3"}));
}

// A cell holds at most 32,767 characters: one title past that refuses the
// whole workbook with the library's reason, and no file or log row is left.
TEST_F(DiaryExports, AnOverLongTitleRefusesTheWholeWorkbook) {
    const std::string m = make_matter("Main St");
    create(m, "Short one", {{"due_date", "2025-07-01"}});
    // One character over the limit. The short deadline before it is valid, which shows that the
    // good rows are not written on their own.
    create(m, std::string(32768, 'x'));
    EXPECT_EQ(fail("dd_export_document", {{"matterId", m}, {"exportType", "diary_xlsx"}}),
              "String exceeds Excel's limit of 32,767 characters.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports"), 0);
    // With the error code, a folder that was never made gives an end iterator instead of an
    // exception, and the loop simply has nothing to look at.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(export_dir_, ec);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        EXPECT_NE(it->path().filename(), "Deadline_Diary.xlsx") << it->path();
}

// The package is made with the writer free: held once it is written, a save
// is answered; the log row and the filing follow.
TEST_F(DiaryExports, ThePackageIsMadeWithTheWriterFree) {
    const std::string m = make_matter();
    create(m, "Completion", {{"due_date", in_days(3)}});
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "dd_export_zip", {{"matterId", m}}, m);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports WHERE export_type = 'zip'"), 1);
}

TEST_F(DiaryExports, PackageHoldsSixDocumentsThenTheManifest) {
    const std::string m = make_matter();
    create(m, "Completion", {{"due_date", in_days(3)}});
    json r = ok("dd_export_zip", {{"matterId", m}});
    // The order is part of the expectation, in the answer as well as in the archive. The summary
    // goes in as both PDF and Word, the chase letter and the critical path report as PDF alone.
    const std::vector<std::string> six = {"Deadline_Diary_Summary.pdf", "Deadline_Diary_Summary.docx",
                                          "Deadline_Chase_Letter.pdf", "Critical_Path_Report.pdf",
                                          "Deadline_Diary.xlsx",        "Deadline_Diary.ics"};
    std::vector<std::string> seven = six;
    seven.push_back("manifest.json");
    EXPECT_EQ(r["files"], json(seven));
    EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()).filename(), "Deadline_Diary_Export.zip");
    const std::string zip = file_of(r);
    auto entries = tb::docgen::read_zip(zip);
    ASSERT_TRUE(entries.ok());
    std::vector<std::string> names;
    for (auto& e : entries.value()) names.push_back(e.name);
    EXPECT_EQ(names, seven);
    // The manifest lists the six documents but not itself, while the answer and the archive count
    // seven.
    EXPECT_EQ(json::parse(zip_entry(zip, "manifest.json")),
              json({{"catalog_version", "2026.1"}, {"files", six}, {"matter_id", m}, {"tool", "deadline-diary"}}));
    // Shows that the JSON is written without padding. The check holds because no name or value in
    // the manifest contains a space.
    EXPECT_EQ(zip_entry(zip, "manifest.json").find(' '), std::string::npos);
    EXPECT_NE(zip_entry(zip, "Deadline_Diary.ics").find("Completion"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports WHERE export_type = 'zip'"), 1);
}

// Made again, the package is written under a numbered name beside the first
// and filed as the next version of the first's document, under its own name.
TEST_F(DiaryExports, ThePackageMadeAgainIsTheNextVersionOfItsDocument) {
    const std::string m = make_matter();
    create(m, "Completion", {{"due_date", in_days(3)}});
    ok("dd_export_zip", {{"matterId", m}});
    json again = ok("dd_export_zip", {{"matterId", m}});
    // Two ways of numbering meet here: the file on disk gets " (2)", while the filed copy checked
    // below gets "_v2".
    EXPECT_EQ(std::filesystem::path(again["path"].get<std::string>()).filename(), "Deadline_Diary_Export (2).zip");
    // The inner query sorts by version so that the joined text has a fixed order. It shows that
    // filing the second version takes the current mark away from the first.
    EXPECT_EQ(text("SELECT group_concat(file_name || ' v' || version || (CASE is_current WHEN 1 THEN ' current' ELSE "
                   "'' END) || ' ' || category || ' ' || direction, ' | ') FROM (SELECT * FROM matter_files WHERE "
                   "matter_id = '" + m + "' ORDER BY version)"),
              "Deadline_Diary_Export.zip v1 other outbound | Deadline_Diary_Export_v2.zip v2 current other outbound");
    // The second entry still names the document by its first file name and gives the version in
    // brackets.
    EXPECT_EQ(text("SELECT group_concat(summary, ' | ') FROM (SELECT summary FROM matter_activity WHERE matter_id = '" +
                   m + "' AND activity_type = 'export_archived' ORDER BY rowid)"),
              "Export archived: Deadline_Diary_Export.zip | Export re-archived (v2): Deadline_Diary_Export.zip");
}

TEST_F(DiaryExports, CaseDiaryCalendar) {
    const std::string m = make_matter("Main St");
    exec("UPDATE matters SET reference = 'R1' WHERE id = ?1", m);
    json detail = ok("dd_get_detail", {{"matterId", m}});
    // The spaces around the address are there to be trimmed: the calendar must give "12 Main St"
    // as its location.
    detail["property"]["address"] = "  12 Main St  ";
    ok("dd_save_detail", {{"detail", detail}});
    // A finished deadline stays in the matter's calendar, unlike in the firm's. Its date, the last
    // of the year, makes the end of the event fall in the next one.
    const std::string done = create(m, "Done", {{"due_date", "2025-12-31"}, {"status", "completed"}})["id"];
    const std::string timed = create(m, "Timed", {{"due_date", "2025-03-05"}, {"due_time", "09:30"}})["id"];
    // Written day first with slashes, to stand for a stored date that cannot be turned into a
    // calendar date.
    create(m, "Slashed", {{"due_date", "05/03/2025"}});
    create(m, "Undated");
    const std::string moved = create(m, "Moved", {{"due_date", "2025-04-01"}})["id"];
    ok("dd_postpone_deadline", {{"deadlineId", moved}, {"postponedTo", "2025-04-20"}, {"postponeReason", nullptr},
                                {"actorProfileId", nullptr}});
    const std::string ics = file_of(ok("dd_export_ics", {{"matterId", m}}));
    // A postponed deadline is one tentative event on the day it was due.
    const auto at = ics.find("UID:" + moved + "@tollbrae\r\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(ics.find("UID:" + moved, at + 1), std::string::npos);
    // Cuts out the text from the UID to the end of that event, so the checks below cannot be met
    // by lines of another event.
    const std::string block = ics.substr(at, ics.find("END:VEVENT", at) - at);
    EXPECT_NE(block.find("DTSTART;VALUE=DATE:20250401\r\n"), std::string::npos);
    EXPECT_NE(block.find("STATUS:TENTATIVE\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("20250420"), std::string::npos);
    // The last 13 characters are exactly this word: the file ends without a line break after it.
    EXPECT_EQ(ics.substr(ics.size() - 13), "END:VCALENDAR");
    EXPECT_NE(ics.find("X-WR-CALNAME:Tollbrae \xE2\x80\x94 Case diary\r\n"), std::string::npos);
    EXPECT_NE(ics.find("UID:" + done + "@tollbrae\r\n"), std::string::npos);
    // The end of an all-day event is the first day after it, so 31 December 2025 ends on 1 January
    // 2026.
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20251231\r\nDTEND;VALUE=DATE:20260101\r\n"), std::string::npos);
    EXPECT_NE(ics.find("UID:" + timed + "@tollbrae"), std::string::npos);
    // A deadline with a time becomes an event of one hour, 09:30 to 10:30, written without a time
    // zone.
    EXPECT_NE(ics.find("DTSTART:20250305T093000\r\nDTEND:20250305T103000\r\n"), std::string::npos);
    EXPECT_NE(ics.find("SUMMARY:Main St (R1) \xE2\x80\x94 Done\r\n"), std::string::npos);
    EXPECT_NE(ics.find("LOCATION:12 Main St\r\n"), std::string::npos);
    // Long lines are folded (CRLF and a space); the description reads whole once unfolded.
    std::string unfolded = ics;
    // After each removal the search goes on from the same place, since the text that followed the
    // fold has moved there.
    for (auto at = unfolded.find("\r\n "); at != std::string::npos; at = unfolded.find("\r\n ", at))
        unfolded.erase(at, 3);
    // The doubled backslash stands for the two characters \n in the file, the calendar format's
    // way of writing a line break inside a value.
    EXPECT_NE(unfolded.find("DESCRIPTION:Client file: Main St\\nReference: R1\\nPriority: normal \xC2\xB7 Source: manual\\n"
                            "Exported from Tollbrae\r\n"),
              std::string::npos);
    // A date no calendar program could read is left out rather than written as a broken event.
    EXPECT_EQ(ics.find("Slashed"), std::string::npos);
    EXPECT_EQ(ics.find("05/03/2025"), std::string::npos);
    EXPECT_EQ(ics.find("Undated"), std::string::npos);

    // A matter with no deadlines still gives a calendar with one event, marked as a placeholder.
    const std::string empty = make_matter("Empty file");
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", empty);
    const std::string placeholder = file_of(ok("dd_export_ics", {{"matterId", empty}}));
    EXPECT_NE(placeholder.find("SUMMARY:Empty file \xE2\x80\x94 No deadlines\r\n"), std::string::npos);
    EXPECT_NE(placeholder.find("X-QBR-EVENT-KIND:placeholder"), std::string::npos);
    EXPECT_NE(placeholder.find("DTSTART;VALUE=DATE:20250602"), std::string::npos);
}

TEST_F(DiaryExports, FirmCalendar) {
    const std::string m = make_matter("Main St");
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", m);  // titles without a reference
    const std::string moved = create(m, "Moved", {{"due_date", in_days(2)}, {"due_time", "09:30"}})["id"];
    ok("dd_postpone_deadline",
       {{"deadlineId", moved}, {"postponedTo", in_days(9)}, {"postponeReason", nullptr}, {"actorProfileId", nullptr}});
    create(m, "Finished", {{"due_date", in_days(4)}, {"status", "completed"}});
    // This and the next three deadlines lie a day either side of 365 days back and 730 days ahead,
    // the window used when no dates are given. The edge days themselves are not tested.
    create(m, "Far back", {{"due_date", in_days(-366)}});
    create(m, "Within a year back", {{"due_date", in_days(-364)}});
    create(m, "Within two years ahead", {{"due_date", in_days(729)}});
    create(m, "Too far ahead", {{"due_date", in_days(731)}});
    json r = ok("dd_export_firm_ics", with_viewer({{"startDate", nullptr}, {"endDate", nullptr}}));
    // The firm's calendar has a fixed folder of its own beside the matters' folders, with no title
    // or id in its name.
    EXPECT_EQ(std::filesystem::path(r["path"].get<std::string>()),
              std::filesystem::path(export_dir_) / "deadline-diary_firm_calendar" / "Tollbrae_Firm_Calendar.ics");
    EXPECT_EQ(r["files"], json::array({"Tollbrae_Firm_Calendar.ics"}));
    const std::string ics = file_of(r);
    EXPECT_NE(ics.find("NAME:Tollbrae \xE2\x80\x94 Firm calendar\r\n"), std::string::npos);
    // Here a postponed deadline gives two events, one on each day, and the endings "-due" and
    // "-postponed" keep their UIDs apart. The matter's own calendar writes just one.
    EXPECT_NE(ics.find("UID:" + moved + "-due@tollbrae\r\n"), std::string::npos);
    EXPECT_NE(ics.find("UID:" + moved + "-postponed@tollbrae\r\n"), std::string::npos);
    EXPECT_NE(ics.find("SUMMARY:Main St \xE2\x80\x94 Moved (postponed)\r\n"), std::string::npos);
    EXPECT_NE(ics.find("SUMMARY:Main St \xE2\x80\x94 Moved\r\n"), std::string::npos);
    // The hour of a deadline moves with it: the postponed event keeps the due
    // time, on the day it was moved to.
    auto times_of = [&](const std::string& uid) {
        const auto at = ics.find("UID:" + uid + "\r\n");
        if (at == std::string::npos) return std::string("<missing>");
        const auto from = ics.find("DTSTART", at);
        return ics.substr(from, ics.find("\r\nSUMMARY", from) - from);
    };
    // Takes its argument by value because it erases in place: "2025-06-04" becomes "20250604".
    auto compact = [](std::string day) {
        std::erase(day, '-');
        return day;
    };
    EXPECT_EQ(times_of(moved + "-due@tollbrae"),
              "DTSTART:" + compact(in_days(2)) + "T093000\r\nDTEND:" + compact(in_days(2)) + "T103000");
    EXPECT_EQ(times_of(moved + "-postponed@tollbrae"),
              "DTSTART:" + compact(in_days(9)) + "T093000\r\nDTEND:" + compact(in_days(9)) + "T103000");
    std::size_t tentative = 0;
    for (auto at = ics.find("STATUS:TENTATIVE"); at != std::string::npos; at = ics.find("STATUS:TENTATIVE", at + 1))
        ++tentative;
    // Both events of the postponed deadline are tentative, and no other event in the file is.
    EXPECT_EQ(tentative, 2u);
    EXPECT_NE(ics.find("LOCATION:Main St\r\n"), std::string::npos);  // no address: the matter title
    EXPECT_EQ(ics.find("Finished"), std::string::npos);
    EXPECT_EQ(ics.find("Far back"), std::string::npos);
    EXPECT_NE(ics.find("Within a year back"), std::string::npos);
    EXPECT_NE(ics.find("Within two years ahead"), std::string::npos);
    EXPECT_EQ(ics.find("Too far ahead"), std::string::npos);
    // The firm's calendar belongs to no single matter and leaves no row in the export log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports"), 0);

    // A window with nothing in it: the firm placeholder.
    const std::string none = file_of(ok("dd_export_firm_ics", with_viewer({{"startDate", "2001-01-01"}, {"endDate", "2001-01-02"}})));
    EXPECT_NE(none.find("SUMMARY:Tollbrae \xE2\x80\x94 no deadlines\r\n"), std::string::npos);
    EXPECT_NE(none.find("DESCRIPTION:Export contained no dated deadlines for this profile.\r\n"), std::string::npos);
    // Only the start of the UID is compared; what follows it is left open.
    EXPECT_NE(none.find("UID:firm-empty-"), std::string::npos);
}

TEST_F(DiaryExports, PreviewEscapesEveryValueAndTakesOnlyAHexColour) {
    const std::string m = make_matter("Tom & <Jerry>");
    exec("UPDATE matters SET reference = 'R\"1' WHERE id = ?1", m);
    create(m, "<b>Keys</b> & co", {{"due_date", in_days(-1)}, {"category", "<i>cat</i>"}});
    // A due date and a source tool as stored by another writer, markup and all.
    exec("UPDATE dd_deadlines SET source_tool = '<script>x</script>', due_date = '<img src=x>' "
         "WHERE title = '<b>Keys</b> & co'");
    create(m, "Undated");
    // A colour that would close the heading's rule and open one hiding the page. The preview must
    // drop the whole value and use #1e3a5f instead.
    exec("UPDATE branding SET primary_color = 'red; } body { display:none'");
    json p = ok("dd_get_preview_html", {{"matterId", m}});
    const std::string html = p["html"];
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Deadline Diary Preview</title>\n", 0), 0u);
    EXPECT_NE(html.find("h1 { color: #1e3a5f; }"), std::string::npos);
    EXPECT_EQ(html.find("display:none"), std::string::npos);
    EXPECT_NE(html.find("<h1>Kilbride &amp; Co</h1>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Deadline Diary \xE2\x80\x94 Tom &amp; &lt;Jerry&gt;</h2>"), std::string::npos);
    EXPECT_NE(html.find("<p><strong>Reference:</strong> R&quot;1</p>"), std::string::npos);
    EXPECT_NE(html.find("<td>&lt;b&gt;Keys&lt;/b&gt; &amp; co</td><td>&lt;img src=x&gt;</td><td>pending</td>"
                        "<td>&lt;i&gt;cat&lt;/i&gt;</td><td>&lt;script&gt;x&lt;/script&gt;</td></tr>"),
              std::string::npos)
        << html;
    // Works as a check because the page has no script element of its own.
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>Undated</td><td>\xE2\x80\x94</td>"), std::string::npos);
    // The last 14 characters, so nothing, not even a line break, follows the closing tag.
    EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");
    EXPECT_EQ(p["stats"]["total"], 2);

    // A proper hex colour is taken as typed, with its mixed case kept.
    exec("UPDATE branding SET primary_color = '#A1b2C3'");
    EXPECT_NE(ok("dd_get_preview_html", {{"matterId", m}})["html"].get<std::string>().find("h1 { color: #A1b2C3; }"),
              std::string::npos);
}

// A firm with no name yet has no heading on the preview, not an empty one:
// its line is left empty and the matter heading keeps its place.
TEST_F(DiaryExports, ThePreviewHeadsWithTheFirmOnlyWhenItHasAName) {
    const std::string m = make_matter("Sale of 12 Main Street");
    struct Case {
        const char* firm;  // SQL for the firm's name
        std::string heading;
    };
    for (const auto& c : std::vector<Case>{
             {"''", ""},
             {"'   '", ""},
             {"'Kilbride & Co'", "<h1>Kilbride &amp; Co</h1>"},
         }) {
        SCOPED_TRACE(c.firm);
        exec(std::string("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', ") + c.firm +
             ") WHERE id = 'default'");
        const std::string html = ok("dd_get_preview_html", {{"matterId", m}})["html"];
        const std::vector<std::string> page = tb::docgen::split_body_lines(html);
        ASSERT_GE(page.size(), 13u) << html;
        // The firm's line comes just before the matter heading. It must stay as an empty line, or
        // the heading would move up from index 12.
        EXPECT_EQ(page[11], c.heading);
        EXPECT_EQ(page[12], "<h2>Deadline Diary \xE2\x80\x94 Sale of 12 Main Street</h2>");
        EXPECT_EQ(html.find("<h1></h1>"), std::string::npos);
    }
}

// The preview writes nothing: the export folder, which only an export writes
// into, neither keeps the page from showing nor is made by showing it, while
// an export into the same folder is still judged, and refused before it
// writes, or makes it.
TEST_F(DiaryExports, ThePreviewShowsWhateverTheExportFolderAndMakesNone) {
    namespace fs = std::filesystem;
    const std::string m = make_matter();
    std::ofstream(outside_.path() / "a-file") << "x";
    struct Case {
        const char* what;
        fs::path folder;
        std::string refusal;  // how the export's error begins; empty: it is written
    };
    const std::vector<Case> cases = {
        {"a folder not yet made", outside_.path() / "not-yet" / "made", ""},
        {"a folder under a file", outside_.path() / "a-file" / "sub", "IO error: "},
        {"the data folder", state_->data_dir(), "Validation error: Export folder cannot be used: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             tb::files::path_text(c.folder));
        // Noted before the preview because the cases differ: the data folder is there already, the
        // other two are not. A path beneath a plain file counts as absent.
        const bool there = fs::exists(c.folder);
        const json p = ok("dd_get_preview_html", {{"matterId", m}});
        ASSERT_TRUE(p.is_object());
        EXPECT_EQ(p["html"].get<std::string>().rfind("<!DOCTYPE html>\n", 0), 0u);
        EXPECT_EQ(p["stats"]["total"], 0);
        EXPECT_EQ(fs::exists(c.folder), there);
        const auto logged = count("SELECT COUNT(*) FROM dd_exports");
        if (c.refusal.empty()) {
            // Two steps up from the file: first the matter's folder, then the export folder
            // itself.
            EXPECT_EQ(fs::path(export_doc(m, "diary_xlsx")["path"].get<std::string>()).parent_path().parent_path(),
                      c.folder);
            EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports"), logged + 1);
        } else {
            EXPECT_EQ(fail("dd_export_document", {{"matterId", m}, {"exportType", "diary_xlsx"}})
                          .rfind(c.refusal, 0),
                      0u);
            // Compared with the count taken in this round, as the first case has already logged an
            // export.
            EXPECT_EQ(count("SELECT COUNT(*) FROM dd_exports"), logged);
        }
    }
}

TEST_F(DiaryExports, PreviewMarksOverdueByTheEffectiveDate) {
    const std::string m = make_matter("Main St");
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", m);
    create(m, "Late", {{"due_date", in_days(-1)}});
    // A deadline due today is not yet overdue; the mark starts the day after.
    create(m, "Today", {{"due_date", in_days(0)}});
    // Long past its date but finished, so it is not marked.
    create(m, "Done late", {{"due_date", in_days(-300)}, {"status", "completed"}});
    // A week past its first date but postponed to tomorrow. The row goes unmarked because the new
    // date decides, although the date it shows is still the first one.
    const std::string moved = create(m, "Moved", {{"due_date", in_days(-7)}})["id"];
    ok("dd_postpone_deadline",
       {{"deadlineId", moved}, {"postponedTo", in_days(1)}, {"postponeReason", nullptr}, {"actorProfileId", nullptr}});
    const std::string html = ok("dd_get_preview_html", {{"matterId", m}})["html"];
    // The class is the one difference between this row and the unmarked ones, so the opening tag
    // is compared as a whole.
    EXPECT_NE(html.find("<tr class=\"overdue\"><td>Late</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>Today</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>Done late</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>Moved</td><td>" + in_days(-7) + "</td><td>postponed</td>"), std::string::npos);
    EXPECT_NE(html.find("\n\n<p><strong>Property:</strong> </p>"), std::string::npos);  // no reference: an empty line
}

}  // namespace
}  // namespace tbtest
