// The export commands on a real database: every document type written under
// its name into the matter's folder, logged and filed; the package's exact
// entries and manifest, with the attachments it can and cannot carry.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "docgen/docgen_test_util.hpp"
#include "searches_due_diligence/sdd_fixture.hpp"
#include "services/export_steps.hpp"
#include "support/pdf_text.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using tb::docgen::testing::entry;
using tb::docgen::testing::entry_names;
using tb::docgen::testing::pdf_text;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string pdf_title(const std::string& bytes) {
    QPDF q;
    q.processMemoryFile("sdd.pdf", bytes.data(), bytes.size());
    auto info = q.getTrailer().getKey("/Info");
    return info.isDictionary() && info.getKey("/Title").isString() ? info.getKey("/Title").getUTF8Value() : "";
}

class SddExports : public SddFixture {
protected:
    void SetUp() override {
        SddFixture::SetUp();
        out_ = (outside_.path() / "out").string();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1, "
             "'$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co') WHERE id = 'default'",
             out_);
        id_ = new_matter("Ó Briain / Walsh: purchase of 4 Elm Row, Ballincollig, Co. Cork");
        json d = detail(id_);
        d["property"]["address"] = "4 Elm Row";
        search(d, "land_registry_folio")["status"] = "ordered";
        search(d, "land_registry_folio")["order_reference"] = "LR-77";
        d["findings"] = json::array({{{"id", "f1"}, {"search_key", "planning_search"}, {"title", "Extension"},
                                      {"description", "No cert"}, {"risk", "amber"}, {"status", "open"},
                                      {"created_at", ""}}});
        save(d);
    }
    std::string folder() const {
        // The first forty characters of the title, each that is no letter or digit made "_".
        return out_ + "/searches-due-diligence_\xC3\x93_Briain___Walsh__purchase_of_4_Elm_Row__" + id_;
    }
    std::string attach(const std::string& name, const std::string& content, bool archive = false) {
        fs::path p = dir_.path() / "picked" / std::to_string(++picked_) / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return ok("sdd_attach_file",
                  {{"matterId", id_}, {"sourcePath", p.string()}, {"archiveToDocumentRoom", archive}})["id"];
    }
    std::string out_, id_;
    int picked_ = 0;
};

TEST_F(SddExports, EveryDocumentTypeIsWrittenLoggedAndFiled) {
    struct Case {
        const char* type;
        const char* file;
        const char* title_or_text;  // the PDF's title, or a text of the Word document
    } cases[] = {
        {"dd_summary_pdf", "Due_Diligence_Summary.pdf", "Due Diligence Summary"},
        {"dd_summary_docx", "Due_Diligence_Summary.docx", "Finding: Extension \xE2\x80\x94 No cert"},
        {"cover_note_pdf", "Cover_Note.pdf", "Cover Note"},
        {"cover_note_docx", "Cover_Note.docx", "Please find enclosed the due diligence summary"},
        {"chase_letter_pdf", "Chase_Letter.pdf", "Chase Letter"},
        {"chase_letter_docx", "Chase_Letter.docx",
         "- Land Registry / Folio Search (ref: LR-77) \xE2\x80\x94 provider not recorded"},
        {"status_certificate_pdf", "Status_Certificate.pdf", "Status Certificate"},
        {"status_certificate_docx", "Status_Certificate.docx", "- Land Registry / Folio Search: Ordered"},
        {"checklist_xlsx", "Search_Checklist.xlsx", nullptr},
        {"planning_checklist_pdf", "Planning_Checklist.pdf", "PLANNING DUE DILIGENCE CHECKLIST"},
        {"planning_checklist_docx", "Planning_Checklist.docx", "   Guidance: Record advice given"},
        {"ber_checklist_pdf", "BER_Checklist.pdf", "BER CERTIFICATE VERIFICATION CHECKLIST"},
        {"ber_checklist_docx", "BER_Checklist.docx", "1. BER certificate obtained"},
    };
    for (const auto& c : cases) {
        json r = ok("sdd_export_document", {{"matterId", id_}, {"exportType", c.type}});
        EXPECT_EQ(r["path"], folder() + "/" + c.file) << c.type;
        EXPECT_EQ(r["files"], json::array({c.file}));
        const std::string bytes = slurp(r["path"]);
        const std::string name(c.file);
        if (name.ends_with(".pdf")) {
            EXPECT_EQ(bytes.rfind("%PDF", 0), 0u) << c.type;
            EXPECT_EQ(pdf_title(bytes), c.title_or_text) << c.type;
            // Set in Times (its embedded serif twin), never the sans face.
            const auto fonts = pdf_fonts(bytes);
            EXPECT_FALSE(fonts.empty()) << c.type;
            for (const auto& font : fonts) EXPECT_NE(font.find("LiberationSerif"), std::string::npos) << c.type << ": " << font;
        } else if (name.ends_with(".docx")) {
            const std::string xml = entry(bytes, "word/document.xml");
            EXPECT_NE(xml.find("Kilbride &amp; Co"), std::string::npos) << c.type;
            EXPECT_NE(xml.find(c.title_or_text), std::string::npos) << c.type;
        } else {
            EXPECT_NE(entry(bytes, "xl/sharedStrings.xml").find("LR-77"), std::string::npos);
        }
        EXPECT_EQ(text("SELECT manifest_json FROM sdd_exports WHERE export_type = ?1", std::string(c.type)),
                  R"({"catalog_version":"2026.2","export_type":")" + std::string(c.type) + R"(","filename":")" +
                      c.file + R"(","matter_id":")" + id_ + R"(","rules_version":"2026.1"})");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_exports"), 13);
    if (auto text = pdf_text(slurp(folder() + "/Due_Diligence_Summary.pdf"))) {
        for (const char* t : {"Kilbride & Co", "DUE DILIGENCE SUMMARY", "Matter: ", "Property: 4 Elm Row", "Provider",
                              "Land Registry / Folio Search", "Ordered", "Findings", "Extension \xE2\x80\x94 No cert"})
            EXPECT_NE(text->find(t), std::string::npos) << t << "\n" << *text;
    }
    if (auto text = pdf_text(slurp(folder() + "/Chase_Letter.pdf"))) {
        EXPECT_NE(text->find("(ref: LR-77)"), std::string::npos) << *text;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'searches' AND deleted_at IS NULL"), 13);

    // The same type again replaces the file and logs a second row.
    ok("sdd_export_document", {{"matterId", id_}, {"exportType", "cover_note_pdf"}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_exports WHERE export_type = 'cover_note_pdf'"), 2);
    EXPECT_EQ(fail("sdd_export_document", {{"matterId", id_}, {"exportType", "COVER_NOTE_PDF"}}),
              "Validation error: Unknown export type: COVER_NOTE_PDF");
    EXPECT_EQ(fail("sdd_export_document", {{"matterId", id_}, {"exportType", ""}}),
              "Validation error: Unknown export type: ");
    EXPECT_EQ(fail("sdd_export_document", {{"matterId", "nope"}, {"exportType", "x"}}),
              "Not found: Matter not found: nope");
}

// The package is made with the writer free: held once it is written, a save
// is answered; the log row and the filing follow.
// A chase letter with no search ordered and awaiting results would ask the
// other side for nothing: it is refused in words and nothing is written.
TEST_F(SddExports, AChaseLetterWithNothingOutstandingIsRefusedInWords) {
    json d = detail(id_);
    search(d, "land_registry_folio")["status"] = "received";
    save(d);
    for (const char* type : {"chase_letter_pdf", "chase_letter_docx"}) {
        EXPECT_EQ(fail("sdd_export_document", {{"matterId", id_}, {"exportType", type}}),
                  "Validation error: Nothing to chase: no search on this matter is ordered and awaiting its results. "
                  "Mark the searches ordered before writing a chase letter.")
            << type;
    }
    EXPECT_FALSE(fs::exists(folder() + "/Chase_Letter.pdf"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_exports"), 0);
    // The other letters still go out.
    ok("sdd_export_document", {{"matterId", id_}, {"exportType", "cover_note_pdf"}});
}

// The folder follows the matter's title as it is at each export: a
// renamed matter's next export goes to a folder of the new title, and what
// was written before stays where it was.
TEST_F(SddExports, ARenamedMattersExportsGoToAFolderOfItsNewTitle) {
    const std::string before = ok("sdd_export_document", {{"matterId", id_}, {"exportType", "cover_note_pdf"}})["path"];
    EXPECT_EQ(before, folder() + "/Cover_Note.pdf");
    ok("update_matter", {{"input", {{"id", id_}, {"title", "Walsh sale (No. 2)"}}}});
    json r = ok("sdd_export_document", {{"matterId", id_}, {"exportType", "cover_note_pdf"}});
    EXPECT_EQ(r["path"], out_ + "/searches-due-diligence_Walsh_sale__No__2__" + id_ + "/Cover_Note.pdf");
    EXPECT_TRUE(fs::is_regular_file(r["path"].get<std::string>()));
    EXPECT_TRUE(fs::is_regular_file(before));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_exports WHERE export_type = 'cover_note_pdf'"), 2);

    // A long title is cut to its first 40 characters; Irish letters stay, and
    // each space, dash or mark becomes one "_".
    ok("update_matter", {{"input", {{"id", id_}, {"title", "Ó Briain & Ní Dhúill – Dún Laoghaire, Co. Átha Cliath"}}}});
    r = ok("sdd_export_document", {{"matterId", id_}, {"exportType", "cover_note_pdf"}});
    EXPECT_EQ(r["path"], out_ + "/searches-due-diligence_Ó_Briain___Ní_Dhúill___Dún_Laoghaire__Co_" + id_ +
                             "/Cover_Note.pdf");
    EXPECT_TRUE(fs::is_regular_file(r["path"].get<std::string>()));
}

// An export is the file first, then its log row, then its filing among the
// matter's documents: a log row that cannot be written fails the export and
// leaves the file; filing, off or failing, never fails it.
TEST_F(SddExports, TheFileStaysWhenItsLogFailsAndFilingNeverFailsTheExport) {
    struct Case {
        const char* name;
        const char* sql;      // what goes wrong, or is switched off
        const char* undo;
        const char* refusal;  // none: the export is answered
        int logged;
    } cases[] = {
        {"filing switched off",
         "UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false'))",
         "UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('true'))",
         nullptr, 1},
        {"filing refused",
         "CREATE TRIGGER fail_filing BEFORE INSERT ON matter_files BEGIN SELECT RAISE(ABORT, 'refused by test'); END",
         "DROP TRIGGER fail_filing", nullptr, 1},
        {"log refused",
         "CREATE TRIGGER fail_log BEFORE INSERT ON sdd_exports BEGIN SELECT RAISE(ABORT, 'refused by test'); END",
         "DROP TRIGGER fail_log", "Database error: refused by test", 0},
    };
    for (const auto& c : cases) {
        exec(c.sql);
        for (const char* type : {"cover_note_pdf", "zip"}) {
            const std::string file = std::string(type) == "zip" ? "Searches_Due_Diligence_Export.zip" : "Cover_Note.pdf";
            const std::string path = folder() + "/" + file;
            fs::remove(path);
            const std::string command = std::string(type) == "zip" ? "sdd_export_zip" : "sdd_export_document";
            const json args = std::string(type) == "zip" ? json{{"matterId", id_}, {"includeAttachments", false}}
                                                         : json{{"matterId", id_}, {"exportType", type}};
            if (c.refusal) {
                EXPECT_EQ(fail(command, args), c.refusal) << c.name << " " << type;
            } else {
                EXPECT_EQ(ok(command, args)["path"], path) << c.name << " " << type;
            }
            EXPECT_TRUE(fs::is_regular_file(path)) << c.name << " " << type;
            EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_exports WHERE export_type = '" + std::string(type) + "'"),
                      c.logged)
                << c.name << " " << type;
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0) << c.name << " " << type;
            exec("DELETE FROM sdd_exports");
        }
        exec(c.undo);
    }
    // With nothing in the way the same export is filed.
    ok("sdd_export_document", {{"matterId", id_}, {"exportType", "cover_note_pdf"}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 1);
}

TEST_F(SddExports, ThePackageIsMadeWithTheWriterFree) {
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "sdd_export_zip", {{"matterId", id_}, {"includeAttachments", false}}, id_);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_exports WHERE export_type = 'zip'"), 1);
}

TEST_F(SddExports, PackageHoldsTheSevenDocumentsAndAByteSortedManifest) {
    const std::string a = attach("Folio.pdf", "folio");
    json r = ok("sdd_export_zip", {{"matterId", id_}, {"includeAttachments", false}});
    EXPECT_EQ(r["path"], folder() + "/Searches_Due_Diligence_Export.zip");
    EXPECT_EQ(r["files"], json::array({"Searches_Due_Diligence_Export.zip"}));
    const std::string zip = slurp(r["path"]);
    EXPECT_EQ(entry_names(zip),
              (std::vector<std::string>{"Due_Diligence_Summary.pdf", "Due_Diligence_Summary.docx",
                                        "Status_Certificate.pdf", "Chase_Letter.pdf", "Search_Checklist.xlsx",
                                        "Planning_Checklist.pdf", "BER_Checklist.pdf", "manifest.json"}));
    const std::string manifest = entry(zip, "manifest.json");
    EXPECT_EQ(manifest,
              R"({"attachments":[{"file_name":"Folio.pdf","id":")" + a +
                  R"(","included_in_zip":false,"matter_file_id":null,"zip_path":"attachments/Folio.pdf"}],)"
                  R"("catalog_version":"2026.2","export_type":"zip","files":["Due_Diligence_Summary.pdf",)"
                  R"("Due_Diligence_Summary.docx","Status_Certificate.pdf","Chase_Letter.pdf","Search_Checklist.xlsx",)"
                  R"("Planning_Checklist.pdf","BER_Checklist.pdf"],"include_attachments":false,"matter_id":")" +
                  id_ + R"(","rules_version":"2026.1"})");
    EXPECT_EQ(text("SELECT manifest_json FROM sdd_exports WHERE export_type = 'zip'"), manifest);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE file_name LIKE 'Searches_Due_Diligence_Export%'"), 1);
}

// The manifest says an attachment is in the package only when it was
// written there, and two attachments of one name get distinct entries.
TEST_F(SddExports, PackageAttachmentsAreListedAsWrittenUnderDistinctNames) {
    const std::string first = attach("Result.pdf", "one");
    const std::string second = attach("Result.pdf", "two");
    const std::string gone = attach("Gone.pdf", "x");
    fs::remove_all(dir_.path() / "picked" / "3");
    // One filed among the matter's documents goes in from its filed copy.
    const std::string filed = attach("Map.pdf", "map", true);
    fs::remove_all(dir_.path() / "picked" / "4");
    json r = ok("sdd_export_zip", {{"matterId", id_}, {"includeAttachments", true}});
    const std::string zip = slurp(r["path"]);
    auto names = entry_names(zip);
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.back(), "manifest.json");
    json m = json::parse(entry(zip, "manifest.json"));
    std::map<std::string, json> by_id;
    for (const auto& e : m["attachments"]) by_id[e["id"]] = e;
    EXPECT_FALSE(by_id[gone]["included_in_zip"].get<bool>());
    EXPECT_TRUE(by_id[first]["included_in_zip"].get<bool>());
    EXPECT_TRUE(by_id[second]["included_in_zip"].get<bool>());
    EXPECT_NE(by_id[first]["zip_path"], by_id[second]["zip_path"]);
    EXPECT_EQ(entry(zip, by_id[first]["zip_path"]), "one");
    EXPECT_EQ(entry(zip, by_id[second]["zip_path"]), "two");
    EXPECT_EQ(entry(zip, by_id[gone]["zip_path"]), "<missing>");
    EXPECT_TRUE(by_id[filed]["included_in_zip"].get<bool>());
    EXPECT_TRUE(by_id[filed]["matter_file_id"].is_string());
    EXPECT_EQ(entry(zip, "attachments/Map.pdf"), "map");
    EXPECT_TRUE(m["include_attachments"].get<bool>());
}

}  // namespace
}  // namespace tbtest
