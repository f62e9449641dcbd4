// The will library through the dispatcher: the seeded list, the refusals,
// body edits with their default version, restores, the firm's Word files
// (upload, replacement, failures that leave no file), the caller's upsert,
// favourites, the settings and the matter-type stubs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "base/file_names.hpp"
#include "json/siphash.hpp"
#include "support/docx_files.hpp"
#include "support/draft_settings.hpp"
#include "will_drafter/wd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class WdLibrary : public WdFixture {
protected:
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM wd_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }
    fs::path folder() { return state_->data_dir() / "templates" / "will-drafter"; }
    std::size_t files_in_folder() {
        std::error_code ec;
        if (!fs::exists(folder(), ec)) return 0;
        std::size_t n = 0;
        for (auto it = fs::directory_iterator(folder(), ec); it != fs::directory_iterator(); ++it) ++n;
        return n;
    }
    json upload(const std::string& bytes, const std::string& title = "Firm will", const std::string& category = "simple_will") {
        return ok("wd_upload_docx_template", {{"fileName", "firm.docx"},
                                              {"contentBase64", tb::files::base64_encode(bytes)},
                                              {"title", title},
                                              {"category", category},
                                              {"docKind", "will"}});
    }
};

TEST_F(WdLibrary, SeededListHidesTheSlotAndStandAloneUploads) {
    upload(docx_of({"Dear {{client}}"}));
    json list = ok("wd_list_templates", {{"profileId", nullptr}});
    ASSERT_EQ(list.size(), 9u);
    const std::vector<std::string> keys = {"simple_will",      "mirror_will_a", "mirror_will_b",
                                           "codicil",          "letter_of_advice", "executor_pack",
                                           "discretionary_trust_schedule", "life_interest_trust_schedule",
                                           "asset_summary"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(list[i]["template_key"], keys[i]);
        EXPECT_EQ(list[i]["sort_order"], static_cast<int>(i));
        // A stored text reads as the firm's own: nothing records which text it started from.
        EXPECT_EQ(list[i]["customisation_status"], "firm_text");
    }
    json slot = ok("wd_get_template", {{"templateId", template_id("custom_blank")}});
    EXPECT_EQ(slot["customisation_status"], "default");
    EXPECT_EQ(slot["sort_order"], 9999);
}

TEST_F(WdLibrary, RefusalsAreExact) {
    const std::string blank = template_id("custom_blank");
    EXPECT_EQ(fail("wd_delete_template", {{"templateId", template_id("simple_will")}}),
              "Validation error: Cannot delete system templates");
    EXPECT_EQ(fail("wd_update_template_body", {{"templateId", blank}, {"body", "x"}}),
              "Validation error: Cannot edit the once-off letter slot");
    EXPECT_EQ(fail("wd_replace_template_docx",
                   {{"templateId", blank}, {"fileName", "a.docx"}, {"contentBase64", tb::files::base64_encode(docx_of({"x"}))}}),
              "Validation error: Cannot replace the once-off letter slot");
    const std::string firm = upload(docx_of({"x"}))["template"]["id"];
    EXPECT_EQ(fail("wd_update_template_body", {{"templateId", firm}, {"body", "x"}}),
              "Validation error: This letter type uses a firm DOCX template. Restore default or replace the DOCX file.");
    EXPECT_EQ(fail("wd_restore_template_default", {{"templateId", firm}}),
              "Validation error: Only built-in letter types can be restored");
    EXPECT_EQ(fail("wd_restore_template_default", {{"templateId", blank}}),
              "Validation error: No built-in default for template key custom_blank");
    EXPECT_EQ(fail("wd_get_template", {{"templateId", "nope"}}), "Not found: Template not found");
    EXPECT_EQ(fail("wd_upload_docx_template",
                   {{"fileName", "a.docx"}, {"contentBase64", "@@not base64"}, {"title", "T"}, {"category", "codicil"}})
                  .rfind("Validation error: Invalid base64: ", 0),
              0u);
    EXPECT_EQ(files_in_folder(), 1u);
    ok("wd_delete_template", {{"templateId", firm}});
    EXPECT_EQ(fail("wd_delete_template", {{"templateId", firm}}), "Not found: Template not found");
}

TEST_F(WdLibrary, BodyEditKeepsOneDefaultVersionAndRestoreBringsTheTextBack) {
    const std::string id = template_id("codicil");
    const json before = ok("wd_get_template", {{"templateId", id}});
    json edited = ok("wd_update_template_body", {{"templateId", id}, {"body", "Dear {{client}}, re [Reference]"}});
    EXPECT_EQ(edited["version_number"], 2);
    EXPECT_EQ(edited["placeholder_map"]["{{client}}"]["field_key"], "testator_name");
    EXPECT_EQ(edited["placeholder_map"]["[Reference]"]["field_key"], "matter_reference");
    ok("wd_update_template_body", {{"templateId", id}, {"body", "Second"}});
    json versions = ok("wd_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>())["body_template"], before["body_template"]);
    json restored = ok("wd_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["body_template"], before["body_template"]);
    EXPECT_EQ(restored["version_number"], 4);
    EXPECT_EQ(ok("wd_save_template_version", {{"templateId", id}, {"label", "Mine"}})["version_number"], 4);
}

TEST_F(WdLibrary, UploadsAndReplacementsKeepTheirFilesInTheFolder) {
    const std::string bytes = docx_of({"Testator: {{testator_name}}", "Executors: {executors}"});
    json up = upload(bytes, "Firm codicil", "codicil");
    const json& t = up["template"];
    const std::string id = t["id"];
    EXPECT_EQ(t["template_key"], "uploaded_" + id.substr(0, 8));
    EXPECT_EQ(t["sort_order"], 999);
    EXPECT_EQ(t["category"], "codicil");
    // A new firm file starts as a template of its own: the first version, its
    // text in the file alone, and no mapping until one is saved for it.
    EXPECT_EQ(t["title"], "Firm codicil");
    EXPECT_EQ(t["doc_kind"], "will");
    EXPECT_EQ(t["source_type"], "uploaded_docx");
    EXPECT_EQ(t["body_template"], "");
    EXPECT_EQ(t["file_hash"], tb::json::hash_hex(tb::json::template_file_hash(bytes)));
    EXPECT_EQ(t["placeholder_map"], json::object());
    EXPECT_EQ(t["detected_placeholders"], up["detected"]);
    EXPECT_EQ(t["matter_types"], json::array());
    EXPECT_EQ(t["letterhead_override_json"], "{}");
    EXPECT_EQ(t["is_system"], false);
    EXPECT_EQ(t["is_active"], true);
    EXPECT_EQ(t["version_number"], 1);
    EXPECT_NULL_MEMBER(t, "parent_template_id");
    EXPECT_EQ(t["usage_count"], 0);
    EXPECT_EQ(t["created_at"], t["updated_at"]);
    EXPECT_EQ(t["customisation_status"], "firm_docx");
    EXPECT_EQ(t["file_path"], (folder() / (id + ".docx")).string());
    ASSERT_EQ(up["detected"].size(), 2u);  // "{executors}" follows the whole token
    EXPECT_EQ(up["detected"][0]["raw_token"], "{{testator_name}}");
    EXPECT_EQ(up["detected"][1]["mapped_field_key"], "executor_names");

    // The page's path and hash are not taken.
    json sent = t;
    sent["title"] = "Renamed";
    sent["file_path"] = "/etc/passwd";
    sent["file_hash"] = "0";
    json stored = ok("wd_upsert_template", {{"template", sent}});
    EXPECT_EQ(stored["title"], "Renamed");
    EXPECT_EQ(stored["file_path"], t["file_path"]);
    EXPECT_EQ(stored["file_hash"], t["file_hash"]);

    json replaced = ok("wd_replace_template_docx", {{"templateId", template_id("simple_will")},
                                                    {"fileName", "w.docx"},
                                                    {"contentBase64", tb::files::base64_encode(docx_of({"{{residue}}"}))}});
    EXPECT_EQ(replaced["template"]["source_type"], "uploaded_docx");
    EXPECT_EQ(replaced["template"]["placeholder_map"]["{{residue}}"]["field_key"], "residuary_clause");
    EXPECT_EQ(files_in_folder(), 2u);
}

// A caller's template: a new one takes its id and times from the store, the
// rows it names as its own; a later write keeps what only the store decides
// (system flag, use count, parent, first time) and takes the rest.
TEST_F(WdLibrary, AnUpsertTakesTheCallersFieldsButNotTheStoresOwn) {
    json sent = ok("wd_get_template", {{"templateId", template_id("codicil")}});
    sent["id"] = "";
    sent["template_key"] = "firm_codicil";
    sent["is_system"] = false;
    sent["usage_count"] = 7;
    sent["parent_template_id"] = "p-1";
    sent["created_at"] = "2020-01-01T00:00:00Z";
    sent["updated_at"] = "2020-01-01T00:00:00Z";
    json made = ok("wd_upsert_template", {{"template", sent}});
    const std::string id = made["id"];
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(made["usage_count"], 7);
    EXPECT_EQ(made["parent_template_id"], "p-1");
    EXPECT_EQ(made["is_system"], false);
    EXPECT_NE(made["created_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(made["created_at"], made["updated_at"]);

    json changed = made;
    changed["is_system"] = true;
    changed["usage_count"] = 99;
    changed["parent_template_id"] = "p-2";
    changed["created_at"] = "2019-01-01T00:00:00Z";
    changed["title"] = "Firm codicil";
    changed["is_active"] = false;
    changed["version_number"] = 42;
    json stored = ok("wd_upsert_template", {{"template", changed}});
    EXPECT_EQ(stored["is_system"], false);
    EXPECT_EQ(stored["usage_count"], 7);
    EXPECT_EQ(stored["parent_template_id"], "p-1");
    EXPECT_EQ(stored["created_at"], made["created_at"]);
    EXPECT_EQ(stored["title"], "Firm codicil");
    EXPECT_EQ(stored["is_active"], false);
    EXPECT_EQ(stored["version_number"], 42);
    // Made inactive, it leaves the list.
    for (const json& t : ok("wd_list_templates", {{"profileId", nullptr}})) EXPECT_NE(t["id"], id);
}

// A built-in's Word file replaced twice: the text it started from is kept
// once, as it stood before the first replacement, and the second file takes
// the first's place on disk.
TEST_F(WdLibrary, ReplacingABuiltInsFileTwiceKeepsOneDefaultVersionAndOneFile) {
    const std::string id = template_id("letter_of_advice");
    const json before = ok("wd_get_template", {{"templateId", id}});
    json last;
    for (const char* text : {"First {{testator_name}}", "Second {{residue}} {{no_such_field}}"})
        last = ok("wd_replace_template_docx", {{"templateId", id},
                                               {"fileName", "advice.docx"},
                                               {"contentBase64", tb::files::base64_encode(docx_of({text}))}})["template"];
    EXPECT_EQ(last["version_number"], before["version_number"].get<int>() + 2);
    EXPECT_EQ(last["body_template"], "");
    EXPECT_EQ(last["file_path"], (folder() / (id + ".docx")).string());
    EXPECT_EQ(last["template_key"], before["template_key"]);
    EXPECT_EQ(last["sort_order"], before["sort_order"]);
    EXPECT_EQ(files_in_folder(), 1u);
    // The map is the second file's alone: a token no field answers is left
    // out, and each entry starts with no fallback, as plain text.
    EXPECT_EQ(last["placeholder_map"],
              json::parse(R"({"{{residue}}":{"field_key":"residuary_clause","fallback":"","format":"plain"}})"));
    json versions = ok("wd_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    const json kept = json::parse(versions[0]["snapshot_json"].get<std::string>());
    EXPECT_EQ(kept["version_number"], before["version_number"]);
    EXPECT_EQ(kept["body_template"], before["body_template"]);

    // A category text is matched exactly: "Codicil" is none of the ten.
    EXPECT_EQ(upload(docx_of({"x"}), "Firm codicil", "Codicil")["template"]["category"], "simple_will");
}

// A built-in that took a firm file, was used and then set aside: a scan with
// its file gone falls back to its empty text; the restore brings back the
// built-in text whole under the row's own id, first time, use count and
// place, active again, with no file and no mapping left.
TEST_F(WdLibrary, ARestoreBringsTheBuiltInBackUnderTheRowsOwnIdentity) {
    const std::string id = template_id("letter_of_advice");
    const json before = ok("wd_get_template", {{"templateId", id}});
    const std::string word = tb::files::base64_encode(docx_of({"{{testator_name}}"}));
    const json replaced = ok("wd_replace_template_docx",
                             {{"templateId", id}, {"fileName", "advice.docx"}, {"contentBase64", word}})["template"];
    exec("UPDATE wd_templates SET usage_count = 6, is_active = 0 WHERE id = ?1", id);
    fs::remove(replaced["file_path"].get<std::string>());
    EXPECT_EQ(ok("wd_detect_placeholders", {{"templateId", id}}), json::array());

    fs::create_directories(folder());
    { std::ofstream(folder() / (id + ".docx")) << "x"; }
    const json restored = ok("wd_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["id"], id);
    EXPECT_EQ(restored["created_at"], before["created_at"]);
    EXPECT_EQ(restored["usage_count"], 6);
    EXPECT_EQ(restored["sort_order"], before["sort_order"]);
    EXPECT_EQ(restored["is_active"], true);
    EXPECT_EQ(restored["version_number"], replaced["version_number"].get<int>() + 1);
    EXPECT_EQ(restored["source_type"], "builtin_text");
    EXPECT_EQ(restored["body_template"], before["body_template"]);
    EXPECT_NULL_MEMBER(restored, "file_path");
    EXPECT_EQ(restored["placeholder_map"], json::object());
    EXPECT_EQ(restored["detected_placeholders"], before["detected_placeholders"]);
    EXPECT_EQ(files_in_folder(), 0u);
    EXPECT_EQ(ok("wd_list_template_versions", {{"templateId", id}}).size(), 1u);
}

// A built-in whose text lives in a Word file becomes a text template at its
// first body edit, and the file goes.
TEST_F(WdLibrary, ABodyEditOfABuiltInWordTemplateDropsItsFile) {
    const std::string id = template_id("codicil");
    fs::create_directories(folder());
    const fs::path file = folder() / (id + ".docx");
    { std::ofstream(file) << docx_of({"{{testator_name}}"}); }
    exec("UPDATE wd_templates SET source_type = 'builtin_docx', file_path = ?1, file_hash = 'ab' WHERE id = ?2",
         file.string(), id);
    const json edited = ok("wd_update_template_body", {{"templateId", id}, {"body", "Now {testator_name}"}});
    EXPECT_EQ(edited["source_type"], "builtin_text");
    EXPECT_NULL_MEMBER(edited, "file_path");
    EXPECT_NULL_MEMBER(edited, "file_hash");
    EXPECT_FALSE(fs::exists(file));
    const json versions = ok("wd_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    const json kept = json::parse(versions[0]["snapshot_json"].get<std::string>());
    EXPECT_EQ(kept["source_type"], "builtin_docx");
}

// The library is the firm's own: no write to a template moves its sync
// marks or queues it to be shared, even with cloud sync on.
TEST_F(WdLibrary, TemplateWritesLeaveTheSyncMarksAndQueueNothing) {
    cloud_sync_on();
    const std::string id = template_id("executor_pack");
    exec("UPDATE wd_templates SET sync_version = 7, sync_status = 'synced', remote_id = 'remote-7' WHERE id = ?1", id);
    const std::string marks = "SELECT sync_version || '|' || sync_status || '|' || remote_id || '|' || "
                              "(deleted_at IS NULL) FROM wd_templates WHERE id = ?1";
    const std::string word = tb::files::base64_encode(docx_of({"{{testator_name}}"}));
    const auto queued = count("SELECT COUNT(*) FROM sync_outbox");
    struct Write {
        const char* command;
        json args;
    } writes[] = {
        {"wd_update_template_body", {{"templateId", id}, {"body", "Executor {executor_names}"}}},
        {"wd_save_placeholder_map",
         {{"templateId", id}, {"map", {{"[A]", {{"field_key", "testator_name"}, {"fallback", ""}, {"format", ""}}}}}}},
        {"wd_save_template_version", {{"templateId", id}, {"label", "Before review"}}},
        {"wd_replace_template_docx", {{"templateId", id}, {"fileName", "pack.docx"}, {"contentBase64", word}}},
        {"wd_restore_template_default", {{"templateId", id}}},
        {"wd_upsert_template", {}},  // the template as it then reads, retitled
    };
    for (auto& w : writes) {
        SCOPED_TRACE(w.command);
        if (std::string(w.command) == "wd_upsert_template") {
            json t = ok("wd_get_template", {{"templateId", id}});
            t["title"] = "Executor pack (firm)";
            w.args = {{"template", t}};
        }
        ok(w.command, w.args);
        EXPECT_EQ(text(marks, id), std::optional<std::string>("7|synced|remote-7|1"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), queued);
    }
}

TEST_F(WdLibrary, FailedUploadOrReplaceLeavesNoFile) {
    const std::string word = tb::files::base64_encode(docx_of({"x"}));
    exec("CREATE TRIGGER no_insert BEFORE INSERT ON wd_templates BEGIN SELECT RAISE(ABORT, 'refused'); END;"
         "CREATE TRIGGER no_update BEFORE UPDATE ON wd_templates BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_NE(fail("wd_upload_docx_template",
                   {{"fileName", "a.docx"}, {"contentBase64", word}, {"title", "T"}, {"category", "codicil"}}),
              "");
    EXPECT_NE(fail("wd_replace_template_docx",
                   {{"templateId", template_id("codicil")}, {"fileName", "a.docx"}, {"contentBase64", word}}),
              "");
    EXPECT_EQ(files_in_folder(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_template_versions"), 0);
    // Bytes that are no Word package are refused before anything is written.
    EXPECT_NE(fail("wd_upload_docx_template", {{"fileName", "a.docx"},
                                               {"contentBase64", tb::files::base64_encode("plain text")},
                                               {"title", "T"},
                                               {"category", "codicil"}}),
              "");
    EXPECT_EQ(files_in_folder(), 0u);
}

TEST_F(WdLibrary, FavouritesSettingsAndMatterTypeDefaults) {
    const std::string id = template_id("executor_pack");
    EXPECT_EQ(ok("wd_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", id}}), true);
    json mine = ok("wd_list_templates", {{"profileId", "profile-master"}});
    EXPECT_EQ(mine[5]["is_favourite"], true);
    EXPECT_EQ(ok("wd_list_templates", {{"profileId", nullptr}})[5]["is_favourite"], false);
    EXPECT_EQ(ok("wd_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", id}}), false);

    json s = ok("wd_get_settings");
    EXPECT_EQ(s["default_mode"], "simple");
    EXPECT_EQ(s["restrict_archive_by_profile"], true);
    s["default_mode"] = "mirror";
    s["default_exports_path"] = "";
    json saved = ok("wd_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "mirror");
    EXPECT_EQ(saved["default_exports_path"], "");

    // A category it does not know reads as the simple will, as stored.
    json d = ok("wd_set_matter_type_default",
                {{"matterType", "probate_administration"}, {"category", "Codicil"}, {"templateId", id}});
    EXPECT_EQ(d["category"], "simple_will");
    EXPECT_EQ(d["template_id"], id);
    EXPECT_EQ(ok("wd_list_matter_type_defaults"), json::array({d}));
}

// Favourites are one profile's marks on the list as it stands; a template in
// the bin keeps its row with its own times, its marks and its versions.
TEST_F(WdLibrary, FavouritesAreEachProfilesOwnAndABinnedTemplateKeepsItsRows) {
    const std::string codicil = template_id("codicil"), pack = template_id("executor_pack"),
                      assets = template_id("asset_summary");
    for (const auto& [profile, id] :
         std::vector<std::pair<std::string, std::string>>{{"p1", codicil}, {"p1", pack}, {"p2", assets}})
        EXPECT_EQ(ok("wd_toggle_favourite", {{"profileId", profile}, {"templateId", id}}), true);
    const json plain = ok("wd_list_templates", {{"profileId", nullptr}});
    struct Case {
        json profile;
        std::set<std::string> marked;
    };
    for (const Case& c : {Case{"p1", {codicil, pack}}, Case{"p2", {assets}}, Case{"p3", {}}, Case{nullptr, {}}}) {
        SCOPED_TRACE(c.profile.dump());
        const json list = ok("wd_list_templates", {{"profileId", c.profile}});
        ASSERT_EQ(list.size(), plain.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]["id"], plain[i]["id"]);  // marked in place, never moved up
            EXPECT_EQ(list[i]["is_favourite"], c.marked.count(list[i]["id"].get<std::string>()) > 0);
        }
    }
    EXPECT_EQ(ok("wd_get_template", {{"templateId", pack}})["is_favourite"], false);
    EXPECT_EQ(ok("wd_toggle_favourite", {{"profileId", "p1"}, {"templateId", codicil}}), false);
    EXPECT_EQ(text("SELECT CAST(COUNT(*) AS TEXT) FROM wd_template_favourites WHERE profile_id = 'p1' AND "
                   "template_id = ?1",
                   codicil),
              "0");

    json sent = ok("wd_get_template", {{"templateId", codicil}});
    sent["id"] = "";
    sent["template_key"] = "firm_codicil";
    sent["is_system"] = false;
    const std::string firm = ok("wd_upsert_template", {{"template", sent}})["id"];
    EXPECT_EQ(ok("wd_toggle_favourite", {{"profileId", "p1"}, {"templateId", firm}}), true);
    ok("wd_save_template_version", {{"templateId", firm}, {"label", "Before the bin"}});
    exec("UPDATE wd_templates SET updated_at = '2026-01-01T00:00:00Z', sync_version = 5 WHERE id = ?1", firm);
    EXPECT_EQ(ok("wd_delete_template", {{"templateId", firm}}), nullptr);
    EXPECT_EQ(text("SELECT updated_at || ' ' || sync_version || ' ' || (deleted_at IS NOT NULL) FROM wd_templates "
                   "WHERE id = ?1",
                   firm),
              "2026-01-01T00:00:00Z 5 1");
    EXPECT_EQ(text("SELECT CAST(COUNT(*) AS TEXT) FROM wd_template_favourites WHERE template_id = ?1", firm), "1");
    EXPECT_EQ(ok("wd_list_template_versions", {{"templateId", firm}}).size(), 1u);
    EXPECT_EQ(ok("wd_toggle_favourite", {{"profileId", "p1"}, {"templateId", firm}}), false);
    EXPECT_EQ(ok("wd_toggle_favourite", {{"profileId", "p1"}, {"templateId", firm}}), true);
    for (const json& t : ok("wd_list_templates", {{"profileId", "p1"}})) EXPECT_NE(t["id"], firm);
}

// A stored JSON column that does not read gives the empty value, not a
// failed read of the whole library.
TEST_F(WdLibrary, AStoredJsonColumnThatDoesNotReadIsEmpty) {
    const std::string id = template_id("codicil");
    exec("UPDATE wd_templates SET placeholder_map_json = 'nope', detected_placeholders_json = '{', "
         "matter_types_json = '[1' WHERE id = ?1",
         id);
    const json t = ok("wd_get_template", {{"templateId", id}});
    EXPECT_EQ(t["placeholder_map"], json::object());
    EXPECT_EQ(t["detected_placeholders"], json::array());
    EXPECT_EQ(t["matter_types"], json::array());
    EXPECT_EQ(ok("wd_list_templates", {{"profileId", nullptr}})[3]["id"], id);
}

// A cell holding no text at all (a blob, an empty one, bytes that are no UTF-8)
// reads as its empty value too: the template loads, and so does every other.
// The letterhead override, a JSON text kept as text, reads as "{}"; the
// optional texts (the Word file, its hash, the parent) read as null.
TEST_F(WdLibrary, AStoredJsonColumnHoldingNoTextIsEmpty) {
    const std::string id = template_id("codicil");
    const std::size_t listed = ok("wd_list_templates", {{"profileId", nullptr}}).size();
    for (const char* stored : {"X'00'", "X'7B7D'", "X''", "CAST(X'C328' AS TEXT)"}) {
        exec(std::string("UPDATE wd_templates SET placeholder_map_json = ") + stored +
                 ", detected_placeholders_json = " + stored + ", matter_types_json = " + stored +
                 ", letterhead_override_json = " + stored + ", file_path = " + stored + ", file_hash = " + stored +
                 ", parent_template_id = " + stored + " WHERE id = ?1",
             id);
        const json t = ok("wd_get_template", {{"templateId", id}});
        EXPECT_EQ(t["placeholder_map"], json::object()) << stored;
        EXPECT_EQ(t["detected_placeholders"], json::array()) << stored;
        EXPECT_EQ(t["matter_types"], json::array()) << stored;
        EXPECT_EQ(t["letterhead_override_json"], "{}") << stored;
        for (const char* field : {"file_path", "file_hash", "parent_template_id"})
            EXPECT_EQ(t[field], nullptr) << field << " " << stored;
        const json list = ok("wd_list_templates", {{"profileId", nullptr}});
        ASSERT_EQ(list.size(), listed) << stored;
        EXPECT_EQ(list[3]["id"], id) << stored;
    }
}

// A stored category, kind or source is read by its exact name: the same name
// in other letters, or with a space, is no name and takes the fallback.
TEST_F(WdLibrary, AStoredCategoryKindAndSourceReadOnlyByTheirExactNames) {
    const std::string id = template_id("codicil");
    const struct {
        const char* column;
        const char* stored;
        const char* answered;
    } cases[] = {
        {"category", "codicil", "codicil"},
        {"category", "Codicil", "simple_will"},
        {"category", "CUSTOM_BLANK", "simple_will"},
        {"category", "asset_summary ", "simple_will"},
        {"doc_kind", "letter", "letter"},
        {"doc_kind", "will", "will"},
        {"doc_kind", "Codicil", "will"},
        {"doc_kind", "CHECKLIST", "will"},
        {"doc_kind", "", "will"},
        {"source_type", "builtin_docx", "builtin_docx"},
        {"source_type", "Builtin_Docx", "builtin_text"},
    };
    for (const auto& c : cases) {
        exec(std::string("UPDATE wd_templates SET ") + c.column + " = ?1 WHERE id = ?2", std::string(c.stored), id);
        EXPECT_EQ(ok("wd_get_template", {{"templateId", id}})[c.column], std::string(c.answered))
            << c.column << " " << c.stored;
    }
}

// The stored row reads its mode by the exact name (any other text is the
// simple will), a switch on when non-zero and its time in UTC; a save stamps
// its own time whatever the record carried, yet still refuses a time that is
// no RFC 3339 text, and keeps an absent folder as none and an empty one empty.
TEST_F(WdLibrary, TheSettingsRowReadsItsModeExactlyAndASaveStampsItsOwnTime) {
    struct Case {
        const char* mode;
        int flag;
        const char* read;
        bool on;
    };
    const Case cases[] = {{"full_planning", 0, "full_planning", false}, {"mirror", 2, "mirror", true},
                          {"Mirror", -1, "simple", true}, {"FULL_PLANNING", 1, "simple", true},
                          {"anything", 0, "simple", false}};
    for (const auto& c : cases) {
        exec("UPDATE wd_settings SET default_mode = ?1, restrict_archive_by_profile = ?2, "
             "auto_attach_to_new_matters = ?2, updated_at = '2025-02-03T04:05:06+01:00'",
             std::string(c.mode), c.flag);
        json s = ok("wd_get_settings");
        EXPECT_EQ(s["default_mode"], c.read) << c.mode;
        EXPECT_EQ(s["restrict_archive_by_profile"], c.on) << c.flag;
        EXPECT_EQ(s["auto_attach_to_new_matters"], c.on) << c.flag;
        EXPECT_EQ(s["updated_at"], "2025-02-03T03:05:06Z");
    }
    exec("UPDATE wd_settings SET restrict_archive_by_profile = 1, updated_at = 'not a time'");
    json s = ok("wd_get_settings");
    EXPECT_NE(s["updated_at"], "not a time");

    const std::string refused = "invalid args `settings` for command `wd_save_settings`: ";
    s["updated_at"] = 20250203;
    EXPECT_EQ(fail("wd_save_settings", {{"settings", s}}),
              refused + "invalid type: integer `20250203`, expected an RFC 3339 formatted date and time string");
    s["updated_at"] = "yesterday";
    EXPECT_EQ(fail("wd_save_settings", {{"settings", s}}).rfind(refused, 0), 0u);
    EXPECT_EQ(text("SELECT updated_at FROM wd_settings"), "not a time");

    const auto queued = count("SELECT COUNT(*) FROM sync_outbox");
    for (const json& folder : {json(nullptr), json("")}) {
        s["default_exports_path"] = folder;
        s["updated_at"] = "2001-01-01T00:00:00Z";
        const std::string before = text("SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now')");
        json saved = ok("wd_save_settings", {{"settings", s}});
        EXPECT_GE(saved["updated_at"].get<std::string>(), before);
        EXPECT_EQ(saved["default_exports_path"], folder);
        EXPECT_EQ(text("SELECT quote(default_exports_path) FROM wd_settings"), folder.is_null() ? "NULL" : "''");
        EXPECT_EQ(ok("wd_get_settings"), saved);
        // Stored in UTC with the offset written out, answered with a Z.
        EXPECT_TRUE(text("SELECT updated_at FROM wd_settings").ends_with("+00:00"));
        EXPECT_TRUE(saved["updated_at"].get<std::string>().ends_with("Z"));
    }
    // The settings are the installation's own: a save leaves the row's
    // version alone and queues nothing to share.
    EXPECT_EQ(text("SELECT sync_version FROM wd_settings"), "1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), queued);
}

// A row removed while the program runs (an outside edit) reads as a new
// installation's settings in every reader (the settings, the save's check,
// the archive, the preview's footer, the export bundle), never as the
// database's error; nothing is written until a save stores the row again.
TEST_F(WdLibrary, AMissingSettingsRowReadsAsTheDefaultsUntilASaveWritesItAgain) {
    // The disclaimer is the table's column default, as a row inserted bare would hold.
    std::string disclaimer = text("SELECT dflt_value FROM pragma_table_info('wd_settings') WHERE name = 'disclaimer_text'");
    ASSERT_GE(disclaimer.size(), 2u);
    disclaimer = disclaimer.substr(1, disclaimer.size() - 2);
    json fresh = ok("wd_get_settings");
    fresh.erase("updated_at");
    EXPECT_EQ(fresh, first_start_settings(disclaimer));
    exec("DELETE FROM wd_settings");

    json d = ok("wd_get_settings");
    EXPECT_NE(d["updated_at"], nullptr);
    d.erase("updated_at");
    EXPECT_EQ(d, fresh);
    const std::string html =
        ok("wd_get_preview_html", {{"matterId", matter_id_}, {"templateId", template_id("simple_will")}})["html"];
    EXPECT_NE(html.find(disclaimer), std::string::npos);
    EXPECT_EQ(ok("wd_export_bundle", {{"matterId", matter_id_}})["files"], json::array({"manifest.json"}));
    EXPECT_EQ(ok("wd_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr},
                                       {"viewerIsMaster", false}}),
              json::array());
    d["updated_at"] = "2001-01-01T00:00:00Z";
    d["restrict_archive_by_profile"] = false;
    EXPECT_EQ(fail("wd_save_settings", {{"settings", d}}),
              "Validation error: Master access is required to change \"restrict archive by profile\". Sign in as "
              "Master.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_settings"), 0);

    d["restrict_archive_by_profile"] = true;
    d["default_letterhead_mode"] = "plain";
    EXPECT_EQ(ok("wd_save_settings", {{"settings", d}})["default_letterhead_mode"], "plain");
    EXPECT_EQ(ok("wd_get_settings")["default_letterhead_mode"], "plain");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_settings WHERE id = 'default'"), 1);
}

}  // namespace
}  // namespace tbtest
