// The intake's documents, preview and package; versions; the client directory.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <fstream>
#include <set>
#include <sstream>

#include "db/app_meta.hpp"
#include "intake/intake_fixture.hpp"
#include "support/long_titles.hpp"
#include "modules/matter_intake/docgen/documents.hpp"
#include "support/pdf_text.hpp"
#include "support/unread_firm_details.hpp"
#include "support/zip_files.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string zip_entry(const std::string& zip, const std::string& name) {
    auto entries = tb::docgen::read_zip(zip);
    EXPECT_TRUE(entries.ok());
    if (!entries.ok()) return {};
    for (const auto& e : entries.value())
        if (e.name == name) return e.data;
    return {};
}

std::size_t pdf_pages(const std::string& bytes) {
    QPDF q;
    q.processMemoryFile("intake.pdf", bytes.data(), bytes.size());
    return QPDFPageDocumentHelper(q).getAllPages().size();
}

class Exports : public IntakeFixture {
protected:
    void SetUp() override {
        IntakeFixture::SetUp();
        export_dir_ = (outside_.path() / "out").string();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + export_dir_ +
             "', '$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co') "
             "WHERE id = 'default'");
    }
    std::string export_dir_;
};

TEST_F(Exports, EachDocumentAsPdfAndDocxIsWrittenLoggedAndFiled) {
    json d = complete_intake();
    d["matter_scope"]["description"] = "Smith / Jones: Sale";
    json r = finalize(d);
    const std::string id = r["matter_id"];
    const std::string ref = r["reference"];
    const std::string folder = export_dir_ + "/matter-intake_Smith___Jones__Sale_" + id;

    struct Case {
        const char* type;
        const char* file;
        const char* expect_text;
    } cases[] = {
        {"engagement_letter_pdf", "Engagement_Letter.pdf", nullptr},
        {"engagement_letter_docx", "Engagement_Letter.docx", "Our fee estimate is €2500.50."},
        {"terms_pdf", "Terms_of_Business.pdf", nullptr},
        {"terms_docx", "Terms_of_Business.docx", "As agreed"},
        {"client_sheet_pdf", "Client_Information_Sheet.pdf", nullptr},
        {"client_sheet_docx", "Client_Information_Sheet.docx", "Property: 12 Quay Street, Galway"},
        {"checklist_pdf", "File_Opening_Checklist.pdf", nullptr},
        {"checklist_docx", "File_Opening_Checklist.docx", "[ ] AML risk: See risk assessment"},
    };
    for (const auto& c : cases) {
        json out = ok("intake_export_document", {{"matterId", id}, {"exportType", c.type}});
        EXPECT_EQ(out["path"], folder + "/" + c.file) << c.type;
        EXPECT_EQ(out["files"], json::array({c.file}));
        const std::string bytes = slurp(out["path"]);
        if (c.expect_text) {
            const std::string xml = zip_entry(bytes, "word/document.xml");
            EXPECT_NE(xml.find(c.expect_text), std::string::npos) << c.type;
            EXPECT_NE(xml.find("Kilbride &amp; Co"), std::string::npos) << c.type;
        } else {
            EXPECT_EQ(bytes.rfind("%PDF", 0), 0u) << c.type;
            EXPECT_GE(pdf_pages(bytes), 1u) << c.type;
            // Set in Times (its embedded metric twin), under the document's title,
            // the firm first; only the letter ends with the signature line.
            EXPECT_EQ(pdf_title(bytes), "Matter Intake Document") << c.type;
            for (const auto& font : pdf_fonts(bytes))
                EXPECT_NE(font.find("LiberationSerif"), std::string::npos) << c.type << ": " << font;
            const std::string shown = pdf_text(bytes);
            EXPECT_EQ(shown.rfind("Kilbride & Co\n", 0), 0u) << c.type << ": " << shown;
            const bool letter = std::string(c.type) == "engagement_letter_pdf";
            EXPECT_EQ(shown.find("[ Client signature placeholder ]") != std::string::npos, letter) << c.type;
        }
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM intake_exports WHERE matter_id = '") + id +
                        "' AND export_type = '" + c.type + "'"),
                  1)
            << c.type;
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM matter_files WHERE matter_id = '") + id +
                        "' AND file_name = '" + c.file + "' AND deleted_at IS NULL"),
                  1)
            << c.type;
    }
    const std::string letter = zip_entry(slurp(folder + "/Engagement_Letter.docx"), "word/document.xml");
    EXPECT_NE(letter.find("(Ref: " + ref + ")"), std::string::npos);
    EXPECT_NE(letter.find("[ Client signature placeholder ]"), std::string::npos);
    EXPECT_EQ(text("SELECT manifest_json FROM intake_exports WHERE export_type = 'terms_pdf'"),
              R"({"template":"terms_of_business"})");

    // The same document again goes to the same path, replacing the earlier
    // file, and is logged a second time.
    json terms = ok("intake_get_settings");
    terms["terms_of_business_template"] = "TERMS OF BUSINESS, SECOND ISSUE";
    ok("intake_save_settings", {{"settings", terms}});
    json again = ok("intake_export_document", {{"matterId", id}, {"exportType", "terms_pdf"}});
    EXPECT_EQ(again["path"], folder + "/Terms_of_Business.pdf");
    EXPECT_NE(pdf_text(slurp(again["path"])).find("TERMS OF BUSINESS, SECOND ISSUE"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_exports WHERE matter_id = '" + id + "' AND export_type = 'terms_pdf'"),
              2);

    // Types are compared exactly: a template's bare name, or a capital letter, is no type.
    for (const std::string type : {"engagement_letter", "Engagement_letter_pdf"})
        EXPECT_EQ(fail("intake_export_document", {{"matterId", id}, {"exportType", type}}),
                  "Validation error: Unknown export type: " + type);
    EXPECT_EQ(fail("intake_export_document", {{"exportType", "terms_pdf"}}),
              "Validation error: matter_id or draft_id required");
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_exports WHERE export_type = 'engagement_letter'"), 0);
    // The intake is looked for before the type: with neither there, the
    // missing intake is what the user is told.
    const std::string bare = ok("create_matter", {{"input", {{"title", "No intake"},
                                                             {"profile_id", "profile-master"},
                                                             {"matter_type", "litigation_general"}}}})["id"];
    EXPECT_EQ(fail("intake_export_document", {{"exportType", "engagement_letter"}}),
              "Validation error: matter_id or draft_id required");
    EXPECT_EQ(fail("intake_export_document", {{"matterId", bare}, {"exportType", "engagement_letter"}}),
              "Not found: Intake not found");
}

// The matter's documents refusing the filing never fail an export: the file
// is written, answered and logged, and nothing is filed.
TEST_F(Exports, AFilingRefusedLeavesTheExportMadeAndLogged) {
    const std::string id = finalize(complete_intake())["matter_id"];
    const std::string filed = "SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'";
    const auto before = count(filed);
    exec("CREATE TRIGGER refuse BEFORE INSERT ON matter_files BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    const std::pair<const char*, json> cases[] = {
        {"engagement_letter_docx", ok("intake_export_document", {{"matterId", id}, {"exportType", "engagement_letter_docx"}})},
        {"zip", ok("intake_export_zip", {{"matterId", id}})},
    };
    for (const auto& [type, out] : cases) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(std::filesystem::is_regular_file(out["path"].get<std::string>()));
        EXPECT_EQ(count("SELECT COUNT(*) FROM intake_exports WHERE matter_id = '" + id + "' AND export_type = '" +
                        type + "' AND file_path = '" + out["path"].get<std::string>() + "'"),
                  1);
    }
    EXPECT_EQ(count(filed), before);
}

// A matter's title may be far longer than a folder's name can be: the
// folder keeps as much of it as fits, cut between letters, and the
// documents and the package are written there.
TEST_F(Exports, AMattersLongTitleStillExports) {
    const std::string id = finalize(complete_intake())["matter_id"];
    for (const auto& t : long_titles()) {
        SCOPED_TRACE(t.what);
        ok("update_matter", {{"input", {{"id", id}, {"title", t.text}}}});
        for (const json& out : {ok("intake_export_document", {{"matterId", id}, {"exportType", "engagement_letter_pdf"}}),
                                ok("intake_export_zip", {{"matterId", id}})}) {
            const std::string path = out["path"];
            expect_name_parts_fit(path);
            const std::string folder = std::filesystem::path(path).parent_path().filename().string();
            EXPECT_EQ(folder.rfind("matter-intake_" + t.name_start, 0), 0u) << folder;
            EXPECT_TRUE(folder.ends_with("_" + id)) << folder;
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        }
    }
}

// The package is made with the writer free: held once it is written, a save
// is answered; the log row and the filing follow.
TEST_F(Exports, ThePackageIsMadeWithTheWriterFree) {
    const std::string id = finalize(complete_intake())["matter_id"];
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "intake_export_zip", {{"matterId", id}}, id);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(json::parse(made.json)["files"], json::array({"Matter_Intake_Bundle.zip"}));
}

TEST_F(Exports, PackageHasItsExactEntriesAndManifest) {
    json r = finalize(complete_intake());
    const std::string id = r["matter_id"];
    const std::time_t before = std::time(nullptr);
    json out = ok("intake_export_zip", {{"matterId", id}});
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(out["files"], json::array({"Matter_Intake_Bundle.zip"}));
    const std::string zip = slurp(out["path"]);
    // Every entry deflated and stamped with the export's time (in UTC, to the
    // format's two seconds).
    EXPECT_EQ(zip_entry_methods(zip), std::vector<unsigned>(6, 8u));
    const auto times = zip_entry_times(zip);
    ASSERT_EQ(times.size(), 6u);
    for (std::time_t t : times) {
        EXPECT_GE(t, before - 2);
        EXPECT_LE(t, after + 2);
    }
    auto entries = tb::docgen::read_zip(zip);
    ASSERT_TRUE(entries.ok());
    std::vector<std::string> names;
    for (const auto& e : entries.value()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Engagement_Letter.pdf", "Engagement_Letter.docx",
                                               "Terms_of_Business.pdf", "Client_Information_Sheet.pdf",
                                               "File_Opening_Checklist.pdf", "manifest.json"}));
    const std::string manifest =
        R"({"export_type":"zip","files":["Engagement_Letter.pdf","Engagement_Letter.docx","Terms_of_Business.pdf","Client_Information_Sheet.pdf","File_Opening_Checklist.pdf"],"template_id":"residential_purchase"})";
    EXPECT_EQ(zip_entry(zip, "manifest.json"), manifest);
    EXPECT_EQ(text("SELECT manifest_json FROM intake_exports WHERE export_type = 'zip'"), manifest);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id +
                    "' AND file_name LIKE 'Matter_Intake_Bundle%'"),
              1);
}

TEST_F(Exports, DraftPreviewAndExportUseTheDraftFolderAndNoReference) {
    json d = ok("intake_save_draft", {{"detail", complete_intake()}});
    json prev = ok("intake_get_preview_html", {{"draftId", d["draft_id"]}});
    const std::string html = prev["html"];
    EXPECT_EQ(html.rfind("<div class=\"intake-preview\"><h1>Engagement Letter Preview</h1><pre>Dear Aoife Brennan,", 0), 0u);
    EXPECT_NE(html.find("(Ref: TBC)"), std::string::npos);
    EXPECT_NE(html.find("Kilbride &amp; Co</pre>\n        <h2>Risk: High (60)</h2><p>"), std::string::npos);
    EXPECT_EQ(prev["evaluation"]["numeric_score"], 60);

    json out = ok("intake_export_document", {{"draftId", d["draft_id"]}, {"exportType", "terms_docx"}});
    EXPECT_EQ(out["path"], export_dir_ + "/matter-intake_Purchase_of_12_Quay_Street_draft/Terms_of_Business.docx");
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_exports WHERE matter_id IS NULL AND draft_id = '" +
                    d["draft_id"].get<std::string>() + "'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
}

// A matter id, once given, names the intake even when it is empty text: a
// draft id beside it is only written to the log, never read in its place.
TEST_F(Exports, AGivenMatterIdChoosesTheIntakeAndADraftIdBesideItIsOnlyLogged) {
    const std::string matter = finalize(complete_intake())["matter_id"];
    const std::string ref = text("SELECT reference FROM matters WHERE id = '" + matter + "'");
    json other = complete_intake("Síle Ó Briain", "3 Mill Lane, Ennis");
    other["matter_scope"]["description"] = "Purchase of 3 Mill Lane";
    const std::string draft = ok("intake_save_draft", {{"detail", other}})["draft_id"];

    struct Case {
        const char* what;
        json ids;
        const char* refused;  // the refusal, or none for an export of the matter's intake
    } cases[] = {
        {"an empty matter id with a draft", {{"matterId", ""}, {"draftId", draft}}, "Not found: Intake not found"},
        {"an empty draft id alone", {{"draftId", ""}}, "Not found: Draft not found"},
        {"a matter and a draft", {{"matterId", matter}, {"draftId", draft}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = c.ids, zip = c.ids;
        doc["exportType"] = "engagement_letter_docx";
        if (c.refused) {
            EXPECT_EQ(fail("intake_get_preview_html", c.ids), c.refused);
            EXPECT_EQ(fail("intake_export_document", doc), c.refused);
            EXPECT_EQ(fail("intake_export_zip", zip), c.refused);
            EXPECT_EQ(count("SELECT COUNT(*) FROM intake_exports"), 0);
            continue;
        }
        const std::string html = ok("intake_get_preview_html", c.ids)["html"];
        EXPECT_NE(html.find("Dear Aoife Brennan,"), std::string::npos) << html;
        EXPECT_NE(html.find("(Ref: " + ref + ")"), std::string::npos) << html;
        const std::string folder = export_dir_ + "/matter-intake_Purchase_of_12_Quay_Street_" + matter;
        EXPECT_EQ(ok("intake_export_document", doc)["path"], folder + "/Engagement_Letter.docx");
        const std::string letter = zip_entry(slurp(folder + "/Engagement_Letter.docx"), "word/document.xml");
        EXPECT_NE(letter.find("Dear Aoife Brennan,"), std::string::npos);
        EXPECT_EQ(ok("intake_export_zip", zip)["path"], folder + "/Matter_Intake_Bundle.zip");
        EXPECT_EQ(count("SELECT COUNT(*) FROM intake_exports WHERE matter_id = '" + matter + "' AND draft_id = '" +
                        draft + "'"),
                  2);
    }
}

// The firm's export folder comes first; the intake settings' own folder,
// trimmed, only when the firm names none (or only spaces); with neither, the
// default documents folder. For a draft as for a matter.
TEST_F(Exports, TheFirmsFolderComesFirstThenTheIntakesOwn) {
    const std::string own = (outside_.path() / "intake-own").string();
    const std::string documents =
        (std::filesystem::path(std::getenv("HOME")) / "Documents" / "Tollbrae" / "Exports").string();
    json settings = ok("intake_get_settings");
    const std::string draft = ok("intake_save_draft", {{"detail", complete_intake()}})["draft_id"];
    struct Case {
        const char* firm_folder;  // the firm's setting, as stored ("firm": the fixture's folder)
        json intake_folder;       // the intake settings' own
        std::string base;         // the folder the export lands under
    } cases[] = {
        {"firm", own, export_dir_}, {"", own, own}, {"   ", own, own}, {"", "  " + own + " ", own},
        {"", "  ", documents},      {"", "", documents},               {"   ", nullptr, documents},
    };
    for (const auto& k : cases) {
        const std::string firm = std::string(k.firm_folder) == "firm" ? export_dir_ : k.firm_folder;
        SCOPED_TRACE("firm folder '" + firm + "', intake folder " + k.intake_folder.dump());
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + firm +
             "') WHERE id = 'default'");
        settings["export_folder_path"] = k.intake_folder;
        EXPECT_EQ(ok("intake_save_settings", {{"settings", settings}})["export_folder_path"], k.intake_folder);
        json r = ok("intake_export_document", {{"draftId", draft}, {"exportType", "checklist_pdf"}});
        EXPECT_EQ(r["path"], k.base + "/matter-intake_Purchase_of_12_Quay_Street_draft/File_Opening_Checklist.pdf");
        EXPECT_TRUE(std::filesystem::is_regular_file(r["path"].get<std::string>()));
    }
}

// The preview and every export gather the firm's details, the branding and
// the intake's settings first: when one of them cannot be read, each is
// refused with that read's words, and nothing is written or logged.
TEST_F(Exports, UnreadFirmDetailsOrIntakeSettingsRefuseThePreviewAndEveryExport) {
    const std::string draft = ok("intake_save_draft", {{"detail", complete_intake()}})["draft_id"];
    const std::string settings = text("SELECT data_json FROM settings WHERE id = 'default'");
    exec("CREATE TABLE kept_branding AS SELECT * FROM branding");
    std::vector<UnreadFirmDetails> cases(std::begin(kUnreadFirmDetails), std::end(kUnreadFirmDetails));
    cases.push_back({"DELETE FROM intake_settings", "no rows"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoil);
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", settings);
        exec("DELETE FROM branding");
        exec("INSERT INTO branding SELECT * FROM kept_branding");
        exec(c.spoil);
        const json ids = {{"draftId", draft}};
        json doc = ids;
        doc["exportType"] = "engagement_letter_pdf";
        for (const auto& [command, args] : {std::pair{"intake_get_preview_html", ids},
                                             std::pair{"intake_export_document", doc},
                                             std::pair{"intake_export_zip", ids}}) {
            const std::string refused = fail(command, args);
            EXPECT_NE(refused.find(c.refused), std::string::npos) << command << ": " << refused;
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM intake_exports"), 0);
        EXPECT_FALSE(std::filesystem::exists(export_dir_));
    }
}

// ---- versions and the client directory -------------------------------------------

using Versions = IntakeFixture;

TEST_F(Versions, SaveAndRestoreForADraftAndForAMatter) {
    // The signature lines are carried through the version as they were,
    // though nothing of the intake fills them.
    json start = complete_intake();
    const json lines = json::parse(R"([{"id":"client_sig","label":"Client signature","party_name":"Aoife Brennan"},
        {"id":"witness","label":"Witness","party_name":""}])");
    start["signatures"] = lines;
    json d = ok("intake_save_draft", {{"detail", start}});
    const std::string draft = d["draft_id"];
    json v = ok("intake_save_version", {{"label", "before fees"}, {"draftId", draft}});
    EXPECT_EQ(v["draft_id"], draft);
    EXPECT_NULL_MEMBER(v, "matter_id");
    d["fees"]["fee_estimate_eur"] = 9999;
    d["signatures"] = json::array();
    ok("intake_save_draft", {{"detail", d}});
    json restored = ok("intake_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["fees"]["fee_estimate_eur"], 2500.5);
    EXPECT_EQ(restored["signatures"], lines);
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", draft}})["signatures"], lines);
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", draft}})["fees"]["fee_estimate_eur"], 2500.5);

    json r = finalize(restored);
    const std::string id = r["matter_id"];
    json mv = ok("intake_save_version", {{"label", "opened"}, {"matterId", id}});
    json kept = ok("intake_get_detail", {{"matterId", id}});
    kept["notes"] = "changed later";
    ok("intake_save_detail", {{"detail", kept}});
    EXPECT_EQ(ok("intake_restore_version", {{"versionId", mv["id"]}})["notes"], "");
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", id}})["notes"], "");
    json listed = ok("intake_list_versions", {{"matterId", id}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["label"], "opened");
    EXPECT_EQ(ok("intake_list_versions", json::object()).size(), 2u);

    EXPECT_EQ(fail("intake_save_version", {{"label", "x"}}), "Validation error: matter_id or draft_id required");
    EXPECT_EQ(fail("intake_get_detail", {{"matterId", "nope"}}), "Not found: Intake not found");
    kept["matter_id"] = nullptr;
    EXPECT_EQ(fail("intake_save_detail", {{"detail", kept}}), "Validation error: matter_id required");
}

// A version keeps the ids it was saved with; a draft deleted since is
// written back where it lies, still deleted, so no draft comes back.
TEST_F(Versions, AVersionKeepsItsIdsAndADeletedDraftStaysDeletedWhenRestored) {
    json d = new_draft();
    const std::string draft = d["draft_id"];
    json v = ok("intake_save_version", {{"label", ""}, {"draftId", draft}});
    EXPECT_EQ(v["label"], "");
    ok("intake_delete_draft", {{"draftId", draft}});
    json restored = ok("intake_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["draft_id"], draft);
    EXPECT_EQ(fail("intake_get_draft", {{"draftId", draft}}), fail("intake_get_draft", {{"draftId", "no-such-draft"}}));
    for (const auto& listed : ok("intake_list_drafts", {{"profileId", "profile-master"}}))
        EXPECT_NE(listed["id"], draft);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_drafts WHERE id = '" + draft + "' AND deleted_at IS NOT NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_versions WHERE id = '" + v["id"].get<std::string>() + "'"), 1);

    const std::string matter = finalize(complete_intake())["matter_id"];
    json both = ok("intake_save_version", {{"label", "both"}, {"matterId", matter}, {"draftId", draft}});
    EXPECT_EQ(both["matter_id"], matter);
    EXPECT_EQ(both["draft_id"], draft);
    EXPECT_EQ(json::parse(both["snapshot_json"].get<std::string>())["matter_id"], matter);

    // The matter filters when both ids are given, else the draft; newest
    // first; a deleted version is neither listed nor restored.
    const auto ids = [&](const json& args) {
        std::vector<std::string> out;
        for (const auto& listed : ok("intake_list_versions", args)) out.push_back(listed["id"]);
        return out;
    };
    const std::vector<std::string> only_both = {both["id"]};
    EXPECT_EQ(ids({{"matterId", matter}, {"draftId", draft}}), only_both);
    EXPECT_EQ(ids({{"draftId", draft}}), (std::vector<std::string>{both["id"], v["id"]}));
    exec("UPDATE intake_versions SET deleted_at = created_at WHERE id = '" + v["id"].get<std::string>() + "'");
    EXPECT_EQ(ids({{"draftId", draft}}), only_both);
    EXPECT_EQ(ids(json::object()), only_both);
    EXPECT_EQ(fail("intake_restore_version", {{"versionId", v["id"]}}),
              fail("intake_restore_version", {{"versionId", "no-such-version"}}));
}

// A version's snapshot is listed as the text it was stored with, never
// read, and a time that does not read lists as the moment of listing: a
// spoilt row stays in the list beside the others.
TEST_F(Versions, AStoredSnapshotIsListedAsItsTextAndAnUnreadTimeAsNow) {
    const std::string draft = new_draft()["draft_id"];
    const std::string spoilt = ok("intake_save_version", {{"label", "spoilt"}, {"draftId", draft}})["id"];
    ok("intake_save_version", {{"label", "kept"}, {"draftId", draft}});
    exec("UPDATE intake_versions SET snapshot_json = '{not json', created_at = 'last Tuesday' WHERE id = '" + spoilt +
         "'");
    const std::string before = tb::db::now_rfc3339().substr(0, 10);
    const json listed = ok("intake_list_versions", {{"draftId", draft}});
    const std::string after = tb::db::now_rfc3339().substr(0, 10);
    ASSERT_EQ(listed.size(), 2u);
    const json& row = listed[0]["id"] == spoilt ? listed[0] : listed[1];
    EXPECT_EQ(row["snapshot_json"], "{not json");
    const std::string when = row["created_at"];
    EXPECT_TRUE(when.substr(0, 10) == before || when.substr(0, 10) == after) << when;
    EXPECT_EQ(when.back(), 'Z') << when;
}

TEST_F(Versions, ClientDirectoryFillsANewIntake) {
    json first = complete_intake("Niamh Keane");
    first["clients"][0]["address"] = "3 Main Street, Ennis";
    finalize(first);

    json hits = ok("intake_search_clients", {{"profileId", "profile-master"}, {"query", "keane"}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(ok("intake_search_clients", {{"profileId", "profile-velmor"}, {"query", ""}}).empty());

    // Into a draft with no client: a copy with a fresh id.
    json empty = new_draft("other");
    json filled = ok("intake_apply_client_snapshot", {{"draftId", empty["draft_id"]}, {"clientId", hits[0]["id"]}});
    ASSERT_EQ(filled["clients"].size(), 1u);
    EXPECT_EQ(filled["clients"][0]["display_name"], "Niamh Keane");
    EXPECT_EQ(filled["clients"][0]["address"], "3 Main Street, Ennis");
    EXPECT_EQ(filled["clients"][0]["is_repeat_client"], true);
    EXPECT_NE(filled["clients"][0]["id"], "c1");
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", empty["draft_id"]}}), filled);

    // Into a draft whose client is partly typed: only the gaps are filled.
    json typed = complete_intake("N. Keane");
    typed["clients"][0]["phone"] = nullptr;
    typed = ok("intake_save_draft", {{"detail", typed}});
    json merged = ok("intake_apply_client_snapshot", {{"draftId", typed["draft_id"]}, {"clientId", hits[0]["id"]}});
    EXPECT_EQ(merged["clients"][0]["display_name"], "N. Keane");
    EXPECT_EQ(merged["clients"][0]["email"], "aoife@example.ie");
    EXPECT_EQ(merged["clients"][0]["phone"], "091 555 010");
    EXPECT_EQ(merged["clients"][0]["address"], "3 Main Street, Ennis");

    json other = new_draft("other", "quick", "profile-velmor");
    EXPECT_EQ(fail("intake_apply_client_snapshot", {{"draftId", other["draft_id"]}, {"clientId", hits[0]["id"]}}),
              "Not found: Client not found");

    // A directory entry removed since is found no more, and the draft stays as it was.
    json later = new_draft("other");
    exec("UPDATE intake_clients SET deleted_at = last_intake_at WHERE id = '" + hits[0]["id"].get<std::string>() + "'");
    EXPECT_EQ(fail("intake_apply_client_snapshot", {{"draftId", later["draft_id"]}, {"clientId", hits[0]["id"]}}),
              "Not found: Client not found");
    EXPECT_EQ(ok("intake_get_draft", {{"draftId", later["draft_id"]}}), later);
}

TEST_F(Versions, SettingsSaveAndReadBack) {
    json s = ok("intake_get_settings");
    // A fresh installation's row holds these texts word for word (the
    // schema's own longer column defaults never reach it), no folder, and
    // the time it was seeded.
    json seeded = s;
    seeded.erase("updated_at");
    EXPECT_EQ(seeded, json({
        {"default_mode", "quick"},
        {"engagement_letter_template",
         "Dear {{client_name}},\n\nWe are pleased to act for you in connection with {{matter_description}} "
         "(Ref: {{matter_reference}}).\n\n{{fee_summary}}\n\nYours faithfully,\n{{firm_name}}"},
        {"terms_of_business_template",
         "TERMS OF BUSINESS\n\nMatter: {{matter_description}}\nReference: {{matter_reference}}\n\n{{payment_terms}}"},
        {"client_info_sheet_template",
         "MATTER INFORMATION SHEET\n\nClient: {{client_name}}\nProperty: {{property_address}}\nMatter type: "
         "{{matter_type}}"},
        {"file_opening_checklist_template",
         "INTERNAL FILE OPENING CHECKLIST\n\n[ ] Client ID verified\n[ ] AML risk: {{aml_risk_level}}"},
        {"disclaimer_text",
         "This tool assists with matter intake and document drafting only. It does not constitute legal advice, "
         "AML compliance certification, or conflict checking."},
        {"export_folder_path", nullptr},
    }));
    EXPECT_EQ(text("SELECT updated_at FROM intake_settings WHERE id = 'default'"),
              text("SELECT created_at FROM intake_templates WHERE id = 'other'"));
    EXPECT_EQ(s["default_mode"], "quick");
    s["default_mode"] = "full";
    s["export_folder_path"] = "  ";
    s["updated_at"] = "2020-01-01T00:00:00Z";
    // Not a key of the record, though the row has such a column: ignored.
    s["sync_version"] = 99;
    json saved = ok("intake_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_FALSE(saved.contains("sync_version"));
    // The folder is kept as it was sent: a folder of nothing but spaces, or
    // an empty text, is stored and answered unchanged (and names no folder
    // when an export chooses one); a missing folder is none.
    EXPECT_EQ(saved["export_folder_path"], "  ");
    EXPECT_NE(saved["updated_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(ok("intake_get_settings"), saved);
    EXPECT_EQ(count("SELECT sync_version FROM intake_settings WHERE id = 'default'"), 2);
    s["export_folder_path"] = "";
    EXPECT_EQ(ok("intake_save_settings", {{"settings", s}})["export_folder_path"], "");
    s.erase("export_folder_path");
    EXPECT_NULL_MEMBER(ok("intake_save_settings", {{"settings", s}}), "export_folder_path");
    // Every other key is required, and a time of day is part of the time.
    for (const char* key : {"default_mode", "disclaimer_text", "updated_at"}) {
        json less = s;
        less.erase(key);
        EXPECT_EQ(fail("intake_save_settings", {{"settings", less}}),
                  std::string("invalid args `settings` for command `intake_save_settings`: missing field `") + key + "`");
    }
    s["updated_at"] = "2025-03-01";
    EXPECT_EQ(fail("intake_save_settings", {{"settings", s}}).rfind("invalid args `settings`", 0), 0u);
}


// The filling of a template, on values alone: one pass (a value holding
// another placeholder prints as typed), and what stands for a value the
// intake does not have.
TEST(IntakeDocuments, PlaceholdersFillInOnePassWithTheirStandIns) {
    using tb::intake::IntakeDetail;
    const tb::intake::IntakeExportContext ctx{"Kilbride & Co", {}};
    auto with = [](auto edit) {
        IntakeDetail d;
        edit(d);
        return d;
    };
    const IntakeDetail bare{};
    const IntakeDetail named = with([](IntakeDetail& d) {
        d.clients.emplace_back().display_name = "Aoife of {{firm_name}}";
        d.property.emplace().address = "";
        d.fees.fee_estimate_eur = 2500.5;
        d.fees.payment_terms = "Monthly";
    });
    const IntakeDetail zero = with([](IntakeDetail& d) {
        d.fees.fee_estimate_eur = 0;
        d.fees.payment_terms = "";
    });
    const IntakeDetail whole = with([](IntakeDetail& d) { d.fees.fee_estimate_eur = 3500; });
    const IntakeDetail two = with([](IntakeDetail& d) {
        d.clients.emplace_back().display_name = "  Niamh Ó Súilleabháin ";
        d.clients.emplace_back().display_name = "Cian Ó Súilleabháin";
        d.matter_scope.description = "Sale of 4 Main Street";
        d.matter_scope.category_label = "Residential Sale";
    });
    struct Case {
        const char* what;
        const IntakeDetail& detail;
        std::optional<std::string> reference;
        std::string tmpl, want;
    } cases[] = {
        {"no clients, no reference", bare, std::nullopt, "Dear {{client_name}}, ref {{matter_reference}}",
         "Dear Client, ref TBC"},
        {"no property, no fee, no terms", bare, std::nullopt, "[{{property_address}}] {{fee_summary}} {{payment_terms}}",
         "[\xE2\x80\x94] Our fee estimate is To be confirmed. As agreed"},
        {"a client naming a later placeholder", named, "KC-1", "Dear {{client_name}}, ref {{matter_reference}}",
         "Dear Aoife of {{firm_name}}, ref KC-1"},
        {"an empty address, a fee in cents", named, "KC-1", "[{{property_address}}] {{fee_summary}} {{payment_terms}}",
         "[] Our fee estimate is \xE2\x82\xAC" "2500.50. Monthly"},
        {"a zero fee, empty terms", zero, "KC-1", "{{fee_summary}} [{{payment_terms}}]",
         "Our fee estimate is \xE2\x82\xAC" "0.00. []"},
        {"a whole fee, no grouping", whole, "KC-1", "{{fee_summary}}", "Our fee estimate is \xE2\x82\xAC" "3500.00."},
        {"the first client as entered, the scope and the firm", two, "KC-2",
         "{{client_name}}|{{matter_description}}|{{matter_type}}|{{firm_name}}",
         "  Niamh Ó Súilleabháin |Sale of 4 Main Street|Residential Sale|Kilbride & Co"},
        {"an empty scope stays empty", bare, "KC-2", "[{{matter_description}}][{{matter_type}}]", "[][]"},
        {"other braces kept", named, "KC-1", "{{unknown}} {firm_name} {{ firm_name }} {{aml_risk_level}}",
         "{{unknown}} {firm_name} {{ firm_name }} See risk assessment"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tb::intake::engagement_letter_placeholders(c.tmpl, c.detail, ctx, c.reference), c.want) << c.what;

    // Lines: "\r\n" as "\n", no empty paragraph for a last line feed; the
    // firm's paragraph, one bold run, straight before the first line; each
    // line one plain run; the letter alone ends with its italic signature
    // line. The runs set no font or size of their own.
    tb::intake::IntakeExportContext lines = ctx;
    lines.settings.terms_of_business_template = "One\r\n\r\nTwo\n";
    lines.settings.engagement_letter_template = "Dear {{client_name}},\n";
    struct DocxCase {
        tb::intake::IntakeDocumentKind kind;
        std::vector<std::string> paragraphs;  // "**" before a bold run, "_" before an italic one
    } docx_cases[] = {
        {tb::intake::IntakeDocumentKind::terms_of_business, {"**Kilbride &amp; Co", "One", "", "Two"}},
        {tb::intake::IntakeDocumentKind::engagement_letter,
         {"**Kilbride &amp; Co", "Dear Client,", "_[ Client signature placeholder ]"}},
    };
    for (const auto& c : docx_cases) {
        auto docx = tb::intake::render_intake_docx(c.kind, bare, lines, {});
        ASSERT_TRUE(docx.ok());
        const std::string xml = zip_entry(docx.value(), "word/document.xml");
        std::vector<std::string> paragraphs;
        for (auto at = xml.find("<w:p>"); at != std::string::npos; at = xml.find("<w:p>", at + 1)) {
            const auto end = xml.find("</w:p>", at);
            std::string shown;
            for (auto r = xml.find("<w:r>", at); r < end; r = xml.find("<w:r>", r + 1)) {
                const auto t = xml.find("<w:t", r);
                const std::string props = xml.substr(r, t - r);
                if (props.find("<w:b/>") != std::string::npos) shown += "**";
                if (props.find("<w:i/>") != std::string::npos) shown += "_";
                const auto open = xml.find('>', t) + 1;
                shown += xml.substr(open, xml.find("</w:t>", open) - open);
            }
            paragraphs.push_back(shown);
        }
        EXPECT_EQ(paragraphs, c.paragraphs);
        EXPECT_EQ(xml.find("<w:sz"), std::string::npos);
        EXPECT_EQ(xml.find("<w:rFonts"), std::string::npos);
    }
}

// The preview on values alone: the letter escaped for element content (an
// entity already typed escaped once more, quotation marks as typed) with its
// line breaks, then the band and score it was evaluated at; no firm heading
// and no signature line.
TEST(IntakeDocuments, ThePreviewEscapesTheLetterAndNamesItsBand) {
    using tb::intake::IntakeDetail;
    tb::intake::IntakeExportContext ctx{"Kilbride & Co", {}};
    ctx.settings.engagement_letter_template = "Dear {{client_name}},\n<b>Fees</b> &lt; \"quoted\" 'kept'\n";
    IntakeDetail d;
    d.clients.emplace_back().display_name = "Byrne & Sons <Ltd>";
    const auto preview = tb::intake::build_intake_preview(d, ctx, std::nullopt);
    // One client and nothing else: four missing fields at 8 each, a medium risk.
    EXPECT_EQ(preview.evaluation.numeric_score, 32);
    EXPECT_EQ(preview.html,
              "<div class=\"intake-preview\"><h1>Engagement Letter Preview</h1><pre>Dear Byrne &amp; Sons &lt;Ltd&gt;,\n"
              "&lt;b&gt;Fees&lt;/b&gt; &amp;lt; \"quoted\" 'kept'\n</pre>\n        <h2>Risk: Medium (32)</h2>"
              "<p>Consider enhanced due diligence (EDD) for source of funds and transaction purpose.</p></div>");

    // As a PDF the letter alone ends with a blank line and the signature
    // line; the other documents end with their own last line.
    ctx.settings.terms_of_business_template = "Terms\nLast term\n";
    // The firm's heading is the one bold text and the signature line the one
    // italic text, so the faces each document uses tell them apart.
    struct Case {
        tb::intake::IntakeDocumentKind kind;
        const char* ending;
        std::set<std::string> faces;
    } cases[] = {
        {tb::intake::IntakeDocumentKind::engagement_letter, "'kept'\n[ Client signature placeholder ]",
         {"Bold", "Italic", "Regular"}},
        {tb::intake::IntakeDocumentKind::terms_of_business, "Last term", {"Bold", "Regular"}},
    };
    for (const auto& c : cases) {
        auto pdf = tb::intake::render_intake_pdf(c.kind, d, ctx, std::nullopt);
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        std::string shown = pdf_text(pdf.value());
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) shown.pop_back();
        EXPECT_TRUE(shown.ends_with(c.ending)) << c.ending << "\n" << shown;
        std::set<std::string> faces;
        for (const auto& font : pdf_fonts(pdf.value())) {
            const auto dash = font.rfind('-');
            faces.insert(dash == std::string::npos ? "Regular" : font.substr(dash + 1));
        }
        EXPECT_EQ(faces, c.faces) << c.ending;
    }
    // The heading at 14 pt stands taller than the body's lines.
    if (auto words = placed_words(tb::intake::render_intake_pdf(tb::intake::IntakeDocumentKind::terms_of_business,
                                                                d, ctx, std::nullopt)
                                      .value())) {
        ASSERT_GE(words->size(), 4u);
        EXPECT_EQ(words->front().text, "Kilbride");
        EXPECT_GT(words->front().height(), words->back().height() * 1.1);
    }
}

}  // namespace
}  // namespace tbtest
