// Exports written into the matter's export folder, logged and filed; the
// package with its manifest; and a failed package leaving nothing half-made.

#include "requisitions_on_title/rot_fixture.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/zip_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class RotExports : public RotFixture {
protected:
    fs::path matter_folder() const {
        return fs::path(export_dir_) / ("requisitions-on-title_Purchase_of_4_Elm_Row_" + matter_id_);
    }
};

TEST_F(RotExports, OneDocumentIsWrittenLoggedAndFiled) {
    json d = detail();
    d["property"]["address"] = "4 Elm Row";
    d["parties"]["vendor_solicitor"]["firm_name"] = "Vendor & Co";
    save(d);
    for (int i = 0; i < 2; ++i) {
        json r = ok("rot_export_document", {{"matterId", matter_id_}, {"exportType", "cover_pdf"}});
        EXPECT_EQ(r["files"], json({"Cover_Letter.pdf"}));
        EXPECT_EQ(fs::path(r["path"].get<std::string>()), matter_folder() / "Cover_Letter.pdf");
    }
    EXPECT_TRUE(fs::exists(matter_folder() / "Cover_Letter.pdf"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_exports WHERE export_type = 'cover_pdf'"), 2);
    EXPECT_EQ(text("SELECT manifest_json FROM rot_exports LIMIT 1"),
              R"({"export_type":"cover_pdf","filename":"Cover_Letter.pdf","matter_id":")" + matter_id_ + "\"}");
    EXPECT_GE(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "' AND direction = 'outbound'"), 1);
    // Filed as the tool's, under the export type and the file's own name
    // (the second export is filed as the document's next version).
    EXPECT_EQ(text("SELECT group_concat(source_tool || ' ' || source_export_id || ' ' || file_name, ' | ') FROM "
                   "(SELECT * FROM matter_files WHERE matter_id = '" + matter_id_ +
                   "' AND source_tool = 'requisitions-on-title' ORDER BY rowid)"),
              "requisitions-on-title cover_pdf Cover_Letter.pdf | requisitions-on-title cover_pdf Cover_Letter_v2.pdf");
    const std::string text_of_letter = pdf_text(slurp(matter_folder() / "Cover_Letter.pdf"));
    EXPECT_NE(text_of_letter.find("Re: Sale of 4 Elm Row to the Purchaser"), std::string::npos) << text_of_letter;

    for (const char* unknown : {"checklist_docx", "REQUISITIONS_PDF"})
        EXPECT_EQ(fail("rot_export_document", {{"matterId", matter_id_}, {"exportType", unknown}}),
                  std::string("Validation error: Unknown export type: ") + unknown);
    EXPECT_NE(fail("rot_export_document", {{"matterId", "ghost"}, {"exportType", "checklist_docx"}}).find("Matter not found"),
              std::string::npos);
}

// The package's eleven documents are made with the writer free: held once it
// is written, a save is answered; the log row and the filing follow.
TEST_F(RotExports, ThePackageIsMadeWithTheWriterFree) {
    ok("rot_load_sample_data", {{"matterId", matter_id_}});
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "rot_export_zip", {{"matterId", matter_id_}}, matter_id_);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_exports WHERE export_type = 'zip'"), 1);
}

TEST_F(RotExports, ThePackageHoldsElevenDocumentsThenItsManifest) {
    ok("rot_load_sample_data", {{"matterId", matter_id_}});
    json r = ok("rot_export_zip", {{"matterId", matter_id_}});
    const fs::path path = r["path"].get<std::string>();
    // Named by the matter's reference and title, never its id.
    EXPECT_EQ(path, matter_folder() / "KB_0001_Purchase_of_4_Elm_Row_requisitions_package.zip");
    const std::vector<std::string> names = {
        "Requisitions_on_Title.pdf", "Requisitions_on_Title.docx", "Replies_to_Requisitions.pdf",
        "Replies_to_Requisitions.docx", "Cover_Letter.pdf", "Cover_Letter.docx", "Chase_Letter.pdf",
        "Chase_Letter.docx", "Checklist.pdf", "Search_Summary.pdf", "Search_Summary.docx", "manifest.json"};
    EXPECT_EQ(r["files"], json(names));
    auto entries = tb::docgen::read_zip(slurp(path));
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries.value().size(), 12u);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(entries.value()[i].name, names[i]);
    json manifest = json::parse(entries.value().back().data);
    EXPECT_EQ(manifest, json({{"catalog_version", "2026.1"},
                              {"files", std::vector<std::string>(names.begin(), names.end() - 1)},
                              {"matter_id", matter_id_}}));
    EXPECT_EQ(text("SELECT manifest_json FROM rot_exports WHERE export_type = 'zip'"), entries.value().back().data);
    EXPECT_EQ(text("SELECT file_path FROM rot_exports WHERE export_type = 'zip'"), path.string());
    EXPECT_EQ(zip_entry_methods(slurp(path)), std::vector<unsigned>(names.size(), 8u));
    EXPECT_EQ(text("SELECT source_tool || ' ' || source_export_id || ' ' || file_name FROM matter_files WHERE matter_id = '" +
                   matter_id_ + "' AND source_export_id = 'zip'"),
              "requisitions-on-title zip " + path.filename().string());
}

TEST_F(RotExports, AFailedPackageLeavesNoPartialFileAndNoLogRow) {
    // A folder stands where the package should go: the write fails at the rename.
    const fs::path blocked = matter_folder() / "KB_0001_Purchase_of_4_Elm_Row_requisitions_package.zip";
    fs::create_directories(blocked / "inside");
    EXPECT_NE(fail("rot_export_zip", {{"matterId", matter_id_}}).find("IO error"), std::string::npos);
    for (const auto& e : fs::directory_iterator(matter_folder()))
        EXPECT_EQ(e.path().filename().string().find(".tb-part"), std::string::npos) << e.path();
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_exports"), 0);
}

// A filing the matter's documents refuse is not the export's failure. Each
// record an export is made with is read by the export itself, the firm's
// settings, then the branding, then the requisitions settings: one that does
// not read refuses both exports in its reader's words, writing and logging
// nothing. Broken last to first, each refusal names the first one read.
TEST_F(RotExports, AnUnreadableRecordRefusesTheExportAndARefusedFilingDoesNot) {
    exec("CREATE TRIGGER refuse_files BEFORE INSERT ON matter_files BEGIN SELECT RAISE(ABORT, 'no filing'); END");
    json r = ok("rot_export_document", {{"matterId", matter_id_}, {"exportType", "cover_pdf"}});
    EXPECT_TRUE(fs::exists(r["path"].get<std::string>()));
    r = ok("rot_export_zip", {{"matterId", matter_id_}});
    EXPECT_TRUE(fs::exists(r["path"].get<std::string>()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_exports"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 0);
    exec("DROP TRIGGER refuse_files");

    const std::string other = new_matter("Sale of 9 Ash Lane", "KB-0004");
    const fs::path folder = fs::path(export_dir_) / ("requisitions-on-title_Sale_of_9_Ash_Lane_" + other);
    ok("rot_save_settings", {{"settings", ok("rot_get_settings")}});  // the requisitions settings' own row
    struct Case {
        const char* breaking;
        const char* error;
    } cases[] = {
        {"UPDATE rot_settings SET default_mode = X'FF' WHERE id = 'default'",
         "Database error: Invalid column type Blob at index: 0, name: default_mode"},
        {"UPDATE branding SET primary_color = X'FF' WHERE id = 'default'",
         "Database error: Invalid column type Blob at index: 2, name: primary_color"},
        {"UPDATE settings SET data_json = json_set(data_json, '$.firm', 7) WHERE id = 'default'",
         "A saved record could not be read: invalid type: integer `7`, expected struct FirmSettings at line 1 column "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.breaking);
        exec(k.breaking);
        EXPECT_TRUE(fail("rot_export_document", {{"matterId", other}, {"exportType", "checklist_pdf"}}).starts_with(k.error));
        EXPECT_TRUE(fail("rot_export_zip", {{"matterId", other}}).starts_with(k.error));
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_EQ(count("SELECT COUNT(*) FROM rot_exports"), 2);
    }
}

// The matter's folder takes the first 40 characters of its title, letters
// of the Irish alphabet kept as letters.
TEST_F(RotExports, AMattersFolderTakesTheFirstFortyCharactersOfItsTitle) {
    const std::string long_title = new_matter("Purchase of Teach U\xC3\xAD Bhriain, 12 B\xC3\xB3thar na Tr\xC3\xA1, Gaillimh", "KB-0003");
    json r = ok("rot_export_document", {{"matterId", long_title}, {"exportType", "checklist_pdf"}});
    EXPECT_EQ(fs::path(r["path"].get<std::string>()).parent_path(),
              fs::path(export_dir_) / ("requisitions-on-title_Purchase_of_Teach_U\xC3\xAD_Bhriain__12_B\xC3\xB3thar__" + long_title));
}

// The firm's export folder comes first, the requisitions settings' own only
// when the firm names none; the matter's folder is named by its title, a
// title of punctuation alone giving one "_" for each of its characters.
TEST_F(RotExports, TheFirmsFolderComesFirstThenTheToolsOwn) {
    const std::string own = (outside_.path() / "requisitions-own").string();
    json settings = ok("rot_get_settings");
    settings["export_folder_path"] = own;
    ok("rot_save_settings", {{"settings", settings}});
    const std::string bare = new_matter("!?. &", "KB-0002");
    struct Case {
        const char* firm_folder;  // the firm's setting, as stored
        std::string base;         // the folder the export lands under
    } cases[] = {{"'__firm__'", export_dir_}, {"''", own}, {"'   '", own}};
    for (const auto& k : cases) {
        std::string firm = k.firm_folder;
        if (firm == "'__firm__'") firm = "'" + export_dir_ + "'";
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', " + firm + ") WHERE id = 'default'");
        json r = ok("rot_export_document", {{"matterId", bare}, {"exportType", "checklist_pdf"}});
        EXPECT_EQ(fs::path(r["path"].get<std::string>()),
                  fs::path(k.base) / ("requisitions-on-title_" + std::string(5, '_') + "_" + bare) / "Checklist.pdf")
            << k.firm_folder;
    }
}

}  // namespace
}  // namespace tbtest
