// The library, versions, matter-type defaults, batches, the single-file
// export, the once-off preview, the generated-document read and the default
// export folder as both drafting tools answer them: one table of cases sent
// through the will drafter's and the separation tool's commands alike, which
// share the machinery. Where the two tools differ (the separation tool keeps
// its once-off slot switched off) each tool's row says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "base/file_names.hpp"
#include "json/siphash.hpp"
#include "family_law_separation/fls_fixture.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "support/docx_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

struct DraftingTool {
    std::string prefix;     // command and table prefix
    std::string tool_id;    // templates folder and export folder name
    bool slot_active;       // the once-off slot as seeded
    std::string settings;   // the settings record's name in its errors
    bool folder_as_typed;   // the settings keep their export folder as typed
};

const DraftingTool kTools[] = {{"wd", "will-drafter", true, "WdSettings", true},
                               {"fls", "family-law-separation", false, "FlsSettings", true}};

class FlsSharedWithWd : public FlsFixture {
protected:
    std::string cmd(const DraftingTool& t, const std::string& name) const { return t.prefix + "_" + name; }
    std::string table(const DraftingTool& t, const std::string& name) const { return t.prefix + "_" + name; }
    std::string template_id(const DraftingTool& t, const std::string& key) {
        return text("SELECT id FROM " + table(t, "templates") + " WHERE template_key = '" + key +
                    "' AND deleted_at IS NULL");
    }
    fs::path templates_folder(const DraftingTool& t) const { return state_->data_dir() / "templates" / t.tool_id; }
    fs::path matter_folder(const DraftingTool& t) const { return exports_ / (t.tool_id + "_Smith_v_Smith__2024__m1"); }
    std::size_t files_in(const fs::path& p) {
        std::error_code ec;
        if (!fs::exists(p, ec)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(p, ec), fs::directory_iterator{}));
    }
    json upload(const DraftingTool& t, const std::string& bytes) {
        return ok(cmd(t, "upload_docx_template"), {{"fileName", "firm.docx"},
                                                   {"contentBase64", tb::files::base64_encode(bytes)},
                                                   {"title", "Firm letter"},
                                                   {"category", "letter_of_advice"},
                                                   {"docKind", "letter"}});
    }
    void name_testator(const DraftingTool& t, const std::string& name) {
        json d = ok(cmd(t, "get_detail"), {{"matterId", "m1"}});
        d["testator"]["full_name"] = name;
        ok(cmd(t, "save_detail"), {{"detail", d}});
    }
    json generate(const DraftingTool& t, const std::string& id) {
        return ok(cmd(t, "generate_document"), {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr},
                                                          {"actor_profile_id", nullptr}}}});
    }
};

TEST_F(FlsSharedWithWd, TheOnceOffSlotIsSeededOnForTheWillDrafterAndOffForTheSeparationTool) {
    for (const auto& t : kTools) {
        const std::string slot = template_id(t, "custom_blank");
        json s = ok(cmd(t, "get_template"), {{"templateId", slot}});
        EXPECT_EQ(s["is_active"], t.slot_active) << t.prefix;
        EXPECT_EQ(s["sort_order"], 9999) << t.prefix;
        EXPECT_EQ(s["title"], "Custom / blank document") << t.prefix;
        // Active or not, the slot is never listed, never deleted and never replaced.
        for (const auto& row : ok(cmd(t, "list_templates"), {{"profileId", nullptr}}))
            EXPECT_NE(row["template_key"], "custom_blank") << t.prefix;
        EXPECT_EQ(fail(cmd(t, "delete_template"), {{"templateId", slot}}),
                  "Validation error: Cannot delete system templates")
            << t.prefix;
        EXPECT_EQ(fail(cmd(t, "replace_template_docx"), {{"templateId", slot},
                                                         {"fileName", "a.docx"},
                                                         {"contentBase64", tb::files::base64_encode(docx_of({"x"}))}}),
                  "Validation error: Cannot replace the once-off letter slot")
            << t.prefix;
        EXPECT_EQ(files_in(templates_folder(t)), 0u) << t.prefix;
    }
}

// The library offers its active templates only, by place and, within one
// place, by title.
TEST_F(FlsSharedWithWd, TheListIsTheActiveTemplatesByPlaceThenTitle) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const json base = ok(cmd(t, "get_template"), {{"templateId", template_id(t, "letter_of_advice")}});
        struct Own {
            const char* key;
            const char* title;
            int sort_order;
            bool active;
        };
        for (const Own& o : {Own{"firm_z", "Zeta letter", 2, true}, Own{"firm_a", "Alpha letter", 2, true},
                             Own{"firm_off", "Aardvark letter", 2, false}}) {
            json own = base;
            own["id"] = "";
            own["template_key"] = o.key;
            own["title"] = o.title;
            own["sort_order"] = o.sort_order;
            own["is_active"] = o.active;
            own["is_system"] = false;
            ok(cmd(t, "upsert_template"), {{"template", own}});
        }
        std::vector<std::string> titles;
        for (const auto& row : ok(cmd(t, "list_templates"), {{"profileId", nullptr}}))
            if (row["sort_order"] == 2) titles.push_back(row["title"]);
        EXPECT_EQ(titles, (std::vector<std::string>{"Alpha letter", "Mirror will \xE2\x80\x94 testator B", "Zeta letter"}));
    }
}

TEST_F(FlsSharedWithWd, FirmWordFilesLiveInTheToolsOwnTemplatesFolder) {
    for (const auto& t : kTools) {
        json up = upload(t, docx_of({"Dear {{client_name}}", "Our ref: [Reference]"}));
        const std::string id = up["template"]["id"];
        const fs::path file = templates_folder(t) / (id + ".docx");
        EXPECT_EQ(up["template"]["file_path"], file.string()) << t.prefix;
        EXPECT_EQ(docx_text(read_bytes(file)), "Dear {{client_name}}\nOur ref: [Reference]") << t.prefix;
        EXPECT_EQ(up["template"]["template_key"], "uploaded_" + id.substr(0, 8)) << t.prefix;
        // A stand-alone upload is reached by id only.
        for (const auto& row : ok(cmd(t, "list_templates"), {{"profileId", nullptr}}))
            EXPECT_NE(row["id"], id) << t.prefix;

        // Detection reads the Word file; nothing is stored.
        json found = ok(cmd(t, "detect_placeholders"), {{"templateId", id}});
        std::vector<std::string> tokens;
        for (const auto& p : found) tokens.push_back(p["raw_token"]);
        EXPECT_NE(std::find(tokens.begin(), tokens.end(), "{{client_name}}"), tokens.end()) << t.prefix;
        EXPECT_NE(std::find(tokens.begin(), tokens.end(), "[Reference]"), tokens.end()) << t.prefix;
        EXPECT_EQ(ok(cmd(t, "get_template"), {{"templateId", id}})["placeholder_map"], json::object()) << t.prefix;

        // A map saved by hand replaces the map and leaves the version alone.
        // A mapping without its fallback is refused and changes nothing.
        EXPECT_NE(fail(cmd(t, "save_placeholder_map"),
                       {{"templateId", id}, {"map", {{"[Reference]", {{"field_key", "matter_reference"}}}}}})
                      .find("missing field `fallback`"),
                  std::string::npos)
            << t.prefix;
        EXPECT_EQ(ok(cmd(t, "get_template"), {{"templateId", id}})["placeholder_map"], json::object()) << t.prefix;
        const json map = {
            {"[Reference]", {{"field_key", "matter_reference"}, {"fallback", "[Reference]"}, {"format", ""}}}};
        json mapped = ok(cmd(t, "save_placeholder_map"), {{"templateId", id}, {"map", map}});
        EXPECT_EQ(mapped["placeholder_map"], map) << t.prefix;
        EXPECT_EQ(mapped["version_number"], up["template"]["version_number"]) << t.prefix;
        EXPECT_EQ(ok(cmd(t, "get_template"), {{"templateId", id}})["placeholder_map"], mapped["placeholder_map"])
            << t.prefix;
        EXPECT_EQ(fail(cmd(t, "save_placeholder_map"), {{"templateId", "nope"}, {"map", map}}),
                  "Not found: Template not found")
            << t.prefix;

        // Replacing a built-in's text with a Word file keeps a snapshot of the text first.
        const std::string codicil = template_id(t, "codicil");
        json replaced = ok(cmd(t, "replace_template_docx"),
                           {{"templateId", codicil},
                            {"fileName", "c.docx"},
                            {"contentBase64", tb::files::base64_encode(docx_of({"Residue: {{residue}}"}))}});
        EXPECT_EQ(replaced["template"]["file_path"], (templates_folder(t) / (codicil + ".docx")).string()) << t.prefix;
        EXPECT_EQ(replaced["template"]["source_type"], "uploaded_docx") << t.prefix;
        EXPECT_EQ(replaced["template"]["version_number"], 2) << t.prefix;
        EXPECT_EQ(docx_text(read_bytes(templates_folder(t) / (codicil + ".docx"))), "Residue: {{residue}}") << t.prefix;
        json versions = ok(cmd(t, "list_template_versions"), {{"templateId", codicil}});
        ASSERT_EQ(versions.size(), 1u) << t.prefix;
        EXPECT_EQ(versions[0]["label"], "tollbrae_default") << t.prefix;
        EXPECT_EQ(files_in(templates_folder(t)), 2u) << t.prefix;

        EXPECT_EQ(fail(cmd(t, "upload_docx_template"), {{"fileName", "a.docx"},
                                                         {"contentBase64", "@@"},
                                                         {"title", "T"},
                                                         {"category", "codicil"}})
                      .rfind("Validation error: Invalid base64: ", 0),
                  0u)
            << t.prefix;
        EXPECT_EQ(files_in(templates_folder(t)), 2u) << t.prefix;
    }
    // Each tool wrote only into its own folder.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_templates WHERE source_type = 'uploaded_docx'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE source_type = 'uploaded_docx'"), 2);
}

// Detection reads the Word file the template names, whatever its source type,
// and its text when the file cannot be read.
TEST_F(FlsSharedWithWd, DetectionFollowsTheFileTheTemplateNamesAndFallsBackToItsText) {
    auto tokens = [&](const DraftingTool& t, const std::string& id) {
        std::vector<std::string> out;
        for (const auto& p : ok(cmd(t, "detect_placeholders"), {{"templateId", id}})) out.push_back(p["raw_token"]);
        return out;
    };
    for (const auto& t : kTools) {
        json up = upload(t, docx_of({"Dear {{client_name}}"}))["template"];
        const std::string id = up["id"];
        struct Case {
            const char* name;
            const char* source;
            bool remove_file;
            std::vector<std::string> expected;
        } cases[] = {
            {"text given, file still there", "builtin_text", false, {"{{client_name}}"}},
            {"uploaded, file gone", "uploaded_docx", true, {"{{deceased_name}}"}},
        };
        for (const auto& c : cases) {
            json edited = ok(cmd(t, "get_template"), {{"templateId", id}});
            edited["source_type"] = c.source;
            edited["body_template"] = "Estate of {{deceased_name}}";
            ok(cmd(t, "upsert_template"), {{"template", edited}});
            if (c.remove_file) fs::remove(up["file_path"].get<std::string>());
            EXPECT_EQ(tokens(t, id), c.expected) << t.prefix << ": " << c.name;
        }
    }
}

// A built-in given a Word file takes no text edit until it is restored; the
// restore brings back the built-in's title, text, category, kind, matter
// types and switch, keeps its place and usage count and removes the file. A
// firm's own upload takes a replacement, never a restore.
TEST_F(FlsSharedWithWd, ARestoreUndoesAWordFileARetitleAndADeactivation) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string id = template_id(t, "codicil");
        const json built_in = ok(cmd(t, "get_template"), {{"templateId", id}});
        json changed = built_in;
        changed["title"] = "Our codicil";
        changed["is_active"] = false;
        changed["sort_order"] = 42;
        changed["letterhead_override_json"] = R"({"firm_name":"Other"})";
        changed["category"] = "asset_summary";
        changed["doc_kind"] = "letter";
        changed["matter_types"] = json::array({"probate"});
        ok(cmd(t, "upsert_template"), {{"template", changed}});
        // Documents made from it count on through the restore.
        exec("UPDATE " + table(t, "templates") + " SET usage_count = 5 WHERE id = ?1", id);
        const std::string word = tb::files::base64_encode(docx_of({"Codicil of {{testator_name}}"}));
        json replaced = ok(cmd(t, "replace_template_docx"),
                           {{"templateId", id}, {"fileName", "ignored.docx"}, {"contentBase64", word}});
        EXPECT_EQ(replaced["template"]["body_template"], "");
        EXPECT_EQ(replaced["template"]["title"], "Our codicil");
        EXPECT_EQ(replaced["template"]["version_number"], built_in["version_number"].get<int>() + 1);
        EXPECT_EQ(replaced["template"]["placeholder_map"]["{{testator_name}}"]["field_key"], "testator_name");
        const fs::path file = templates_folder(t) / (id + ".docx");
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fail(cmd(t, "update_template_body"), {{"templateId", id}, {"body", "x"}}),
                  "Validation error: This letter type uses a firm DOCX template. Restore default or replace the DOCX "
                  "file.");

        json restored = ok(cmd(t, "restore_template_default"), {{"templateId", id}});
        EXPECT_EQ(restored["title"], built_in["title"]);
        EXPECT_EQ(restored["body_template"], built_in["body_template"]);
        EXPECT_EQ(restored["source_type"], "builtin_text");
        EXPECT_NULL_MEMBER(restored, "file_path");
        EXPECT_EQ(restored["is_active"], true);
        EXPECT_EQ(restored["sort_order"], 42);
        EXPECT_EQ(restored["letterhead_override_json"], "{}");
        EXPECT_EQ(restored["placeholder_map"], json::object());
        for (const char* key : {"category", "doc_kind", "matter_types"}) EXPECT_EQ(restored[key], built_in[key]) << key;
        EXPECT_EQ(restored["usage_count"], 5);
        EXPECT_EQ(restored["created_at"], built_in["created_at"]);
        EXPECT_EQ(restored["version_number"], built_in["version_number"].get<int>() + 2);
        EXPECT_FALSE(fs::exists(file));

        // A firm's upload: replaced in its own file, never restored.
        json firm = upload(t, docx_of({"Dear {{client_name}}"}))["template"];
        json again = ok(cmd(t, "replace_template_docx"),
                        {{"templateId", firm["id"]}, {"fileName", "x.docx"}, {"contentBase64", word}})["template"];
        EXPECT_EQ(again["file_path"], firm["file_path"]);
        EXPECT_EQ(again["version_number"], 2);
        EXPECT_EQ(fail(cmd(t, "restore_template_default"), {{"templateId", firm["id"]}}),
                  "Validation error: Only built-in letter types can be restored");
        EXPECT_EQ(fail(cmd(t, "replace_template_docx"),
                       {{"templateId", "no-such-template"}, {"fileName", "x.docx"}, {"contentBase64", "abc"}})
                      .rfind("Validation error: Invalid base64: ", 0),
                  0u);
    }
}

// Every body edit is a new version, the same text sent again included; only
// the first keeps the built-in as it was. The same Word file uploaded twice
// is two templates with a file each, and an upload whose file is gone has
// nothing to detect.
TEST_F(FlsSharedWithWd, EachBodyEditIsAVersionAndEachUploadItsOwnFile) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string id = template_id(t, "codicil");
        const int first = ok(cmd(t, "get_template"), {{"templateId", id}})["version_number"];
        for (int edit = 1; edit <= 2; ++edit)
            EXPECT_EQ(ok(cmd(t, "update_template_body"), {{"templateId", id}, {"body", "Same {{testator_name}}"}})
                          ["version_number"],
                      first + edit);
        const json versions = ok(cmd(t, "list_template_versions"), {{"templateId", id}});
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>())["version_number"], first);

        const std::string bytes = docx_of({"Dear {{client_name}}"});
        const json a = upload(t, bytes)["template"];
        const json b = upload(t, bytes)["template"];
        EXPECT_NE(a["id"], b["id"]);
        EXPECT_NE(a["file_path"], b["file_path"]);
        EXPECT_EQ(files_in(templates_folder(t)), 2u);
        fs::remove(b["file_path"].get<std::string>());
        EXPECT_EQ(ok(cmd(t, "detect_placeholders"), {{"templateId", b["id"]}}), json::array());
    }
}

// A replacement writes the file named after its own template, whatever path
// its row names: a row pointing at another template's file (synced, imported,
// edited by hand) leaves that file as it was, and a file of another name is
// left on disk.
TEST_F(FlsSharedWithWd, AReplacementWritesItsOwnFileWhateverPathItsRowNames) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const json a = upload(t, docx_of({"Dear {{client_name}}"}))["template"];
        const json b = upload(t, docx_of({"Dear {{party_b_name}}"}))["template"];
        const fs::path stray = templates_folder(t) / "older-name.docx";
        std::ofstream(stray, std::ios::binary) << docx_of({"Older"});
        const std::string codicil = template_id(t, "codicil");
        const std::pair<std::string, fs::path> cases[] = {{a["id"], b["file_path"].get<std::string>()},
                                                          {codicil, stray}};
        for (const auto& [id, named] : cases) {
            exec("UPDATE " + table(t, "templates") + " SET file_path = ?1 WHERE id = ?2", named.string(), id);
            const json replaced =
                ok(cmd(t, "replace_template_docx"),
                   {{"templateId", id},
                    {"fileName", "x.docx"},
                    {"contentBase64", tb::files::base64_encode(docx_of({"Replaced {{residue}}"}))}})["template"];
            const fs::path own = templates_folder(t) / (id + ".docx");
            EXPECT_EQ(replaced["file_path"], own.string()) << id;
            EXPECT_EQ(docx_text(read_bytes(own)), "Replaced {{residue}}") << id;
        }
        EXPECT_EQ(docx_text(read_bytes(b["file_path"].get<std::string>())), "Dear {{party_b_name}}");
        EXPECT_EQ(docx_text(read_bytes(stray)), "Older");
    }
}

// Content is decoded before anything is read or written: text that is no
// Base64, or lacks its closing "=", is refused whatever the template id. An
// upload is a will whatever kind the screen sends, of the category named
// exactly (else a simple will), hashed as stored. A body edit of a template
// that names a Word file lets the file go, an empty body included; a map save
// moves only the save time.
TEST_F(FlsSharedWithWd, WordFileContentIsDecodedFirstAndABodyEditLetsTheFileGo) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string codicil = template_id(t, "codicil");
        const json before = ok(cmd(t, "get_template"), {{"templateId", codicil}});
        struct Refused {
            const char* command;
            const char* content;
            std::string template_id;
        };
        const Refused refused[] = {
            {"upload_docx_template", "YWI", ""},
            {"upload_docx_template", "@@@@", ""},
            {"replace_template_docx", "YWI", codicil},
            {"replace_template_docx", "YWI", "no-such-template"},
        };
        for (const auto& r : refused) {
            json args = {{"fileName", "a.docx"}, {"contentBase64", r.content}, {"title", "T"}, {"category", "codicil"}};
            if (!r.template_id.empty()) args["templateId"] = r.template_id;
            EXPECT_EQ(fail(cmd(t, r.command), args).rfind("Validation error: Invalid base64: ", 0), 0u)
                << r.command << " " << r.content << " " << r.template_id;
        }
        EXPECT_EQ(files_in(templates_folder(t)), 0u);
        EXPECT_EQ(ok(cmd(t, "get_template"), {{"templateId", codicil}}), before);

        const std::string bytes = docx_of({"Dear {{client_name}}"});
        const json up = upload(t, bytes)["template"];
        EXPECT_EQ(up["doc_kind"], "will");
        EXPECT_EQ(up["category"], "letter_of_advice");
        // A category is taken by its exact name; any other text is a simple will.
        const std::pair<const char*, std::string> categories[] = {
            {"codicil", "codicil"}, {"Codicil", "simple_will"}, {"", "simple_will"}};
        for (const auto& [sent, stored] : categories) {
            const json args = {{"fileName", "a.docx"},
                               {"contentBase64", tb::files::base64_encode(bytes)},
                               {"title", "T"},
                               {"category", sent}};
            EXPECT_EQ(ok(cmd(t, "upload_docx_template"), args)["template"]["category"], stored) << sent;
        }
        std::ostringstream hex;
        hex << std::hex << tb::json::template_file_hash(bytes);
        EXPECT_EQ(up["file_hash"], hex.str());

        // A built-in kept as a Word file of its own: the edit makes it text.
        const fs::path file = fs::path(up["file_path"].get<std::string>());
        exec("UPDATE " + table(t, "templates") + " SET source_type = 'builtin_docx', file_path = ?1, "
             "file_hash = 'abc', updated_at = '2020-01-01T00:00:00Z' WHERE id = ?2",
             file.string(), codicil);
        json edited = ok(cmd(t, "update_template_body"), {{"templateId", codicil}, {"body", ""}});
        EXPECT_EQ(edited["source_type"], "builtin_text");
        EXPECT_EQ(edited["body_template"], "");
        EXPECT_NULL_MEMBER(edited, "file_path");
        EXPECT_NULL_MEMBER(edited, "file_hash");
        EXPECT_EQ(edited["detected_placeholders"], json::array());
        EXPECT_FALSE(fs::exists(file));

        exec("UPDATE " + table(t, "templates") + " SET updated_at = '2020-01-01T00:00:00Z' WHERE id = ?1", codicil);
        json mapped = ok(cmd(t, "save_placeholder_map"), {{"templateId", codicil}, {"map", json::object()}});
        EXPECT_EQ(mapped["version_number"], edited["version_number"]);
        EXPECT_NE(mapped["updated_at"], "2020-01-01T00:00:00Z");
        EXPECT_GT(mapped["updated_at"].get<std::string>(), "2020-01-01T00:00:00Z");
    }
}

TEST_F(FlsSharedWithWd, DeletesFavouritesVersionsAndMatterTypeDefaults) {
    for (const auto& t : kTools) {
        EXPECT_EQ(fail(cmd(t, "delete_template"), {{"templateId", template_id(t, "simple_will")}}),
                  "Validation error: Cannot delete system templates")
            << t.prefix;
        const std::string firm = upload(t, docx_of({"x"}))["template"]["id"];
        ok(cmd(t, "delete_template"), {{"templateId", firm}});
        EXPECT_EQ(fail(cmd(t, "delete_template"), {{"templateId", firm}}), "Not found: Template not found")
            << t.prefix;
        EXPECT_EQ(fail(cmd(t, "get_template"), {{"templateId", firm}}), "Not found: Template not found")
            << t.prefix;
        // The deleted template's file stays where it was.
        EXPECT_TRUE(fs::exists(templates_folder(t) / (firm + ".docx"))) << t.prefix;

        const std::string id = template_id(t, "executor_pack");
        EXPECT_EQ(ok(cmd(t, "toggle_favourite"), {{"profileId", "profile-master"}, {"templateId", id}}), true) << t.prefix;
        json mine = ok(cmd(t, "list_templates"), {{"profileId", "profile-master"}});
        ASSERT_EQ(mine.size(), 9u) << t.prefix;
        EXPECT_EQ(mine[5]["id"], id) << t.prefix;
        EXPECT_EQ(mine[5]["is_favourite"], true) << t.prefix;
        EXPECT_EQ(mine[4]["is_favourite"], false) << t.prefix;
        EXPECT_EQ(ok(cmd(t, "list_templates"), {{"profileId", nullptr}})[5]["is_favourite"], false) << t.prefix;
        // Only the list asked for a profile says so: a template read alone never does.
        EXPECT_EQ(ok(cmd(t, "get_template"), {{"templateId", id}})["is_favourite"], false) << t.prefix;
        EXPECT_EQ(ok(cmd(t, "toggle_favourite"), {{"profileId", "profile-master"}, {"templateId", id}}), false)
            << t.prefix;
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + table(t, "template_favourites")), 0) << t.prefix;
        EXPECT_NE(fail(cmd(t, "toggle_favourite"), {{"profileId", "profile-master"}, {"templateId", "nope"}}), "")
            << t.prefix;

        // Versions: any label, repeated labels kept, newest first; none for an unknown id.
        exec("UPDATE " + table(t, "templates") + " SET version_number = 3 WHERE id = ?1", id);
        json v1 = ok(cmd(t, "save_template_version"), {{"templateId", id}, {"label", "Before review"}});
        EXPECT_EQ(v1["template_id"], id) << t.prefix;
        EXPECT_EQ(v1["version_number"], 3) << t.prefix;
        EXPECT_EQ(json::parse(v1["snapshot_json"].get<std::string>())["template_key"], "executor_pack") << t.prefix;
        exec("UPDATE " + table(t, "template_versions") + " SET created_at = '2026-01-01T00:00:00Z' WHERE id = ?1",
             v1["id"].get<std::string>());
        json v2 = ok(cmd(t, "save_template_version"), {{"templateId", id}, {"label", "Before review"}});
        json versions = ok(cmd(t, "list_template_versions"), {{"templateId", id}});
        ASSERT_EQ(versions.size(), 2u) << t.prefix;
        EXPECT_EQ(versions[0]["id"], v2["id"]) << t.prefix;
        EXPECT_EQ(versions[1]["id"], v1["id"]) << t.prefix;
        EXPECT_EQ(ok(cmd(t, "list_template_versions"), {{"templateId", "nope"}}), json::array()) << t.prefix;
        EXPECT_EQ(fail(cmd(t, "save_template_version"), {{"templateId", "nope"}, {"label", "x"}}),
                  "Not found: Template not found")
            << t.prefix;

        // Matter-type defaults are kept, one a category: an unknown category reads as simple_will.
        json d1 = ok(cmd(t, "set_matter_type_default"),
                     {{"matterType", "family_law"}, {"category", "codicil"}, {"templateId", id}});
        json d2 = ok(cmd(t, "set_matter_type_default"),
                     {{"matterType", "family_law"}, {"category", "Codicil"}, {"templateId", id}});
        EXPECT_EQ(d1["category"], "codicil") << t.prefix;
        EXPECT_EQ(d2["category"], "simple_will") << t.prefix;
        EXPECT_EQ(d1["matter_type"], "family_law") << t.prefix;
        EXPECT_EQ(d1["template_id"], id) << t.prefix;
        EXPECT_NE(d1["id"], d2["id"]) << t.prefix;
        EXPECT_EQ(ok(cmd(t, "list_matter_type_defaults")).size(), 2u) << t.prefix;
    }
}

// Which templates the library lists, and in what order. A key beginning
// "uploaded_" is the firm's stand-alone Word upload, read by its id only,
// unless the template derives from another; the pattern is the database's
// own, so it ignores case and "_" stands for any one character. Titles of
// one place order by their bytes, capitals first. An inactive or deleted
// template is never listed, though an inactive one still reads by its id.
TEST_F(FlsSharedWithWd, TheListShowsLiveActiveTemplatesByPlaceThenTitleBytesAndHidesStandAloneUploads) {
    struct Row {
        std::string key, title;
        json parent;
        bool active;
    };
    const std::vector<Row> rows = {
        {"firm_a", "alpha", nullptr, true},
        {"firm_z", "Zeta", nullptr, true},
        {"firm_e", "Éire", nullptr, true},
        {"uploaded_plain", "upload with no parent", nullptr, true},
        {"uploaded_empty", "upload with an empty parent", "", true},
        {"uploaded_child", "upload from another", "parent-1", true},
        {"UPLOADED_caps", "upload in capitals", nullptr, true},
        {"uploadedXq", "upload with another character", nullptr, true},
        {"uploaded", "upload key with nothing after it", nullptr, true},
        {"firm_off", "inactive", nullptr, false},
        {"firm_gone", "deleted", nullptr, true},
    };
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        json base = ok(cmd(t, "list_templates"), {{"profileId", nullptr}})[0];
        std::map<std::string, std::string> ids;
        for (const Row& r : rows) {
            json in = base;
            in["id"] = "";
            in["template_key"] = r.key;
            in["title"] = r.title;
            in["parent_template_id"] = r.parent;
            in["is_active"] = r.active;
            in["is_system"] = false;
            in["sort_order"] = 500;
            ids[r.key] = ok(cmd(t, "upsert_template"), {{"template", in}})["id"];
        }
        ok(cmd(t, "delete_template"), {{"templateId", ids["firm_gone"]}});

        std::vector<std::string> listed;
        for (const json& x : ok(cmd(t, "list_templates"), {{"profileId", nullptr}}))
            if (x["sort_order"] == 500) listed.push_back(x["title"]);
        EXPECT_EQ(listed, (std::vector<std::string>{"Zeta", "alpha", "upload from another",
                                                    "upload key with nothing after it", "Éire"}));
        EXPECT_EQ(ok(cmd(t, "get_template"), {{"templateId", ids["firm_off"]}})["is_active"], false);
        EXPECT_EQ(ok(cmd(t, "get_template"), {{"templateId", ids["uploaded_plain"]}})["title"], "upload with no parent");
    }
}

// Two live built-in templates never share a key: a second one is refused in
// words and nothing is stored, while the firm's own templates may take any
// key, a built-in's among them.
TEST_F(FlsSharedWithWd, ABuiltInKeyIsKeptToOneLiveBuiltInTemplate) {
    struct Case {
        std::string what, key;
        bool system;
        std::string error;  // empty: stored
    };
    const std::vector<Case> cases = {
        {"a second built-in of a built-in's key", "simple_will", true,
         "Validation error: Template key \"simple_will\" is already used by another built-in template"},
        {"the firm's own under a built-in's key", "simple_will", false, ""},
        {"a built-in of a new key", "firm_built_in", true, ""},
    };
    for (const auto& t : kTools) {
        json base = ok(cmd(t, "list_templates"), {{"profileId", nullptr}})[0];
        for (const Case& c : cases) {
            SCOPED_TRACE(t.prefix + ": " + c.what);
            const std::string rows = "SELECT COUNT(*) FROM " + table(t, "templates") + " WHERE template_key = '" + c.key + "'";
            const std::int64_t before = count(rows);
            json in = base;
            in["id"] = "";
            in["template_key"] = c.key;
            in["is_system"] = c.system;
            if (c.error.empty()) {
                EXPECT_EQ(ok(cmd(t, "upsert_template"), {{"template", in}})["is_system"], c.system);
                EXPECT_EQ(count(rows), before + 1);
            } else {
                EXPECT_EQ(fail(cmd(t, "upsert_template"), {{"template", in}}), c.error);
                EXPECT_EQ(count(rows), before);
            }
        }
    }
}

// Whether a template is the firm's own is read from its row every time, never
// taken from what a caller sent: a Word file uploaded is the firm's; a text
// with any words in it is the firm's text, or its Word file when the row also
// names a file; an empty text, or a built-in Word file, is the default.
TEST_F(FlsSharedWithWd, ATemplatesCustomisationIsReadFromItsSourceTextAndFile) {
    struct Case {
        std::string what, source, body;
        json file;
        bool customised;
        std::string status;
    };
    const std::string file = "/firm/templates/letter.docx";
    const std::vector<Case> cases = {
        {"a text", "builtin_text", "Dear {{client}}", nullptr, true, "firm_text"},
        {"an empty text", "builtin_text", "", nullptr, false, "default"},
        {"a text beside a file", "builtin_text", "Dear {{client}}", file, true, "firm_docx"},
        {"an empty text beside a file", "builtin_text", "", file, false, "default"},
        {"an uploaded file", "uploaded_docx", "", file, true, "firm_docx"},
        {"an uploaded file with its path gone", "uploaded_docx", "", nullptr, true, "firm_docx"},
        {"a built-in file with a text", "builtin_docx", "Dear {{client}}", file, false, "default"},
    };
    for (const auto& t : kTools) {
        json base = ok(cmd(t, "list_templates"), {{"profileId", nullptr}})[0];
        for (const Case& c : cases) {
            SCOPED_TRACE(t.prefix + ": " + c.what);
            json in = base;
            in["id"] = "";
            in["template_key"] = "firm_status";
            in["is_system"] = false;
            in["sort_order"] = 700;
            in["source_type"] = c.source;
            in["body_template"] = c.body;
            // What a caller says of the status is the opposite of the row's.
            in["is_customised"] = !c.customised;
            in["customisation_status"] = c.status == "default" ? "firm_text" : "default";
            json saved = ok(cmd(t, "upsert_template"), {{"template", in}});
            const std::string id = saved["id"];
            if (c.file.is_null())
                exec("UPDATE " + table(t, "templates") + " SET file_path = NULL WHERE id = ?1", id);
            else
                exec("UPDATE " + table(t, "templates") + " SET file_path = ?1 WHERE id = ?2",
                     c.file.get<std::string>(), id);
            if (c.file.is_null()) {
                EXPECT_EQ(saved["is_customised"], c.customised);
                EXPECT_EQ(saved["customisation_status"], c.status);
            }
            json read = ok(cmd(t, "get_template"), {{"templateId", id}});
            EXPECT_EQ(read["is_customised"], c.customised);
            EXPECT_EQ(read["customisation_status"], c.status);
            json listed;
            for (const json& x : ok(cmd(t, "list_templates"), {{"profileId", nullptr}}))
                if (x["id"] == id) listed = x;
            ASSERT_TRUE(listed.is_object());
            EXPECT_EQ(listed["is_customised"], c.customised);
            EXPECT_EQ(listed["customisation_status"], c.status);
            ok(cmd(t, "delete_template"), {{"templateId", id}});
        }
    }
}

// Neither library records which text a stored body started from, so a
// built-in holding its shipped text reads as the firm's text from the seed
// on, the same as one the firm edited: what the badge tells apart is an empty
// text, a text and a Word file. Each step's status is the one read back by id
// and in the list.
TEST_F(FlsSharedWithWd, ABuiltInsStatusThroughSeedEditsWordFileAndRestore) {
    struct Step {
        std::string what;
        std::function<void(const DraftingTool&, const std::string&, const std::string&)> act;
        std::string status;
    };
    const std::string word = tb::files::base64_encode(docx_of({"Will of {{testator_name}}"}));
    const std::vector<Step> steps = {
        {"as seeded", [](auto&, auto&, auto&) {}, "firm_text"},
        {"edited", [&](const DraftingTool& t, const std::string& id, const std::string&) {
             ok(cmd(t, "update_template_body"), {{"templateId", id}, {"body", "Our own will for {{testator_name}}"}});
         }, "firm_text"},
        {"edited back to the shipped text", [&](const DraftingTool& t, const std::string& id, const std::string& shipped) {
             ok(cmd(t, "update_template_body"), {{"templateId", id}, {"body", shipped}});
         }, "firm_text"},
        {"replaced by a firm Word file", [&](const DraftingTool& t, const std::string& id, const std::string&) {
             ok(cmd(t, "replace_template_docx"), {{"templateId", id}, {"fileName", "firm.docx"}, {"contentBase64", word}});
         }, "firm_docx"},
        {"restored", [&](const DraftingTool& t, const std::string& id, const std::string&) {
             ok(cmd(t, "restore_template_default"), {{"templateId", id}});
         }, "firm_text"},
    };
    for (const auto& t : kTools) {
        const std::string id = template_id(t, "simple_will");
        const std::string shipped = ok(cmd(t, "get_template"), {{"templateId", id}})["body_template"];
        for (const Step& s : steps) {
            SCOPED_TRACE(t.prefix + ": " + s.what);
            s.act(t, id, shipped);
            const json read = ok(cmd(t, "get_template"), {{"templateId", id}});
            EXPECT_EQ(read["customisation_status"], s.status);
            EXPECT_EQ(read["is_customised"], true);
            json listed;
            for (const json& x : ok(cmd(t, "list_templates"), {{"profileId", nullptr}}))
                if (x["id"] == id) listed = x;
            ASSERT_TRUE(listed.is_object());
            EXPECT_EQ(listed["customisation_status"], s.status);
            EXPECT_EQ(listed["is_customised"], true);
        }
    }
}

// A batch's documents are made with the writer free: a save of the batch's
// own matter sent while they are made is answered. It changes what they were
// made from, so they are made again, and the first ones' files go.
TEST_F(FlsSharedWithWd, ABatchIsMadeWithTheWriterFreeAndAgainWhenItsMatterWasSaved) {
    for (const auto& t : kTools) {
        name_testator(t, "Ellen Tierney");
        const tb::Answer made = call_saving_while_held(
            tb::long_work::kBatchMadeHold, cmd(t, "batch_generate"),
            {{"input", {{"matter_id", "m1"},
                        {"template_ids", {template_id(t, "codicil"), template_id(t, "asset_summary")}},
                        {"actor_profile_id", nullptr}}}},
            "m1");
        ASSERT_TRUE(made.ok) << t.prefix << ": " << made.error_text();
        const json batch = json::parse(made.json);
        ASSERT_EQ(batch["items"].size(), 2u) << t.prefix;
        EXPECT_EQ(text("SELECT status FROM " + table(t, "batch_jobs") + " WHERE id = ?1",
                       batch["job_id"].get<std::string>()),
                  "completed")
            << t.prefix;
        const std::string rows = table(t, "generated_documents");
        EXPECT_EQ(file_names_in(matter_folder(t)),
                  file_names_of_rows("SELECT output_docx_path FROM " + rows + " UNION ALL SELECT output_pdf_path FROM " +
                                     rows))
            << t.prefix;
        EXPECT_EQ(files_in(matter_folder(t)), 4u) << t.prefix;
    }
}

TEST_F(FlsSharedWithWd, BatchesExportsTheOnceOffPreviewAndTheGeneratedDocument) {
    for (const auto& t : kTools) {
        name_testator(t, "Ellen Tierney");
        EXPECT_EQ(ok(cmd(t, "preview_custom_blank"), {{"matterId", "m1"}, {"draftHtml", "<p>For {{testator_name}}</p>"}})
                      ["merged_text"],
                  "For Ellen Tierney")
            << t.prefix;

        json batch = ok(cmd(t, "batch_generate"),
                        {{"input", {{"matter_id", "m1"},
                                    {"template_ids", {template_id(t, "codicil"), template_id(t, "asset_summary")}},
                                    {"actor_profile_id", nullptr}}}});
        ASSERT_EQ(batch["items"].size(), 2u) << t.prefix;
        EXPECT_NULL_MEMBER(batch, "zip_path") << t.prefix;
        EXPECT_EQ(text("SELECT status FROM " + table(t, "batch_jobs") + " WHERE id = ?1",
                       batch["job_id"].get<std::string>()),
                  "completed")
            << t.prefix;
        for (const auto& item : batch["items"])
            EXPECT_EQ(fs::path(item["output_docx_path"].get<std::string>()).parent_path(), matter_folder(t)) << t.prefix;
        // The codicil names the testator of each tool's own record.
        EXPECT_NE(docx_text(read_bytes(batch["items"][0]["output_docx_path"].get<std::string>()))
                      .find("CODICIL TO THE LAST WILL AND TESTAMENT OF Ellen Tierney"),
                  std::string::npos)
            << t.prefix;
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + table(t, "audit_log") + " WHERE action = 'generate'"), 2) << t.prefix;

        // A batch whose second template is unknown makes nothing and reports the fault.
        EXPECT_EQ(fail(cmd(t, "batch_generate"),
                       {{"input", {{"matter_id", "m1"}, {"template_ids", {template_id(t, "codicil"), "nope"}}}}}),
                  "Not found: Template not found")
            << t.prefix;
        EXPECT_EQ(ok(cmd(t, "list_generated"), {{"matterId", "m1"}}).size(), 2u) << t.prefix;
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + table(t, "batch_jobs") + " WHERE status = 'failed'"), 1) << t.prefix;

        // The generated document read back, and the file export of it.
        const json first = batch["items"][0];
        const std::string id = first["id"];
        json read = ok(cmd(t, "get_generated_document"), {{"letterId", id}});
        EXPECT_EQ(read["output_docx_path"], first["output_docx_path"]) << t.prefix;
        EXPECT_EQ(read["category"], "codicil") << t.prefix;
        EXPECT_EQ(fail(cmd(t, "get_generated_document"), {{"letterId", "nope"}}), "Not found: Generated document not found")
            << t.prefix;

        EXPECT_EQ(fail(cmd(t, "export_document_file"), {{"letterId", id}, {"format", "PDF"}, {"outputPath", nullptr}}),
                  "Validation error: Unknown export format: PDF. Use docx or pdf.")
            << t.prefix;
        json stored = ok(cmd(t, "export_document_file"), {{"letterId", id}, {"format", "docx"}, {"outputPath", ""}});
        EXPECT_EQ(stored["path"], first["output_docx_path"]) << t.prefix;
        const fs::path copy = outside_.path() / "out" / t.prefix / "copy.pdf";
        json copied = ok(cmd(t, "export_document_file"), {{"letterId", id}, {"format", "pdf"}, {"outputPath", copy.string()}});
        EXPECT_EQ(copied["path"], copy.string()) << t.prefix;
        EXPECT_EQ(copied["files"], json::array({"copy.pdf"})) << t.prefix;
        EXPECT_EQ(read_bytes(copy), read_bytes(first["output_pdf_path"].get<std::string>())) << t.prefix;
        EXPECT_EQ(read_bytes(copy).rfind("%PDF", 0), 0u) << t.prefix;
        exec("UPDATE " + table(t, "generated_documents") + " SET output_pdf_path = NULL WHERE id = ?1", id);
        EXPECT_EQ(fail(cmd(t, "export_document_file"), {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}}),
                  "Validation error: No pdf file saved for this letter. Generate it first.")
            << t.prefix;
        fs::remove(first["output_docx_path"].get<std::string>());
        EXPECT_EQ(fail(cmd(t, "export_document_file"), {{"letterId", id}, {"format", "docx"}, {"outputPath", nullptr}}),
                  "Validation error: Export file is missing on disk. Regenerate the letter.")
            << t.prefix;
    }
}

// A field without a value prints as the empty text in its place in both
// tools, the line kept as written, in the preview, a once-off document and a
// firm's Word file alike: no clause or phrase is left out, no salutation or
// "(not yet known)" stands in for it.
TEST_F(FlsSharedWithWd, AFieldWithoutAValuePrintsEmptyInItsLineInBothTools) {
    const std::string preview = "Dear ,\n1. My funeral wishes are:\n2. I leave my car to  of , absolutely.\nFor Ellen Tierney.";
    const std::string word = "Dear ,\nMy funeral wishes are: \nFor Ellen Tierney of , absolutely.";
    const std::string draft =
        "<p>Dear {{spouse_name}},</p><p>1. My funeral wishes are: {{funeral_wishes}}</p><p>2. I leave my car to "
        "{{spouse_name}} of {{testator_address}}, absolutely.</p><p>For {{testator_name}}.</p>";
    for (const auto& t : kTools) {
        name_testator(t, "Ellen Tierney");
        json p = ok(cmd(t, "preview_custom_blank"), {{"matterId", "m1"}, {"draftHtml", draft}});
        EXPECT_EQ(p["merged_text"], preview) << t.prefix;
        json blank = ok(cmd(t, "generate_custom_blank"),
                        {{"input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", draft}, {"actor_profile_id", nullptr}}}});
        const std::string words = docx_text(read_bytes(blank["output_docx_path"].get<std::string>()));
        std::istringstream lines(preview);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(words.find("\n" + line + "\n"), std::string::npos) << t.prefix << ": " << line << " in " << words;
        json up = upload(t, docx_of({"Dear {{spouse_name}},", "My funeral wishes are: {{funeral_wishes}}",
                                     "For {{testator_name}} of {{testator_address}}, absolutely."}));
        json g = generate(t, up["template"]["id"]);
        EXPECT_EQ(docx_text(read_bytes(g["output_docx_path"].get<std::string>())), word) << t.prefix;
    }
}

TEST_F(FlsSharedWithWd, TheDefaultExportFolderIsTheApplicationsEvenWhenTheToolHasItsOwn) {
    for (const auto& t : kTools) {
        EXPECT_EQ(ok(cmd(t, "get_default_exports_path")), exports_.string()) << t.prefix;
        json s = ok(cmd(t, "get_settings"));
        s["default_exports_path"] = (outside_.path() / "tool-own").string();
        ok(cmd(t, "save_settings"), {{"settings", s}});
        EXPECT_EQ(ok(cmd(t, "get_default_exports_path")), exports_.string()) << t.prefix;
    }
}

// A saved version's suggestions are read whole, as every part of it is, yet
// none is kept: a restore answers the suggestions made afresh for the matter,
// and one that does not read spoils the whole version.
TEST_F(FlsSharedWithWd, AVersionsSuggestionsAreReadWholeAndMadeAfreshOnRestore) {
    const json stale = {{"template_id", "gone"}, {"template_key", "codicil"}, {"title", "Old codicil"},
                        {"category", "codicil"}, {"reason", ""}, {"priority", -1}};
    json unnamed = stale;
    unnamed["category"] = "sonnet";
    json worded = stale;
    worded["priority"] = "60";
    struct Case {
        const char* what;
        json suggestions;
        std::string refusal;  // the start of the restore's refusal, or "" for one that reads
    };
    const Case cases[] = {
        {"none", json::array(), ""},
        {"stale ones, in either form (the category too)",
         json::array({stale, json::array({"gone", "codicil", "Old", json::object({{"codicil", nullptr}}), "", 95})}), ""},
        {"one naming no category", json::array({stale, unnamed}), "unknown variant `sonnet`"},
        {"one with its priority in words", json::array({worded}), "invalid type: string \"60\""},
        {"one of five values", json::array({json::array({"gone", "codicil", "Old", "codicil", ""})}),
         "invalid length 5, expected struct WdDocumentSuggestion with 6 elements"},
    };
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        name_testator(t, "Ellen Tierney");
        const json d = ok(cmd(t, "get_detail"), {{"matterId", "m1"}});
        ASSERT_FALSE(d["suggestions"].empty());
        const json v = ok(cmd(t, "save_draft_version"),
                          {{"matterId", "m1"}, {"label", "one"}, {"detail", d}, {"actorProfileId", nullptr}});
        const std::string id = v["id"];
        const json snapshot = json::parse(text("SELECT snapshot_json FROM " + table(t, "draft_versions") + " WHERE id = '" + id + "'"));
        const std::string stored = "SELECT data_json || updated_at FROM " + table(t, "matter_meta") + " WHERE matter_id = 'm1'";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            json changed = snapshot;
            changed["suggestions"] = c.suggestions;
            exec("UPDATE " + table(t, "draft_versions") + " SET snapshot_json = ?1 WHERE id = ?2", changed.dump(), id);
            if (c.refusal.empty()) {
                EXPECT_EQ(ok(cmd(t, "restore_draft_version"), {{"versionId", id}})["suggestions"], d["suggestions"]);
                continue;
            }
            const std::string before = text(stored);
            const std::string refused = fail(cmd(t, "restore_draft_version"), {{"versionId", id}});
            EXPECT_EQ(refused.rfind("The saved version does not read: " + c.refusal, 0), 0u) << refused;
            EXPECT_EQ(text(stored), before);
        }
    }
}

// A library that cannot be read leaves the draft without suggestions: the
// draft opens and saves as ever, while the suggestions command tells why.
TEST_F(FlsSharedWithWd, AnUnreadableLibraryLeavesTheDraftWithoutSuggestionsAndTheCommandSaysWhy) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        name_testator(t, "Ellen Tierney");
        ASSERT_FALSE(ok(cmd(t, "get_detail"), {{"matterId", "m1"}})["suggestions"].empty());
        exec("UPDATE " + table(t, "templates") + " SET title = CAST(X'C328' AS TEXT) WHERE template_key = 'letter_of_advice'");
        json d = ok(cmd(t, "get_detail"), {{"matterId", "m1"}});
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(d["suggestions"], json::array());
        EXPECT_EQ(d["testator"]["full_name"], "Ellen Tierney");
        d["testator"]["full_name"] = "Ellen Ní Thiarnaigh";
        const json saved = ok(cmd(t, "save_detail"), {{"detail", d}});
        EXPECT_EQ(saved["suggestions"], json::array());
        EXPECT_EQ(saved["testator"]["full_name"], "Ellen Ní Thiarnaigh");
        EXPECT_NE(fail(cmd(t, "suggest_documents"), {{"matterId", "m1"}}).find("invalid utf-8 sequence"),
                  std::string::npos);
    }
}

// Each tool's settings are its own record, named so in what a refusal says.
// Both keep their folder as typed, an empty or blank one as sent, and no
// folder as none.
TEST_F(FlsSharedWithWd, SettingsAreEachToolsOwnRecordAndKeepTheFolderAsTyped) {
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const json s = ok(cmd(t, "get_settings"));
        json eight = json::array();
        for (const char* key : {"default_mode", "restrict_archive_by_profile", "auto_attach_to_new_matters",
                                "default_exports_path", "disclaimer_text", "default_closing_checklist_json",
                                "default_letterhead_mode", "permissions_json"})
            eight.push_back(s[key]);
        json nine = eight;
        nine.push_back(s["updated_at"]);
        json ten = nine;
        ten.push_back(1);
        const std::string refused = "invalid args `settings` for command `" + cmd(t, "save_settings") + "`: ";
        EXPECT_EQ(fail(cmd(t, "save_settings"), {{"settings", eight}}),
                  refused + "invalid length 8, expected struct " + t.settings + " with 9 elements");
        EXPECT_EQ(fail(cmd(t, "save_settings"), {{"settings", "x"}}),
                  refused + "invalid type: string \"x\", expected struct " + t.settings);
        EXPECT_EQ(fail(cmd(t, "save_settings"), {{"settings", ten}}),
                  refused + "invalid length 10, expected fewer elements in array");
        EXPECT_EQ(ok(cmd(t, "save_settings"), {{"settings", nine}})["default_mode"], s["default_mode"]);

        struct Folder {
            json sent, answered;
            const char* stored;  // the column as SQL compares it
        };
        const std::vector<Folder> folders =
            t.folder_as_typed
                ? std::vector<Folder>{{"", "", "= ''"}, {"   ", "   ", "= '   '"}, {nullptr, nullptr, "IS NULL"}}
                : std::vector<Folder>{{"", nullptr, "IS NULL"}, {"   ", nullptr, "IS NULL"}, {nullptr, nullptr, "IS NULL"}};
        for (const Folder& f : folders) {
            json with = s;
            with["default_exports_path"] = f.sent;
            EXPECT_EQ(ok(cmd(t, "save_settings"), {{"settings", with}})["default_exports_path"], f.answered)
                << f.sent;
            EXPECT_EQ(count("SELECT COUNT(*) FROM " + table(t, "settings") + " WHERE default_exports_path " +
                            f.stored),
                      1)
                << f.sent;
            EXPECT_EQ(ok(cmd(t, "get_settings"))["default_exports_path"], f.answered) << f.sent;
        }
    }
}

// A new draft's testator is the matter's client, stored with the draft (as
// it is when a wizard step makes the draft); a name the user clears then
// stays cleared, and a matter without a client starts with no name.
TEST_F(FlsSharedWithWd, ANewDraftsTestatorIsTheClientAndAClearedNameStaysCleared) {
    add_matter("m2", "Kelly");
    add_matter("m3", "No client");
    exec("UPDATE matters SET client_name = 'Aoife Kelly' WHERE id IN ('m1', 'm2')");
    const json wizard = json::parse(R"({"current_step":"testator","completed_steps":[],"step_valid":{}})");
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        auto stored_name = [&](const std::string& id) {
            return json::parse(text("SELECT data_json FROM " + table(t, "matter_meta") + " WHERE matter_id = ?1", id)
                                   .value_or("{}"))["testator"]["full_name"];
        };
        json d = ok(cmd(t, "get_detail"), {{"matterId", "m1"}});
        EXPECT_EQ(d["testator"]["full_name"], "Aoife Kelly");
        EXPECT_EQ(stored_name("m1"), "Aoife Kelly");
        d["testator"]["full_name"] = "";
        EXPECT_EQ(ok(cmd(t, "save_detail"), {{"detail", d}})["testator"]["full_name"], "");
        EXPECT_EQ(ok(cmd(t, "get_detail"), {{"matterId", "m1"}})["testator"]["full_name"], "");
        EXPECT_EQ(stored_name("m1"), "");

        ok(cmd(t, "save_wizard_step"), {{"matterId", "m2"}, {"step", "testator"}, {"wizardState", wizard}});
        EXPECT_EQ(stored_name("m2"), "Aoife Kelly");
        EXPECT_EQ(ok(cmd(t, "get_detail"), {{"matterId", "m2"}})["testator"]["full_name"], "Aoife Kelly");
        EXPECT_EQ(ok(cmd(t, "get_detail"), {{"matterId", "m3"}})["testator"]["full_name"], "");
    }
}

}  // namespace
}  // namespace tbtest

