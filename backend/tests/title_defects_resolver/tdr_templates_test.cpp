// The title defects resolver's template library (the shared library over
// its tables), its Word uploads and the generated documents archive.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "db/app_meta.hpp"
#include "json/siphash.hpp"
#include "services/branding_files.hpp"
#include "services/session.hpp"
#include "title_defects_resolver/tdr_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class TdrTemplates : public TdrFixture {
protected:
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM tdr_templates WHERE template_key = '" + key + "'");
    }
    std::filesystem::path folder() { return state_->data_dir() / "templates" / "title-defects-resolver"; }
    static std::string b64(const std::string& bytes) { return tb::branding::base64_encode(bytes); }
};

TEST_F(TdrTemplates, BodyEditsKeepTheDefaultSnapshotAndRaiseTheVersion) {
    const std::string id = template_id("investigation_report");
    json first = ok("tdr_update_template_body", {{"templateId", id}, {"body", "Hello {{client}}"}});
    EXPECT_EQ(first["version_number"], 2);
    EXPECT_EQ(first["source_type"], "builtin_text");
    EXPECT_EQ(first["placeholder_map"]["{{client}}"]["field_key"], "client_name");
    json versions = ok("tdr_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    EXPECT_EQ(versions[0]["version_number"], 1);
    EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>())["body_template"].get<std::string>().substr(0, 26),
              "TITLE INVESTIGATION REPORT");
    EXPECT_EQ(ok("tdr_update_template_body", {{"templateId", id}, {"body", "Again"}})["version_number"], 3);
    EXPECT_EQ(ok("tdr_list_template_versions", {{"templateId", id}}).size(), 1u);
    json restored = ok("tdr_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["version_number"], 4);
    EXPECT_EQ(restored["placeholder_map"], json::object());
    EXPECT_EQ(restored["body_template"].get<std::string>().substr(0, 26), "TITLE INVESTIGATION REPORT");
    EXPECT_EQ(restored["created_at"], first["created_at"]);
}

TEST_F(TdrTemplates, TheLibraryRefusesWhatItMustNotDo) {
    EXPECT_EQ(fail("tdr_delete_template", {{"id", template_id("partner_review_note")}}),
              "Validation error: Cannot delete system templates");
    json up = ok("tdr_upload_docx_template",
                 {{"fileName", "firm.docx"}, {"contentBase64", b64(docx_of({"Firm letter"}))}, {"title", "Firm letter"}, {"category", "Internal"}});
    const json& t = up["template"];
    EXPECT_EQ(t["template_key"], "uploaded_" + t["id"].get<std::string>().substr(0, 8));
    EXPECT_EQ(t["sort_order"], 999);
    EXPECT_EQ(t["category"], "investigation");
    EXPECT_EQ(t["source_type"], "uploaded_docx");
    EXPECT_EQ(up["detected"], json::array());
    EXPECT_TRUE(std::filesystem::exists(folder() / (t["id"].get<std::string>() + ".docx")));
    EXPECT_EQ(fail("tdr_update_template_body", {{"templateId", t["id"]}, {"body", "x"}}),
              "Validation error: This template uses a firm DOCX file. Restore default or replace the DOCX.");
    EXPECT_EQ(fail("tdr_restore_template_default", {{"templateId", t["id"]}}),
              "Validation error: Only built-in templates can be restored");
    // Each of the decoder's four refusals, in its own words.
    for (const auto& [bad, why] : std::vector<std::pair<std::string, std::string>>{
             {"aGVsbG8\n", "Invalid symbol 10, offset 7."},
             {"aGVsbG8", "Invalid padding"},
             {"aGVsbG8==", "Invalid padding"},
             {"aGV!bG8=", "Invalid symbol 33, offset 3."},
             {"aGVsb", "Invalid input length: 5"},
             {"QR==", "Invalid last symbol 82, offset 1."},
         })
        EXPECT_EQ(fail("tdr_upload_docx_template",
                       {{"fileName", "a.docx"}, {"contentBase64", bad}, {"title", "T"}, {"category", "internal"}}),
                  "Validation error: Invalid base64: " + why)
            << bad;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), std::filesystem::directory_iterator{}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_templates"), 8);

    json renamed = ok("tdr_get_template", {{"id", template_id("targeted_requisitions")}});
    renamed["template_key"] = "zzz";
    ok("tdr_upsert_template", {{"template", renamed}});
    EXPECT_EQ(fail("tdr_restore_template_default", {{"templateId", renamed["id"]}}),
              "Validation error: No built-in default for zzz");
}

TEST_F(TdrTemplates, AReplacedWordFileIsTheTemplateUntilItsDefaultIsRestored) {
    const std::string id = template_id("partner_review_note");
    const std::string docx = docx_of({"bytes"});
    json r = ok("tdr_replace_template_docx", {{"templateId", id}, {"fileName", "x.docx"}, {"contentBase64", b64(docx)}});
    const std::string path = r["template"]["file_path"];
    EXPECT_EQ(std::filesystem::path(path), folder() / (id + ".docx"));
    EXPECT_EQ(r["template"]["version_number"], 2);
    EXPECT_EQ(r["template"]["body_template"], "");
    EXPECT_EQ(r["template"]["file_hash"], tb::json::hash_hex(tb::json::template_file_hash(docx)));
    EXPECT_EQ(r["detected"], r["template"]["detected_placeholders"]);
    EXPECT_EQ(ok("tdr_list_template_versions", {{"templateId", id}})[0]["label"], "tollbrae_default");
    ok("tdr_restore_template_default", {{"templateId", id}});
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Uploads and replacements by their rules: the category read exactly as
// sent, each upload its own template and file whatever name it came with,
// a file without placeholders kept with nothing detected (bytes that are no
// Word file are refused before anything is written); a replacement maps
// what its file holds, overwrites that template's one file and snapshots the
// built-in only once; an absent template or a refused text writes no file.
TEST_F(TdrTemplates, UploadsAndReplacementsByTheirRules) {
    auto bytes_of = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto files = [&] {
        return std::distance(std::filesystem::directory_iterator(folder()), std::filesystem::directory_iterator{});
    };
    struct Case {
        std::string category, stored;
    };
    const std::vector<Case> cases = {{"internal", "internal"},       {"resolution", "resolution"},
                                     {"client_advice", "client_advice"}, {"investigation", "investigation"},
                                     {"", "investigation"},           {"Internal", "investigation"},
                                     {" internal", "investigation"},  {"anything", "investigation"}};
    std::set<std::string> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        const std::string sent = docx_of({"Firm letter " + c.category});
        json up = ok("tdr_upload_docx_template", {{"fileName", "same.docx"}, {"contentBase64", b64(sent)},
                                                  {"title", c.category}, {"category", c.category}});
        const json& t = up["template"];
        EXPECT_EQ(t["category"], c.stored);
        EXPECT_EQ(t["title"], c.category);
        EXPECT_EQ(t["version_number"], 1);
        EXPECT_EQ(t["is_system"], false);
        EXPECT_EQ(t["body_template"], "");
        EXPECT_EQ(t["placeholder_map"], json::object());
        EXPECT_EQ(up["detected"], json::array());
        EXPECT_EQ(up["detected"], t["detected_placeholders"]);
        EXPECT_EQ(std::filesystem::path(t["file_path"].get<std::string>()), folder() / (t["id"].get<std::string>() + ".docx"));
        EXPECT_EQ(bytes_of(t["file_path"].get<std::string>()), sent);
        ids.insert(t["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), cases.size());
    EXPECT_EQ(files(), static_cast<long>(cases.size()));
    for (const auto& uploaded : ids) EXPECT_EQ(ok("tdr_list_template_versions", {{"templateId", uploaded}}), json::array());
    EXPECT_EQ(fail("tdr_upload_docx_template", {{"fileName", "same.docx"}, {"contentBase64", b64("not a zip")},
                                                {"title", "T"}, {"category", "internal"}}),
              "Validation error: Not a Word document: the file does not open as a Word (.docx) file");
    EXPECT_EQ(files(), static_cast<long>(cases.size()));

    const std::string id = template_id("partner_review_note");
    const std::string first = docx_of({"Dear {{client_name}}"});
    json r1 = ok("tdr_replace_template_docx", {{"templateId", id}, {"fileName", "a.docx"}, {"contentBase64", b64(first)}});
    EXPECT_EQ(r1["template"]["placeholder_map"]["{{client_name}}"]["field_key"], "client_name");
    EXPECT_EQ(r1["template"]["is_system"], true);
    EXPECT_EQ(r1["template"]["template_key"], "partner_review_note");
    EXPECT_EQ(r1["detected"], r1["template"]["detected_placeholders"]);
    ASSERT_EQ(r1["detected"].size(), 1u);
    const std::string second = docx_of({"Second file"});
    json r2 = ok("tdr_replace_template_docx", {{"templateId", id}, {"fileName", "b.docx"}, {"contentBase64", b64(second)}});
    EXPECT_EQ(r2["template"]["version_number"], r1["template"]["version_number"].get<int>() + 1);
    EXPECT_EQ(r2["template"]["file_path"], r1["template"]["file_path"]);
    EXPECT_EQ(r2["template"]["created_at"], r1["template"]["created_at"]);
    EXPECT_EQ(r2["detected"], json::array());
    EXPECT_EQ(bytes_of(r2["template"]["file_path"].get<std::string>()), second);
    json versions = ok("tdr_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["version_number"], 1);
    EXPECT_EQ(files(), static_cast<long>(cases.size()) + 1);

    // A template in the bin, or none at all, is refused before any file is
    // written; a text that is no base64 is refused before the template is read.
    const std::string gone = *ids.begin();
    ok("tdr_delete_template", {{"id", gone}});
    const long before = files();
    const bool gone_file = std::filesystem::exists(folder() / (gone + ".docx"));
    for (const std::string& target : {gone, std::string("no-such-template")}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(fail("tdr_replace_template_docx", {{"templateId", target}, {"fileName", "c.docx"}, {"contentBase64", b64(second)}}),
                  "Not found: Template not found");
        EXPECT_EQ(fail("tdr_replace_template_docx", {{"templateId", target}, {"fileName", "c.docx"}, {"contentBase64", "aGVsbG8"}}),
                  "Validation error: Invalid base64: Invalid padding");
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(std::filesystem::exists(folder() / (gone + ".docx")), gone_file);
    if (gone_file) {
        EXPECT_NE(bytes_of(folder() / (gone + ".docx")), second);
    }
}

// A template folder that cannot be made (a file holds its name) refuses an
// upload and a replacement in the system's words: no template is added, the
// replaced one stays as it was, and the file in the way is left alone.
TEST_F(TdrTemplates, AFolderThatCannotBeMadeRefusesUploadAndReplacementAlike) {
    std::filesystem::create_directories(folder().parent_path());
    { std::ofstream(folder()) << "in the way"; }
    const std::string id = template_id("partner_review_note");
    const json before = ok("tdr_get_template", {{"id", id}});
    const auto rows = count("SELECT COUNT(*) FROM tdr_templates");
    const std::string docx = b64(docx_of({"Dear {{client_name}}"}));
    for (const auto& [command, args] : std::vector<std::pair<std::string, json>>{
             {"tdr_upload_docx_template",
              {{"fileName", "a.docx"}, {"contentBase64", docx}, {"title", "Firm"}, {"category", "internal"}}},
             {"tdr_replace_template_docx", {{"templateId", id}, {"fileName", "a.docx"}, {"contentBase64", docx}}}}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(fail(command, args), "IO error: Not a directory");
        EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_templates"), rows);
        EXPECT_EQ(ok("tdr_get_template", {{"id", id}}), before);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder()));
}

TEST_F(TdrTemplates, OnlyFilesInsideTheTemplateFolderAreEverDeleted) {
    const std::filesystem::path outside = dir_.path() / "precious.docx";
    { std::ofstream(outside) << "keep me"; }
    json t = ok("tdr_get_template", {{"id", template_id("risk_advice_client")}});
    t["file_path"] = outside.string();
    json stored = ok("tdr_upsert_template", {{"template", t}});
    EXPECT_NULL_MEMBER(stored, "file_path");  // a caller's path is never taken
    // Even a path written behind the library's back is not followed out of the folder.
    exec("UPDATE tdr_templates SET file_path = ?1 WHERE id = ?2", (folder() / ".." / ".." / "precious.docx").string(),
         t["id"].get<std::string>());
    ok("tdr_update_template_body", {{"templateId", t["id"]}, {"body", "New"}});
    exec("UPDATE tdr_templates SET file_path = ?1 WHERE id = ?2", outside.string(), t["id"].get<std::string>());
    ok("tdr_restore_template_default", {{"templateId", t["id"]}});
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(TdrTemplates, UpsertFavouritesAndListing) {
    json t = ok("tdr_get_template", {{"id", template_id("title_indemnity_memo")}});
    t["id"] = "";
    t["template_key"] = "my_memo";
    t["is_system"] = false;
    t["sort_order"] = 3;
    json mine = ok("tdr_upsert_template", {{"template", t}});
    EXPECT_TRUE(ok("tdr_toggle_favourite", {{"profileId", "p1"}, {"templateId", mine["id"]}}).get<bool>());
    json list = ok("tdr_list_templates", {{"profileId", "p1"}});
    ASSERT_EQ(list.size(), 8u);
    int favourites = 0;
    for (const auto& x : list) favourites += x["is_favourite"].get<bool>() ? 1 : 0;
    EXPECT_EQ(favourites, 1);
    EXPECT_FALSE(ok("tdr_toggle_favourite", {{"profileId", "p1"}, {"templateId", mine["id"]}}).get<bool>());
    ok("tdr_delete_template", {{"id", mine["id"]}});
    EXPECT_EQ(fail("tdr_delete_template", {{"id", mine["id"]}}), "Not found: Template not found");
    // A template in the bin is still a row a favourite may name; an id with no
    // row at all is refused.
    EXPECT_TRUE(ok("tdr_toggle_favourite", {{"profileId", "p1"}, {"templateId", mine["id"]}}).get<bool>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_template_favourites"), 1);
    EXPECT_FALSE(ok("tdr_toggle_favourite", {{"profileId", "p1"}, {"templateId", mine["id"]}}).get<bool>());
    EXPECT_EQ(fail("tdr_toggle_favourite", {{"profileId", "p1"}, {"templateId", "no-such-template"}}),
              "Not found: Template not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_template_favourites"), 0);
    json v = ok("tdr_save_template_version", {{"templateId", template_id("investigation_report")}, {"label", ""}});
    EXPECT_EQ(v["version_number"], 1);
}

TEST_F(TdrTemplates, TheArchiveSearchTakesTheViewerFromTheSession) {
    std::string other = new_matter("Other's matter", "KB-0005");
    // A matter nobody owns is hidden from every profile but the master.
    exec("UPDATE matters SET profile_id = NULL WHERE id = ?1", other);
    for (const auto& m : {matter_id_, other})
        exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, created_at, updated_at) "
             "VALUES (?1, ?2, ?3, 'Lease report', 'text', 't', 't')",
             "doc-" + m, m, template_id("investigation_report"));
    tb::session::sign_in_profile(*state_, "profile-master");
    // The page may claim to be the master; the session decides.
    json hits = ok("tdr_search_archive", {{"filter", {{"search", "LEASE"}}}, {"viewerProfileId", "someone-else"},
                                          {"viewerIsMaster", true}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["document"]["matter_id"], matter_id_);
    EXPECT_EQ(hits[0]["document"]["category"], "investigation");
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(ok("tdr_search_archive", {{"filter", json::object()}}).size(), 2u);
    // The day bounds are carried by the filter and narrow nothing.
    EXPECT_EQ(ok("tdr_search_archive", {{"filter", {{"date_from", "2999-01-01"}, {"date_to", "2000-01-01"}}}}).size(), 2u);
    EXPECT_EQ(ok("tdr_list_generated", {{"matterId", other}}).size(), 1u);
    // The text is matched as the database's LIKE matches it: "_" and "%"
    // stand for any letter and any run of letters.
    EXPECT_EQ(ok("tdr_search_archive", {{"filter", {{"search", "l_ase%rep"}}}}).size(), 2u);
    EXPECT_EQ(ok("tdr_search_archive", {{"filter", {{"search", "lease  report"}}}}).size(), 0u);
    // A firm that opens the archive shows every profile every matter's documents.
    exec("UPDATE tdr_settings SET restrict_archive_by_profile = 0");
    tb::session::sign_in_profile(*state_, "profile-master");
    EXPECT_EQ(ok("tdr_search_archive", {{"filter", json::object()}}).size(), 2u);
}

// The filters given are combined: a matter by its id, a category by its
// stored text exactly, and the text looked for in a document's title or
// merged text, never in its matter's title.
TEST_F(TdrTemplates, TheArchiveFiltersCombineAndTheTextIsLookedForInTheDocumentAlone) {
    tb::session::sign_in_master(*state_, "profile-master");
    const std::string other = new_matter("Lease of Unit 3", "KB-0006");
    const std::string tid = template_id("investigation_report");
    exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
         "updated_at) VALUES ('mine', ?1, ?3, 'resolution', 'Report', 'Folio DN1234 cleared', '2026-01-01T09:00:00Z', "
         "'t'), ('theirs', ?2, ?3, 'investigation', 'Report', 'text', '2026-01-02T09:00:00Z', 't')",
         matter_id_, other, tid);
    struct Case {
        json filter;
        std::vector<std::string> ids;  // newest first
    };
    const std::vector<Case> cases = {
        {json::object(), {"theirs", "mine"}},
        {{{"matter_id", other}}, {"theirs"}},
        {{{"category", "resolution"}}, {"mine"}},
        {{{"category", "Resolution"}}, {}},
        {{{"search", "DN1234"}}, {"mine"}},
        {{{"search", "Unit 3"}}, {}},
        {{{"matter_id", matter_id_}, {"category", "investigation"}}, {}},
        {{{"matter_id", matter_id_}, {"search", "folio"}}, {"mine"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const auto& hit : ok("tdr_search_archive", {{"filter", c.filter}}))
            ids.push_back(hit["document"]["id"].get<std::string>());
        EXPECT_EQ(ids, c.ids) << c.filter.dump();
    }
}

// A matter's list is its twenty newest documents; a category the tool has
// no name for reads as an investigation; a matter in the bin keeps its list
// but leaves the search, and a deleted document is gone from both.
TEST_F(TdrTemplates, AMattersListIsItsTwentyNewestDocuments) {
    tb::session::sign_in_master(*state_, "profile-master");
    for (int i = 0; i < 25; ++i) {
        char day[32];
        std::snprintf(day, sizeof day, "2026-01-%02dT09:00:00Z", i + 1);
        exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
             "updated_at) VALUES (?1, ?2, ?3, ?4, 'Report', 'text', ?5, ?5)",
             "doc-" + std::to_string(i + 1), matter_id_, template_id("investigation_report"),
             std::string(i == 24 ? "memo" : "resolution"), std::string(day));
    }
    json list = ok("tdr_list_generated", {{"matterId", matter_id_}});
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0]["id"], "doc-25");
    EXPECT_EQ(list[0]["category"], "investigation");
    EXPECT_EQ(list[1]["category"], "resolution");
    EXPECT_EQ(list[19]["id"], "doc-6");
    EXPECT_EQ(ok("tdr_get_generated_document", {{"id", "doc-1"}})["created_at"], "2026-01-01T09:00:00Z");
    EXPECT_EQ(ok("tdr_search_archive", {{"filter", {{"category", "resolution"}}}}).size(), 24u);

    exec("UPDATE tdr_generated_documents SET deleted_at = 't' WHERE id = 'doc-25'");
    EXPECT_EQ(fail("tdr_get_generated_document", {{"id", "doc-25"}}), "Not found: Generated document not found");
    EXPECT_EQ(ok("tdr_list_generated", {{"matterId", matter_id_}})[0]["id"], "doc-24");
    exec("UPDATE matters SET deleted_at = 't' WHERE id = ?1", matter_id_);
    EXPECT_EQ(ok("tdr_list_generated", {{"matterId", matter_id_}}).size(), 20u);
    EXPECT_EQ(ok("tdr_search_archive", {{"filter", json::object()}}), json::array());
}

// A damaged row is left out rather than stopping the answer: a document
// whose id does not read, from its matter's list and the search; one whose
// matter's title, reference or client does not read, from the search. A
// document whose own columns do not read still fails both.
TEST_F(TdrTemplates, ADamagedRowIsLeftOutAndADamagedDocumentFailsTheAnswer) {
    tb::session::sign_in_master(*state_, "profile-master");
    const std::string tid = template_id("investigation_report");
    auto add = [&](const std::string& id, const std::string& matter, const char* at) {
        exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, created_at, "
             "updated_at) VALUES (?1, ?2, ?3, 'Report', 'text', ?4, ?4)",
             id, matter, tid, std::string(at));
    };
    add("clean", matter_id_, "2026-01-01T09:00:00Z");
    struct Case {
        const char* damage;  // ?1 the case's matter
        std::vector<std::string> listed, found;
    };
    const std::vector<Case> cases = {
        {"UPDATE tdr_generated_documents SET id = X'6869' WHERE matter_id = ?1 AND id LIKE 'hit-%'", {"kept"}, {"kept"}},
        {"UPDATE tdr_generated_documents SET id = CAST(X'C328' AS TEXT) WHERE matter_id = ?1 AND id LIKE 'hit-%'", {"kept"}, {"kept"}},
        {"UPDATE matters SET title = CAST(X'C328' AS TEXT) WHERE id = ?1", {"hit", "kept"}, {}},
        {"UPDATE matters SET reference = X'00' WHERE id = ?1", {"hit", "kept"}, {}},
        {"UPDATE matters SET client_name = X'00' WHERE id = ?1", {"hit", "kept"}, {}},
    };
    std::set<std::string> readable = {"clean"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        const std::string matter = new_matter("Sale " + n, "KB-10" + n);
        add("kept-" + n, matter, "2026-01-02T09:00:00Z");
        add("hit-" + n, matter, "2026-01-03T09:00:00Z");
        exec(cases[i].damage, matter);
        auto ids = [&](const json& rows, bool hits) {
            std::vector<std::string> out;
            for (const auto& r : rows) {
                const std::string id = (hits ? r["document"]["id"] : r["id"]).get<std::string>();
                out.push_back(id.substr(0, id.find('-')));
            }
            return out;
        };
        EXPECT_EQ(ids(ok("tdr_list_generated", {{"matterId", matter}}), false), cases[i].listed) << cases[i].damage;
        EXPECT_EQ(ids(ok("tdr_search_archive", {{"filter", {{"matter_id", matter}}}}), true), cases[i].found)
            << cases[i].damage;
        for (const auto& f : cases[i].found) readable.insert(f + "-" + n);
    }
    std::set<std::string> found;
    for (const auto& hit : ok("tdr_search_archive", {{"filter", json::object()}}))
        found.insert(hit["document"]["id"].get<std::string>());
    EXPECT_EQ(found, readable);

    exec("UPDATE tdr_generated_documents SET title = X'00' WHERE id = 'clean'");
    const std::string unread = "Database error: Invalid column type Blob at index: 5, name: title";
    EXPECT_EQ(fail("tdr_list_generated", {{"matterId", matter_id_}}), unread);
    EXPECT_EQ(fail("tdr_search_archive", {{"filter", json::object()}}), unread);
}

// The archive answers its two hundred newest documents; a stored time that
// does not read is the moment of reading, here the newest of all.
TEST_F(TdrTemplates, TheArchiveAnswersItsTwoHundredNewest) {
    tb::session::sign_in_master(*state_, "profile-master");
    const std::string tid = template_id("investigation_report");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 201) "
         "INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, created_at, updated_at) "
         "SELECT 'doc-' || i, ?1, ?2, 'Report', 'text', printf('2026-01-01T09:%02d:%02dZ', i / 60, i % 60), 't' FROM n",
         matter_id_, tid);
    exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, created_at, updated_at) "
         "VALUES ('unread', ?1, ?2, 'Report', 'text', 'some day', 'some day')",
         matter_id_, tid);
    const std::string before = tb::db::now_rfc3339().substr(0, 19);
    json hits = ok("tdr_search_archive", {{"filter", json::object()}});
    ASSERT_EQ(hits.size(), 200u);
    EXPECT_EQ(hits[0]["document"]["id"], "unread");
    EXPECT_GE(hits[0]["document"]["created_at"].get<std::string>().substr(0, 19), before);
    EXPECT_EQ(hits[1]["document"]["id"], "doc-201");
    EXPECT_EQ(hits[199]["document"]["id"], "doc-3");
    EXPECT_EQ(hits[199]["matter_title"], "Purchase of 4 Elm Row");
    EXPECT_EQ(hits[199]["matter_reference"], "KB-0001");
}

// A template sent to be stored reads by its record's rules: three members
// may be left out, the rest are required, the array form has all twenty;
// a stored map that does not read is an empty one.
TEST_F(TdrTemplates, ATemplateReadsByItsRecordsRules) {
    const json stored = ok("tdr_get_template", {{"id", template_id("title_indemnity_memo")}});
    ASSERT_EQ(stored.size(), 20u);
    auto with = [&](const char* key, json value) {
        json x = stored;
        x[key] = std::move(value);
        return x;
    };
    auto without = [&](std::initializer_list<const char*> keys) {
        json x = stored;
        for (auto k : keys) x.erase(k);
        return x;
    };
    json twenty = json::array();
    for (const char* k : {"id", "template_key", "category", "title", "source_type", "body_template", "file_path",
                          "file_hash", "placeholder_map", "detected_placeholders", "matter_types", "is_system",
                          "is_active", "version_number", "parent_template_id", "sort_order", "usage_count",
                          "is_favourite", "created_at", "updated_at"})
        twenty.push_back(stored[k]);
    json nineteen = twenty;
    nineteen.erase(nineteen.size() - 1);
    json twenty_one = twenty;
    twenty_one.push_back(nullptr);
    const std::string refused = "invalid args `template` for command `tdr_upsert_template`: ";
    const std::pair<json, std::string> cases[] = {
        {without({"is_favourite"}), "missing field `is_favourite`"},
        {with("placeholder_map", nullptr), "invalid type: null, expected a map"},
        {with("version_number", 2.0), "invalid type: floating point `2.0`, expected i32"},
        {with("version_number", 2147483648LL), "invalid value: integer `2147483648`, expected i32"},
        {with("source_type", "firm_docx"),
         "unknown variant `firm_docx`, expected one of `builtin_text`, `uploaded_docx`, `builtin_docx`"},
        {nineteen, "invalid length 19, expected struct TdrTemplate with 20 elements"},
        {twenty_one, "invalid length 21, expected fewer elements in array"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(fail("tdr_upsert_template", {{"template", v}}), refused + want);

    json loose = without({"file_path", "file_hash", "parent_template_id"});
    loose["is_customised"] = true;
    loose["letterhead_override_json"] = "{}";
    loose["source_type"] = {{"uploaded_docx", nullptr}};
    loose["placeholder_map"] = json::object();
    const json back = ok("tdr_upsert_template", {{"template", loose}});
    EXPECT_EQ(back.size(), 20u);
    EXPECT_EQ(back.count("is_customised") + back.count("letterhead_override_json"), 0u);
    EXPECT_EQ(back["source_type"], "uploaded_docx");
    for (const char* k : {"file_path", "parent_template_id"}) EXPECT_NULL_MEMBER(back, k) << k;
    EXPECT_EQ(ok("tdr_upsert_template", {{"template", twenty}})["id"], stored["id"]);

    exec("UPDATE tdr_templates SET placeholder_map_json = 'not json' WHERE id = ?1", stored["id"].get<std::string>());
    EXPECT_EQ(ok("tdr_get_template", {{"id", stored["id"]}})["placeholder_map"], json::object());
    // Nor does a blob there keep the template, or the library it is in, from reading.
    exec("UPDATE tdr_templates SET placeholder_map_json = X'7B7D' WHERE id = ?1", stored["id"].get<std::string>());
    EXPECT_EQ(ok("tdr_get_template", {{"id", stored["id"]}})["placeholder_map"], json::object());
    bool listed = false;
    for (const auto& t : ok("tdr_list_templates", {{"profileId", "p1"}})) listed = listed || t["id"] == stored["id"];
    EXPECT_TRUE(listed);
}

// A template's placeholders read by their records' rules wherever they
// arrive: sent in a template, sent as the map to save, or read back from
// the stored columns, where text that does not read is an empty list or map.
TEST_F(TdrTemplates, PlaceholderRecordsReadByTheirRules) {
    const std::string id = template_id("title_indemnity_memo");
    const json stored = ok("tdr_get_template", {{"id", id}});
    auto detected = [&](json list) {
        json t = stored;
        t["detected_placeholders"] = std::move(list);
        return t;
    };
    const json mapping = {{"field_key", "client_name"}, {"fallback", ""}, {"format", "plain"}};
    auto mapped = [&](json value) {
        json t = stored;
        t["placeholder_map"] = {{"{{client}}", std::move(value)}};
        return t;
    };
    const json bare = detected({{{"raw_token", "[Client Name]"}, {"normalised_key", "client_name"}, {"confidence", 40}}});
    const json four_values = detected({{"{{date}}", "date", nullptr, 90}});
    const json three_texts = mapped({"client_name", "", "plain"});
    expect_reads("tdr_upsert_template", "template", json::object(), {
        {"an object without a mapped key", bare, ""},
        {"four values", four_values, ""},
        {"three values", detected({{"{{date}}", "date", nullptr}}),
         "invalid length 3, expected struct DetectedPlaceholder with 4 elements"},
        {"five values", detected({{"{{date}}", "date", nullptr, 90, 1}}), "invalid length 5, expected fewer elements in array"},
        {"no confidence", detected({{{"raw_token", "{{date}}"}, {"normalised_key", "date"}}}), "missing field `confidence`"},
        {"a confidence with a fraction", detected({{{"raw_token", "{{date}}"}, {"normalised_key", "date"}, {"confidence", 90.0}}}),
         "invalid type: floating point `90.0`, expected i32"},
        {"a confidence past 32 bits", detected({{{"raw_token", "{{date}}"}, {"normalised_key", "date"}, {"confidence", 2147483648LL}}}),
         "invalid value: integer `2147483648`, expected i32"},
        {"a detected list that is an object", detected(json::object()), "invalid type: map, expected a sequence"},
        {"a mapping of three texts", three_texts, ""},
        {"a mapping without a format", mapped({{"field_key", "client_name"}, {"fallback", ""}}), "missing field `format`"},
        {"a mapping with a null fallback", mapped({{"field_key", "client_name"}, {"fallback", nullptr}, {"format", "plain"}}),
         "invalid type: null, expected a string"},
    });
    // Four values read with no mapped key; the object without one is
    // written back with all four keys, the mapped key null in third place.
    EXPECT_EQ(ok("tdr_upsert_template", {{"template", four_values}})["detected_placeholders"],
              json::parse(R"([{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":null,"confidence":90}])"));
    EXPECT_EQ(ok("tdr_upsert_template", {{"template", three_texts}})["placeholder_map"], json({{"{{client}}", mapping}}));
    ok("tdr_upsert_template", {{"template", bare}});
    EXPECT_EQ(text("SELECT detected_placeholders_json FROM tdr_templates WHERE id = '" + id + "'"),
              R"([{"raw_token":"[Client Name]","normalised_key":"client_name","mapped_field_key":null,"confidence":40}])");

    // The map the mapper saves is an object alone; an empty one clears it.
    const std::string map_refused = "invalid args `map` for command `tdr_save_placeholder_map`: ";
    EXPECT_EQ(fail("tdr_save_placeholder_map", {{"templateId", id}, {"map", json::array()}}),
              map_refused + "invalid type: sequence, expected a map");
    EXPECT_EQ(fail("tdr_save_placeholder_map", {{"templateId", id}, {"map", nullptr}}),
              map_refused + "invalid type: null, expected a map");
    ok("tdr_save_placeholder_map", {{"templateId", id}, {"map", {{"{{client}}", mapping}}}});
    EXPECT_EQ(ok("tdr_save_placeholder_map", {{"templateId", id}, {"map", json::object()}})["placeholder_map"],
              json::object());

    // Stored text: what does not read whole is empty; a key written twice
    // keeps its second mapping, but a field written twice inside one mapping
    // is a fault, so the whole map reads as empty.
    const std::pair<const char*, json> maps[] = {
        {"[]", json::object()},
        {R"({"{{client}}":{"field_key":"client_name","fallback":"","format":"plain"}} x)", json::object()},
        {R"({"{{a}}":["client_name","",""],"{{a}}":["firm_name","-","plain"]})",
         {{"{{a}}", {{"field_key", "firm_name"}, {"fallback", "-"}, {"format", "plain"}}}}},
        {R"({"{{a}}":{"field_key":"client_name","field_key":"firm_name","fallback":"","format":"plain"}})",
         json::object()},
    };
    for (const auto& [column, want] : maps) {
        SCOPED_TRACE(column);
        exec("UPDATE tdr_templates SET placeholder_map_json = ?1 WHERE id = ?2", std::string(column), id);
        EXPECT_EQ(ok("tdr_get_template", {{"id", id}})["placeholder_map"], want);
    }
    const char* lists[] = {
        "{}",
        R"([{"raw_token":"{{a}}","raw_token":"{{b}}","normalised_key":"a","mapped_field_key":null,"confidence":40}])",
    };
    for (const char* column : lists) {
        SCOPED_TRACE(column);
        exec("UPDATE tdr_templates SET detected_placeholders_json = ?1 WHERE id = ?2", std::string(column), id);
        EXPECT_EQ(ok("tdr_get_template", {{"id", id}})["detected_placeholders"], json::array());
    }
}

// What the library owns is kept whatever a caller sends: a save over a
// stored template leaves its system mark, use count, parent and creation
// time and takes the version as sent; a new one is stamped at the call; a
// second live built-in may not take a key another holds, a firm's own may.
// The list runs by place, then title, favourites marked where they stand and
// inactive ones left out; snapshots list newest first.
TEST_F(TdrTemplates, AnUpsertKeepsWhatTheLibraryOwnsAndTheListRunsByPlaceThenTitle) {
    const std::string id = template_id("title_indemnity_memo");
    exec("UPDATE tdr_templates SET usage_count = 4, parent_template_id = 'p0' WHERE id = ?1", id);
    const json stored = ok("tdr_get_template", {{"id", id}});
    json sent = stored;
    sent["is_system"] = false;
    sent["usage_count"] = 99;
    sent["parent_template_id"] = "other";
    sent["created_at"] = "2001-01-01T00:00:00Z";
    sent["version_number"] = 7;
    const json back = ok("tdr_upsert_template", {{"template", sent}});
    EXPECT_EQ(back["is_system"], true);
    EXPECT_EQ(back["usage_count"], 4);
    EXPECT_EQ(back["parent_template_id"], "p0");
    EXPECT_EQ(back["created_at"], stored["created_at"]);
    EXPECT_EQ(back["version_number"], 7);

    json fresh = stored;
    fresh["id"] = "";
    fresh["is_system"] = false;
    fresh["template_key"] = "investigation_report";
    fresh["title"] = "Aardvark note";
    fresh["sort_order"] = 0;
    fresh["created_at"] = "2001-01-01T00:00:00Z";
    fresh["updated_at"] = "2001-01-01T00:00:00Z";
    const json mine = ok("tdr_upsert_template", {{"template", fresh}});
    EXPECT_NE(mine["id"], "");
    EXPECT_NE(mine["created_at"], "2001-01-01T00:00:00Z");
    EXPECT_EQ(mine["created_at"], mine["updated_at"]);
    json twin = fresh;
    twin["is_system"] = true;
    const auto templates = count("SELECT COUNT(*) FROM tdr_templates");
    EXPECT_EQ(fail("tdr_upsert_template", {{"template", twin}}),
              "Validation error: Template key \"investigation_report\" is already used by another built-in template");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_templates"), templates);

    ok("tdr_toggle_favourite", {{"profileId", "p1"}, {"templateId", template_id("partner_review_note")}});
    exec("UPDATE tdr_templates SET is_active = 0 WHERE template_key = 'targeted_requisitions'");
    std::vector<std::string> titles, favourites;
    for (const auto& t : ok("tdr_list_templates", {{"profileId", "p1"}})) {
        titles.push_back(t["title"]);
        if (t["is_favourite"].get<bool>()) favourites.push_back(t["title"]);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Aardvark note", "Title investigation report",
                                                "Investigation summary (internal)", "Defect resolution letter",
                                                "Client risk advice letter", "Title indemnity memo",
                                                "Partner review note"}));
    EXPECT_EQ(favourites, std::vector<std::string>{"Partner review note"});
    for (const auto& t : ok("tdr_list_templates", {{"profileId", nullptr}})) EXPECT_FALSE(t["is_favourite"].get<bool>());
    EXPECT_EQ(ok("tdr_get_template", {{"id", template_id("targeted_requisitions")}})["is_active"], false);

    const json first = ok("tdr_save_template_version", {{"templateId", id}, {"label", "a"}});
    const json second = ok("tdr_save_template_version", {{"templateId", id}, {"label", "b"}});
    EXPECT_EQ(first["version_number"], second["version_number"]);
    const json versions = ok("tdr_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0]["id"], second["id"]);
    EXPECT_EQ(versions[1]["id"], first["id"]);
    EXPECT_EQ(ok("tdr_list_template_versions", {{"templateId", "no-such-template"}}), json::array());
}

// What each write keeps: a restore brings the whole built-in back (its body
// and the placeholders the seeding found, active, for every matter type) yet
// keeps the template's uses, place and creation; a refused body edit of a
// firm Word template writes nothing, not even the default snapshot; a
// favourite is marked for its own profile alone; a template in the bin keeps
// its favourites and snapshots, an upsert naming it is refused with the row
// untouched, and a new template never takes the caller's id (it names the
// Word file).
TEST_F(TdrTemplates, EachWriteKeepsWhatItMustAndARefusalWritesNothing) {
    const std::string id = template_id("risk_advice_client");
    const json seeded = ok("tdr_get_template", {{"id", id}});
    exec("UPDATE tdr_templates SET usage_count = 4, sort_order = 9, is_active = 0, matter_types_json = '[\"lease\"]' "
         "WHERE id = ?1",
         id);
    ok("tdr_update_template_body", {{"templateId", id}, {"body", "Dear {{client_name}}"}});
    const json restored = ok("tdr_restore_template_default", {{"templateId", id}});
    for (const char* key : {"template_key", "title", "category", "body_template", "detected_placeholders", "created_at"})
        EXPECT_EQ(restored[key], seeded[key]) << key;
    EXPECT_EQ(restored["usage_count"], 4);
    EXPECT_EQ(restored["sort_order"], 9);
    EXPECT_EQ(restored["is_active"], true);
    EXPECT_EQ(restored["matter_types"], json::array());
    EXPECT_EQ(restored["version_number"], 3);

    const json up = ok("tdr_upload_docx_template", {{"fileName", "firm.docx"},
                                                    {"contentBase64", b64(docx_of({"Firm {{client_name}}"}))},
                                                    {"title", "Firm letter"},
                                                    {"category", "internal"}})["template"];
    const json before = ok("tdr_get_template", {{"id", up["id"]}});
    EXPECT_EQ(fail("tdr_update_template_body", {{"templateId", up["id"]}, {"body", "x"}}),
              "Validation error: This template uses a firm DOCX file. Restore default or replace the DOCX.");
    EXPECT_EQ(ok("tdr_get_template", {{"id", up["id"]}}), before);
    EXPECT_EQ(ok("tdr_list_template_versions", {{"templateId", up["id"]}}), json::array());

    json mine = seeded;
    mine["id"] = "my-own-id";
    mine["template_key"] = "my_letter";
    mine["is_system"] = false;
    mine = ok("tdr_upsert_template", {{"template", mine}});
    EXPECT_NE(mine["id"], "my-own-id");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_templates WHERE id = 'my-own-id'"), 0);
    ok("tdr_toggle_favourite", {{"profileId", "p1"}, {"templateId", mine["id"]}});
    for (const char* profile : {"p1", "p2"})
        for (const auto& t : ok("tdr_list_templates", {{"profileId", profile}}))
            EXPECT_EQ(t["is_favourite"], profile == std::string("p1") && t["id"] == mine["id"]) << profile;
    const json kept = ok("tdr_save_template_version", {{"templateId", mine["id"]}, {"label", "before the bin"}});
    ok("tdr_delete_template", {{"id", mine["id"]}});
    EXPECT_EQ(ok("tdr_list_template_versions", {{"templateId", mine["id"]}}), json::array({kept}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_template_favourites WHERE template_id = '" + mine["id"].get<std::string>() +
                    "'"),
              1);
    json binned = mine;
    binned["title"] = "Changed in the bin";
    EXPECT_EQ(fail("tdr_upsert_template", {{"template", binned}}), "Not found: Template not found");
    EXPECT_EQ(text("SELECT title FROM tdr_templates WHERE id = '" + mine["id"].get<std::string>() + "'"),
              seeded["title"].get<std::string>());
}

// A template naming a Word file is read from the file; a file that has gone
// (or lies outside the library's folder) gives the body's placeholders, and
// one that is not a Word file gives none rather than an error.
TEST_F(TdrTemplates, PlaceholdersComeFromTheFileItCanReadElseFromTheBody) {
    const std::string id = template_id("title_indemnity_memo");
    ok("tdr_update_template_body", {{"templateId", id}, {"body", "Dear {{client_name}}"}});
    std::filesystem::create_directories(folder());
    const std::filesystem::path word = folder() / "memo.docx", junk = folder() / "junk.docx";
    { std::ofstream(word, std::ios::binary) << docx_of({"Re {{matter_reference}}"}); }
    { std::ofstream(junk, std::ios::binary) << "not a Word file"; }
    const std::filesystem::path outside = dir_.path() / "outside.docx";
    { std::ofstream(outside, std::ios::binary) << docx_of({"Re {{firm_name}}"}); }
    const struct {
        const char* what;
        std::filesystem::path file;
        json tokens;
    } cases[] = {
        {"a Word file in the folder", word, json({"{{matter_reference}}"})},
        {"a file that has gone", folder() / "gone.docx", json({"{{client_name}}"})},
        {"a file that is not a Word file", junk, json::array()},
        {"a file outside the folder", outside, json({"{{client_name}}"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE tdr_templates SET file_path = ?1 WHERE id = ?2", c.file.string(), id);
        json tokens = json::array();
        for (const auto& p : ok("tdr_detect_placeholders", {{"templateId", id}})) tokens.push_back(p["raw_token"]);
        EXPECT_EQ(tokens, c.tokens);
    }
    // Detection stores nothing.
    EXPECT_EQ(ok("tdr_get_template", {{"id", id}})["detected_placeholders"][0]["raw_token"], "{{client_name}}");
}

}  // namespace
}  // namespace tbtest
