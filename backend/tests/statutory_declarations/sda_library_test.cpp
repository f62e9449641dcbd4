// The declarations tool's first start, settings and template library,
// through the dispatcher on a real database.
#include <filesystem>
#include <fstream>
#include <optional>

#include "db/app_meta.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/engine/builtins.hpp"
#include "modules/statutory_declarations/engine/placeholders.hpp"
#include "services/branding_files.hpp"
#include "services/session.hpp"
#include "statutory_declarations/sda_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class SdaLibrary : public SdaFixture {
protected:
    std::filesystem::path folder() { return state_->data_dir() / "templates" / "statutory-declarations"; }
    static std::string b64(const std::string& bytes) { return tb::branding::base64_encode(bytes); }
};

TEST_F(SdaLibrary, AFreshDatabaseHoldsTheSettingsAndTenTemplatesOnce) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_settings"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates"), 10);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at) FROM sda_templates WHERE sort_order < 9"), 1);
    // The blank slot is a seeding step of its own, stamped at its own time.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at) FROM sda_templates WHERE sort_order IN (0, 9999)"), 2);
    EXPECT_EQ(text("SELECT group_concat(sort_order, ',') FROM (SELECT sort_order FROM sda_templates ORDER BY sort_order)"),
              "0,1,2,3,4,5,6,7,8,9999");
    // The built-ins in catalogue order, each under its own title and kind.
    std::string catalogue;
    for (const auto& d : tb::declarations::builtin_declaration_templates())
        catalogue += d.template_key + "/" + d.title + "/" + std::string(tb::json::enum_name(d.kind)) + ",";
    EXPECT_EQ(text("SELECT group_concat(template_key || '/' || title || '/' || declaration_kind || ',', '') FROM "
                   "(SELECT * FROM sda_templates WHERE sort_order < 9 ORDER BY sort_order)"),
              catalogue);
    EXPECT_EQ(text("SELECT template_key || '/' || declaration_kind FROM sda_templates WHERE sort_order = 5"),
              "court_affidavit_general/affidavit");
    EXPECT_EQ(text("SELECT category || '/' || is_system FROM sda_templates WHERE template_key = 'custom_blank'"),
              "custom_blank/1");
    EXPECT_EQ(text("SELECT matter_types_json FROM sda_templates WHERE template_key = 'bank_mortgage'"),
              "[\"residential_purchase\",\"remortgage\"]");
    EXPECT_EQ(text("SELECT category FROM sda_templates WHERE template_key = 'court_affidavit_family'"), "court_affidavit");
    // Each built-in carries its own text and the placeholders found in it,
    // written compact; the blank slot has no body to search.
    for (const auto& d : tb::declarations::builtin_declaration_templates()) {
        const std::string where = " FROM sda_templates WHERE template_key = '" + d.template_key + "'";
        EXPECT_EQ(text("SELECT body_template" + where), d.body) << d.template_key;
        EXPECT_EQ(text("SELECT detected_placeholders_json" + where),
                  tb::json::to_text(tb::declarations::placeholder_patterns(d.body)))
            << d.template_key;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates WHERE sort_order < 9 AND detected_placeholders_json LIKE '[{%'"), 9);
    EXPECT_EQ(text("SELECT detected_placeholders_json FROM sda_templates WHERE template_key = 'custom_blank'"), "[]");
    // No map is made at seeding: each placeholder takes its field by alias.
    EXPECT_EQ(text("SELECT group_concat(DISTINCT placeholder_map_json) FROM sda_templates"), "{}");
    // Every seeded row a live, unused first version of a text template, its
    // sync columns at their defaults.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates WHERE source_type = 'builtin_text' AND "
                    "letterhead_override_json = '{}' AND is_system = 1 AND is_active = 1 AND version_number = 1 AND "
                    "parent_template_id IS NULL AND usage_count = 0 AND file_path IS NULL AND file_hash IS NULL AND "
                    "sync_version = 1 AND sync_status = 'local' AND remote_id IS NULL AND deleted_at IS NULL"),
              10);
    const std::string before = text("SELECT group_concat(id || updated_at, ',') FROM sda_templates") +
                               text("SELECT updated_at FROM sda_settings");
    // A second start writes nothing.
    state_.reset();
    open_installation(dir_.path());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates"), 10);
    EXPECT_EQ(text("SELECT group_concat(id || updated_at, ',') FROM sda_templates") +
                  text("SELECT updated_at FROM sda_settings"),
              before);

    json s = ok("sda_get_settings");
    EXPECT_EQ(s["default_jurat_text"], "Declared before me by the above-named declarant who is personally known to me.");
    EXPECT_EQ(s["disclaimer_text"].get<std::string>().size(), 197u);
    s["default_jurat_text"] = "";
    s["default_mode"] = "full";
    s["updated_at"] = "2020-01-01T00:00:00Z";
    json saved = ok("sda_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_jurat_text"], "Declared before me by the above-named declarant who is personally known to me.");
    EXPECT_EQ(text("SELECT default_jurat_text FROM sda_settings"), "");
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_NE(saved["updated_at"], "2020-01-01T00:00:00Z");
    exec("UPDATE sda_settings SET default_mode = 'FULL'");
    EXPECT_EQ(ok("sda_get_settings")["default_mode"], "quick");
    // Who sees whose declarations is the master's to decide.
    s["restrict_archive_by_profile"] = false;
    EXPECT_EQ(fail("sda_save_settings", {{"settings", s}}),
              "Validation error: Master access is required to change \"restrict archive by profile\". Sign in as Master.");
    EXPECT_EQ(count("SELECT restrict_archive_by_profile FROM sda_settings"), 1);
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(ok("sda_save_settings", {{"settings", s}})["restrict_archive_by_profile"], false);
    s.erase("default_exports_path");
    EXPECT_NULL_MEMBER(ok("sda_save_settings", {{"settings", s}}), "default_exports_path");
    s.erase("disclaimer_text");
    EXPECT_NE(fail("sda_save_settings", {{"settings", s}}).find("missing field `disclaimer_text`"), std::string::npos);
}

// The settings argument is read by the rules every record follows: the
// nine keys in order as an array, a key given twice refused, the mode by
// its exact name, flags only as booleans, the time as UTC text.
TEST_F(SdaLibrary, TheSettingsArgumentReadsByTheRecordRules) {
    const json s = ok("sda_get_settings");
    const std::vector<std::string> order{"default_mode",       "restrict_archive_by_profile", "auto_attach_to_new_matters",
                                         "default_exports_path", "disclaimer_text",           "default_jurat_text",
                                         "default_letterhead_mode", "permissions_json",       "updated_at"};
    json as_array = json::array();
    for (const auto& k : order) as_array.push_back(s[k]);
    as_array[0] = "full";
    as_array[4] = "Our own disclaimer.";
    // The key order as answered (a parsed answer sorts its keys).
    const auto saved = nlohmann::ordered_json::parse(call("sda_save_settings", {{"settings", as_array}}).json);
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_EQ(saved["disclaimer_text"], "Our own disclaimer.");
    std::vector<std::string> keys;
    for (const auto& [k, v] : saved.items()) keys.push_back(k);
    EXPECT_EQ(keys, order);
    // Keys the record does not know (a screen's own, a row id) are passed over.
    json extra = s;
    extra["id"] = "other";
    extra["screen_state"] = json::array({1, 2});
    extra["default_letterhead_mode"] = "plain";
    extra["disclaimer_text"] = "Our own disclaimer.";
    EXPECT_EQ(ok("sda_save_settings", {{"settings", extra}})["default_letterhead_mode"], "plain");
    EXPECT_EQ(text("SELECT group_concat(id || '/' || default_letterhead_mode) FROM sda_settings"), "default/plain");

    json short_one(as_array.begin(), as_array.end() - 1);
    json long_one = as_array;
    long_one.push_back(1);
    auto with = [&](const char* key, json value) {
        json v = s;
        v[key] = std::move(value);
        return v;
    };
    struct Case {
        json value;
        const char* message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {short_one, "invalid length 8, expected struct SdaSettings with 9 elements"},
             {long_one, "invalid length 10, expected fewer elements in array"},
             {with("default_mode", "FULL"), "unknown variant `FULL`, expected `quick` or `full`"},
             {with("restrict_archive_by_profile", 1), "invalid type: integer `1`, expected a boolean"},
             {with("auto_attach_to_new_matters", "true"), "invalid type: string \"true\", expected a boolean"},
             {with("permissions_json", json::object()), "invalid type: map, expected a string"},
         }) {
        const std::string err = fail("sda_save_settings", {{"settings", c.value}});
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("sda_save_settings"), std::string::npos) << err;
    }
    EXPECT_EQ(text("SELECT disclaimer_text FROM sda_settings"), "Our own disclaimer.");
}

// The stored row is read leniently: any non-zero flag is on, a time with
// any offset or separator is the same instant in UTC, and a time that does
// not read is the moment of reading. A save stamps its own time with the
// "+00:00" offset and leaves the sync counter alone.
TEST_F(SdaLibrary, TheStoredSettingsRowReadsByItsRules) {
    struct Case {
        const char* set;
        const char* key;
        json expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"restrict_archive_by_profile = 2", "restrict_archive_by_profile", true},
             {"restrict_archive_by_profile = -1", "restrict_archive_by_profile", true},
             {"auto_attach_to_new_matters = 0", "auto_attach_to_new_matters", false},
             {"default_exports_path = 'D:\\Exports'", "default_exports_path", "D:\\Exports"},
             {"default_exports_path = NULL", "default_exports_path", nullptr},
             {"updated_at = '2026-03-05 10:00:00+01:00'", "updated_at", "2026-03-05T09:00:00Z"},
             {"updated_at = '2026-03-05t10:00:00.5z'", "updated_at", "2026-03-05T10:00:00.500Z"},
             {"updated_at = '2026-03-05T23:30:00-01:00'", "updated_at", "2026-03-06T00:30:00Z"},
         }) {
        exec(std::string("UPDATE sda_settings SET ") + c.set);
        EXPECT_EQ(ok("sda_get_settings")[c.key], c.expected) << c.set;
    }
    exec("UPDATE sda_settings SET updated_at = 'yesterday'");
    const std::string before = tb::db::now_rfc3339().substr(0, 10);
    const std::string read = ok("sda_get_settings")["updated_at"];
    const std::string after = tb::db::now_rfc3339().substr(0, 10);
    EXPECT_TRUE(read.substr(0, 10) == before || read.substr(0, 10) == after) << read;
    EXPECT_EQ(read.back(), 'Z') << read;

    exec("UPDATE sda_settings SET sync_version = 7");
    json s = ok("sda_get_settings");
    s["default_letterhead_mode"] = "plain";
    s["permissions_json"] = "not json at all";
    json saved = ok("sda_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_letterhead_mode"], "plain");
    EXPECT_EQ(saved["permissions_json"], "not json at all");
    EXPECT_EQ(count("SELECT sync_version FROM sda_settings"), 7);
    const std::string stored = text("SELECT updated_at FROM sda_settings");
    EXPECT_EQ(stored.substr(stored.size() - 6), "+00:00") << stored;
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_settings"), 1);
}

// A save writes the row even when it has gone: the row missing restricts
// the archive as a fresh one does, so only the master lifts it.
TEST_F(SdaLibrary, ASaveWritesTheSettingsRowWhenItIsMissing) {
    json s = ok("sda_get_settings");
    exec("DELETE FROM sda_settings");
    s["restrict_archive_by_profile"] = false;
    EXPECT_EQ(fail("sda_save_settings", {{"settings", s}}),
              "Validation error: Master access is required to change \"restrict archive by profile\". Sign in as Master.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_settings"), 0);
    s["restrict_archive_by_profile"] = true;
    s["default_mode"] = "full";
    s["default_jurat_text"] = "Declared before me at Cork.";
    const json saved = ok("sda_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_EQ(saved["default_jurat_text"], "Declared before me at Cork.");
    EXPECT_EQ(saved, ok("sda_get_settings"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_settings WHERE id = 'default' AND restrict_archive_by_profile = 1 AND "
                    "sync_version = 1"),
              1);
}

// The defaults a first start writes carry the time they were made.
TEST_F(SdaLibrary, TheDefaultSettingsAreStampedNow) {
    const std::string before = tb::db::now_rfc3339().substr(0, 10);
    std::string made;
    tb::json::write_date_time(made, tb::declarations::default_sda_settings().updated_at);
    const std::string after = tb::db::now_rfc3339().substr(0, 10);
    EXPECT_TRUE(made.substr(0, 10) == before || made.substr(0, 10) == after) << made;
}

TEST_F(SdaLibrary, TheNextStartSeedsAgainOnlyWhatIsGone) {
    // The settings row removed outside the tool, the blank slot and one
    // built-in archived: the settings and the blank come back (the blank
    // under a new id), the archived built-in does not, nothing else moves.
    const std::string blank = text("SELECT id FROM sda_templates WHERE template_key = 'custom_blank'");
    exec("DELETE FROM sda_settings");
    // Until then a read is the database's refusal, never a made-up set.
    EXPECT_EQ(fail("sda_get_settings"), "Database error: Query returned no rows");
    exec("UPDATE sda_templates SET deleted_at = '2026-01-01T00:00:00Z' "
         "WHERE template_key IN ('custom_blank', 'general_stat_dec')");
    const std::string builtins = text("SELECT group_concat(id || updated_at, ',') FROM sda_templates WHERE sort_order < 9");
    state_.reset();
    open_installation(dir_.path());
    EXPECT_EQ(text("SELECT default_mode || '/' || restrict_archive_by_profile || '/' || auto_attach_to_new_matters || '/' || "
                   "IFNULL(default_exports_path, 'none') || '/' || default_letterhead_mode || '/' || permissions_json || "
                   "'/' || default_jurat_text FROM sda_settings"),
              "quick/1/1/none/firm/{}/Declared before me by the above-named declarant who is personally known to me.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_settings WHERE disclaimer_text = (SELECT trim(dflt_value, '''') FROM "
                    "pragma_table_info('sda_settings') WHERE name = 'disclaimer_text')"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates WHERE template_key = 'custom_blank' AND deleted_at IS NULL "
                    "AND sort_order = 9999 AND id <> '" + blank + "'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates WHERE template_key = 'general_stat_dec' AND deleted_at IS NULL"), 0);
    EXPECT_EQ(text("SELECT group_concat(id || updated_at, ',') FROM sda_templates WHERE sort_order < 9"), builtins);
}

// The blank slot is a system template as well: while it is live the nine
// built-ins, all retired, stay so; once it goes too, the next start writes
// the nine afresh (new ids, one time) beside a new blank.
TEST_F(SdaLibrary, TheBuiltInsComeBackOnlyWhenNoLiveSystemTemplateIsLeft) {
    const std::string live = "SELECT IFNULL(group_concat(sort_order, ','), '') FROM (SELECT sort_order FROM "
                             "sda_templates WHERE deleted_at IS NULL ORDER BY sort_order)";
    struct Case {
        const char* retire;
        const char* live_after;
        std::int64_t rows_after;
    };
    for (const Case& k : std::initializer_list<Case>{
             {"template_key <> 'custom_blank'", "9999", 10},
             {"template_key = 'custom_blank'", "0,1,2,3,4,5,6,7,8,9999", 20},
         }) {
        SCOPED_TRACE(k.retire);
        exec(std::string("UPDATE sda_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE ") + k.retire);
        state_.reset();
        open_installation(dir_.path());
        EXPECT_EQ(text(live), k.live_after);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates"), k.rows_after);
    }
    EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at) FROM sda_templates WHERE deleted_at IS NULL AND sort_order < 9"), 1);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT template_key) FROM sda_templates WHERE deleted_at IS NULL"), 10);
}

// The tables' own rules, met by statements no declarations command makes:
// one live system template per key (a firm's copy or a retired one may share
// it), and a template removed for real taking its versions, defaults and
// favourites, but refused while a declaration still names it.
TEST_F(SdaLibrary, TheTemplatesKeepTheirKeysAndWhatGoesWithOneRemovedForReal) {
    const std::string system = template_id("general_stat_dec");
    add_declaration(matter_id_, "g1", "Residence", "2026-01-05T10:00:00Z");
    json copy = ok("sda_get_template", {{"templateId", system}});
    copy["id"] = "";
    copy["template_key"] = "firm_general";
    copy["is_system"] = false;
    const std::string firm = ok("sda_upsert_template", {{"template", copy}})["id"];
    ok("sda_save_template_version", {{"templateId", firm}, {"label", "first"}});
    ok("sda_set_matter_type_default", {{"matterType", "probateestatesale"}, {"category", "general_stat_dec"}, {"templateId", firm}});
    ok("sda_toggle_favourite", {{"profileId", "p1"}, {"templateId", firm}});
    const std::string gone_with_firm =
        "SELECT (SELECT COUNT(*) FROM sda_template_versions WHERE template_id = '" + firm + "') + "
        "(SELECT COUNT(*) FROM sda_matter_type_defaults WHERE template_id = '" + firm + "') + "
        "(SELECT COUNT(*) FROM sda_template_favourites WHERE template_id = '" + firm + "')";
    ASSERT_EQ(count(gone_with_firm), 3);

    const std::string times = "'2026-01-05T10:00:00Z', '2026-01-05T10:00:00Z'";
    const TableRule cases[] = {
        {"a second live system template of a key",
         "INSERT INTO sda_templates (id, template_key, is_system, created_at, updated_at) VALUES ('s2', 'general_stat_dec', 1, " + times + ")",
         "UNIQUE", ""},
        {"a firm template of that key",
         "INSERT INTO sda_templates (id, template_key, is_system, created_at, updated_at) VALUES ('f2', 'general_stat_dec', 0, " + times + ")",
         "", ""},
        {"a retired system template of that key",
         "INSERT INTO sda_templates (id, template_key, is_system, created_at, updated_at, deleted_at) VALUES ('d2', 'general_stat_dec', 1, " + times + ", '2026-01-06T00:00:00Z')",
         "", ""},
        {"a template a declaration still names", "DELETE FROM sda_templates WHERE id = '" + system + "'", "NOT NULL", ""},
        {"a template no declaration names", "DELETE FROM sda_templates WHERE id = '" + firm + "'", "", gone_with_firm},
    };
    expect_table_rules(cases);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_templates WHERE id = '" + system + "' AND deleted_at IS NULL"), 1);
    EXPECT_EQ(text("SELECT template_id FROM sda_generated_declarations WHERE id = 'g1'"), system);
}

TEST_F(SdaLibrary, ListingLeavesOutTheOnceOffSlotAndMarksFavourites) {
    json list = ok("sda_list_templates");
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0]["template_key"], "identity_passport");
    // A seeded built-in holds a body, so it reads as the firm's text.
    for (const json& t : list) {
        EXPECT_EQ(t["customisation_status"], "firm_text") << t["template_key"];
        EXPECT_EQ(t["is_customised"], true) << t["template_key"];
    }
    EXPECT_EQ(list[0].size(), 24u);
    const std::string blank = template_id("custom_blank");
    json b = ok("sda_get_template", {{"templateId", blank}});
    EXPECT_EQ(b["customisation_status"], "default");
    EXPECT_EQ(b["is_customised"], false);
    EXPECT_EQ(b["category"], "custom_blank");

    const std::string pra = template_id("pra_land_registry");
    EXPECT_TRUE(ok("sda_toggle_favourite", {{"profileId", "p1"}, {"templateId", pra}}).get<bool>());
    json mine = ok("sda_list_templates", {{"profileId", "p1"}});
    EXPECT_EQ(mine[1]["is_favourite"], true);
    EXPECT_EQ(mine[0]["is_favourite"], false);
    EXPECT_EQ(ok("sda_list_templates", {{"profileId", nullptr}})[1]["is_favourite"], false);
    EXPECT_EQ(ok("sda_list_templates"), ok("sda_list_templates", {{"profileId", nullptr}}));  // left out is none
    EXPECT_FALSE(ok("sda_toggle_favourite", {{"profileId", "p1"}, {"templateId", pra}}).get<bool>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_template_favourites"), 0);

    EXPECT_EQ(fail("sda_update_template_body", {{"templateId", blank}, {"body", "x"}}),
              "Validation error: Cannot edit the once-off letter slot");
    EXPECT_EQ(fail("sda_replace_template_docx", {{"templateId", blank}, {"fileName", "a.docx"}, {"contentBase64", b64(docx_of({"x"}))}}),
              "Validation error: Cannot replace the once-off letter slot");
    EXPECT_EQ(fail("sda_restore_template_default", {{"templateId", blank}}),
              "Validation error: No built-in default for template key custom_blank");
    EXPECT_EQ(fail("sda_delete_template", {{"templateId", pra}}), "Validation error: Cannot delete system templates");
}

// A firm's stand-alone Word upload stays out of the list by the key test of
// SQL's LIKE 'uploaded_%': the underscore is any one character and letters
// match in either case, so the bare key "uploaded" is listed; one owned by a
// parent template is listed. Rows of one sort order follow their titles in
// byte order (capitals first); set-aside and deleted rows are left out. Every
// row still reads by its id.
TEST_F(SdaLibrary, TheListLeavesOutStandAloneUploadsByTheirKeyAndSortsByTitle) {
    const std::string parent = template_id("general_stat_dec");
    struct Row {
        const char* key;
        std::optional<std::string> parent;
        int active;
        bool deleted;
    };
    const Row rows[] = {
        {"uploaded_1a2b3c4d", std::nullopt, 1, false}, {"UPLOADED_x", std::nullopt, 1, false},
        {"Uploadedx", std::string(""), 1, false},      {"uploaded_kept", parent, 1, false},
        {"uploaded", std::nullopt, 1, false},          {"my_uploaded_dec", std::nullopt, 1, false},
        {"Zed firm dec", std::nullopt, 1, false},      {"firm_set_aside", std::nullopt, 0, false},
        {"firm_deleted", std::nullopt, 1, true},
    };
    for (const Row& r : rows)
        exec("INSERT INTO sda_templates (id, template_key, title, parent_template_id, is_active, sort_order, "
             "created_at, updated_at, deleted_at) VALUES (?1, ?1, ?1, ?2, ?3, 50, 't', 't', ?4)",
             std::string(r.key), r.parent, r.active,
             r.deleted ? std::optional<std::string>("2026-01-01T00:00:00+00:00") : std::nullopt);
    std::string after_builtins;
    for (const json& t : ok("sda_list_templates"))
        if (t["sort_order"] == 50) after_builtins += t["template_key"].get<std::string>() + "; ";
    EXPECT_EQ(after_builtins, "Zed firm dec; my_uploaded_dec; uploaded; uploaded_kept; ");
    for (const Row& r : rows) {
        if (r.deleted) continue;
        EXPECT_EQ(ok("sda_get_template", {{"templateId", r.key}})["template_key"], r.key);
    }
}

TEST_F(SdaLibrary, BodyEditsSnapshotOnceAndRestoreBringsTheBuiltInBack) {
    const std::string id = template_id("identity_passport");
    const json as_seeded = ok("sda_get_template", {{"templateId", id}});
    json first = ok("sda_update_template_body", {{"templateId", id}, {"body", "I, {{Client Name}}, of [Property]"}});
    EXPECT_EQ(first["version_number"], 2);
    EXPECT_EQ(first["customisation_status"], "firm_text");
    EXPECT_EQ(first["placeholder_map"]["{{Client Name}}"]["field_key"], "declarant_name");
    EXPECT_EQ(first["placeholder_map"]["[Property]"]["field_key"], "property_address");
    EXPECT_EQ(ok("sda_update_template_body", {{"templateId", id}, {"body", "Again"}})["version_number"], 3);
    json versions = ok("sda_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>())["body_template"].get<std::string>().substr(0, 21),
              "STATUTORY DECLARATION");
    // A snapshot holds the template as a read by its id gave it then.
    EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>())["customisation_status"], "firm_text");
    EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>()), as_seeded);
    EXPECT_EQ(json::parse(ok("sda_save_template_version", {{"templateId", id}, {"label", ""}})["snapshot_json"]
                              .get<std::string>())["customisation_status"],
              "firm_text");
    json restored = ok("sda_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["version_number"], 4);
    EXPECT_EQ(restored["id"], id);
    EXPECT_EQ(restored["sort_order"], 0);
    EXPECT_EQ(restored["placeholder_map"], json::object());
    EXPECT_EQ(restored["customisation_status"], "firm_text");
    EXPECT_EQ(restored["is_customised"], true);
    EXPECT_EQ(restored["body_template"].get<std::string>().substr(0, 21), "STATUTORY DECLARATION");
    json v = ok("sda_save_template_version", {{"templateId", id}, {"label", "mine"}});
    EXPECT_EQ(v["version_number"], 4);
    // Saving a version leaves the template itself as it was.
    EXPECT_EQ(ok("sda_get_template", {{"templateId", id}}), restored);
    EXPECT_EQ(ok("sda_list_template_versions", {{"templateId", "nothing"}}), json::array());

    EXPECT_EQ(ok("sda_detect_placeholders", {{"templateId", template_id("court_affidavit_family")}}).size(), 8u);
    json mapped = ok("sda_save_placeholder_map",
                     {{"templateId", id}, {"map", {{"{x}", {{"field_key", "place"}, {"fallback", "-"}, {"format", "plain"}}}}}});
    EXPECT_EQ(mapped["placeholder_map"]["{x}"]["fallback"], "-");
    EXPECT_EQ(mapped["version_number"], 4);
    EXPECT_NE(fail("sda_save_placeholder_map", {{"templateId", id}, {"map", json::array()}}).find("`map`"),
              std::string::npos);
}

TEST_F(SdaLibrary, FirmWordFilesAreStoredUnderTheTemplatesId) {
    json up = ok("sda_upload_docx_template",
                 {{"fileName", "../../firm.docx"}, {"contentBase64", b64(docx_of({"Firm declaration"}))}, {"title", "Firm dec"}, {"category", "Bank_Mortgage"}});
    const json& t = up["template"];
    const std::string id = t["id"];
    EXPECT_EQ(t["template_key"], "uploaded_" + id.substr(0, 8));
    EXPECT_EQ(t["sort_order"], 999);
    EXPECT_EQ(t["category"], "general_stat_dec");
    EXPECT_EQ(t["customisation_status"], "firm_docx");
    EXPECT_EQ(up["detected"], json::array());
    EXPECT_TRUE(std::filesystem::exists(folder() / (id + ".docx")));
    EXPECT_EQ(ok("sda_list_templates").size(), 9u);  // not listed: no template owns it
    EXPECT_EQ(fail("sda_update_template_body", {{"templateId", id}, {"body", "x"}}),
              "Validation error: This letter type uses a firm DOCX template. Restore default or replace the DOCX file.");
    EXPECT_EQ(fail("sda_restore_template_default", {{"templateId", id}}),
              "Validation error: Only built-in letter types can be restored");
    EXPECT_EQ(fail("sda_upload_docx_template", {{"fileName", "a"}, {"contentBase64", "aGV!bG8="}, {"title", ""}, {"category", ""}})
                  .rfind("Validation error: Invalid base64: ", 0),
              0u);

    const std::string builtin = template_id("bank_mortgage");
    json r = ok("sda_replace_template_docx", {{"templateId", builtin}, {"fileName", "x.docx"}, {"contentBase64", b64(docx_of({"bytes"}))}});
    EXPECT_EQ(r["template"]["version_number"], 2);
    EXPECT_EQ(r["template"]["source_type"], "uploaded_docx");
    // A file gone from disk: detection falls back to the (now empty) body.
    std::filesystem::remove(folder() / (builtin + ".docx"));
    EXPECT_EQ(ok("sda_detect_placeholders", {{"templateId", builtin}}), json::array());
    // A built-in holding a firm's Word file takes no text until it is restored.
    EXPECT_EQ(fail("sda_update_template_body", {{"templateId", builtin}, {"body", "x"}}),
              "Validation error: This letter type uses a firm DOCX template. Restore default or replace the DOCX file.");
    EXPECT_EQ(ok("sda_restore_template_default", {{"templateId", builtin}})["source_type"], "builtin_text");
    EXPECT_EQ(ok("sda_update_template_body", {{"templateId", builtin}, {"body", "Our wording"}})["version_number"], 4);

    EXPECT_TRUE(ok("sda_delete_template", {{"templateId", id}}).is_null());
    EXPECT_EQ(fail("sda_delete_template", {{"templateId", id}}), "Not found: Template not found");

    // A Word file uploaded as a new template starts with no map; one that
    // replaces a template's file has its own tokens mapped afresh, the map
    // saved by hand for the old wording gone.
    const std::string director = template_id("company_director");
    ok("sda_save_placeholder_map",
       {{"templateId", director}, {"map", {{"{x}", {{"field_key", "place"}, {"fallback", "-"}, {"format", "plain"}}}}}});
    const std::string tokens = b64(docx_of({"I, {{client name}}, of [Property], born {{date_of_birth}}"}));
    json fresh = ok("sda_upload_docx_template",
                    {{"fileName", "f.docx"}, {"contentBase64", tokens}, {"title", "Firm dec 2"}, {"category", "general_stat_dec"}});
    EXPECT_EQ(fresh["template"]["placeholder_map"], json::object());
    std::vector<std::string> raw;
    for (const auto& d : fresh["detected"]) raw.push_back(d["raw_token"]);
    EXPECT_EQ(raw, (std::vector<std::string>{"{{client name}}", "{{date_of_birth}}", "[Property]"}));
    json replaced = ok("sda_replace_template_docx", {{"templateId", director}, {"fileName", "d.docx"}, {"contentBase64", tokens}});
    const json plain = {{"fallback", ""}, {"format", "plain"}};
    json expected_map = {{"{{client name}}", plain}, {"[Property]", plain}};
    expected_map["{{client name}}"]["field_key"] = "declarant_name";
    expected_map["[Property]"]["field_key"] = "property_address";
    EXPECT_EQ(replaced["template"]["placeholder_map"], expected_map);
    EXPECT_EQ(replaced["detected"], fresh["detected"]);
    EXPECT_EQ(ok("sda_get_template", {{"templateId", director}})["placeholder_map"], expected_map);
}

TEST_F(SdaLibrary, UpsertCreatesOrRewritesInPlace) {
    json t = ok("sda_get_template", {{"templateId", template_id("company_director")}});
    json copy = t;
    copy["id"] = "";
    copy["template_key"] = "firm_director";
    copy["is_system"] = false;
    copy["file_path"] = "/etc/passwd";
    json mine = ok("sda_upsert_template", {{"template", copy}});
    EXPECT_EQ(mine["id"].get<std::string>().size(), 36u);
    EXPECT_NULL_MEMBER(mine, "file_path");  // a path from the page is never taken
    t["title"] = "Director (firm wording)";
    t["is_system"] = false;
    json same = ok("sda_upsert_template", {{"template", t}});
    EXPECT_EQ(same["title"], "Director (firm wording)");
    EXPECT_EQ(same["is_system"], true);
    copy["id"] = "";
    copy["template_key"] = "company_director";
    copy["is_system"] = true;
    EXPECT_EQ(fail("sda_upsert_template", {{"template", copy}}),
              "Validation error: Template key \"company_director\" is already used by another built-in template");
}

TEST_F(SdaLibrary, AMatterTypeDefaultIsCheckedAndReplacedInOneStep) {
    const std::string pra = template_id("pra_land_registry");
    const std::string id = template_id("identity_passport");
    ok("sda_set_matter_type_default", {{"matterType", "probateestatesale"}, {"category", "bank_mortgage"}, {"templateId", pra}});
    json second = ok("sda_set_matter_type_default",
                     {{"matterType", "probateestatesale"}, {"category", "bank_mortgage"}, {"templateId", id}});
    EXPECT_EQ(second["category"], "bank_mortgage");
    json list = ok("sda_list_matter_type_defaults");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["template_id"], id);
    // A template that does not exist is refused and the firm's default stays.
    EXPECT_EQ(fail("sda_set_matter_type_default",
                   {{"matterType", "probateestatesale"}, {"category", "bank_mortgage"}, {"templateId", "nothing"}}),
              "Not found: Template not found: the default must name one of this tool's templates");
    // A refused insert undoes the removal of the old default as well.
    break_inserts("sda_matter_type_defaults");
    EXPECT_FALSE(fail("sda_set_matter_type_default",
                      {{"matterType", "probateestatesale"}, {"category", "bank_mortgage"}, {"templateId", pra}})
                     .empty());
    EXPECT_EQ(ok("sda_list_matter_type_defaults")[0]["template_id"], id);

    json s = ok("sda_suggest_declarations", {{"matterId", matter_id_}});
    ASSERT_EQ(s.size(), 5u);  // the default names a template a rule already suggests
    exec("DROP TRIGGER fail_sda_matter_type_defaults");
    const std::string firm = ok("sda_upsert_template",
                                {{"template", [&] {
                                      json t = ok("sda_get_template", {{"templateId", id}});
                                      t["id"] = "";
                                      t["template_key"] = "firm_probate";
                                      t["is_system"] = false;
                                      return t;
                                  }()}})["id"];
    ok("sda_set_matter_type_default", {{"matterType", "probateestatesale"}, {"category", "probate_executor"}, {"templateId", firm}});
    s = ok("sda_suggest_declarations", {{"matterId", matter_id_}});
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[2]["template_key"], "firm_probate");
    EXPECT_EQ(s[2]["priority"], 92);
    EXPECT_EQ(s[2]["reason"], "Default for probateestatesale / probate_executor");
    EXPECT_EQ(ok("sda_suggest_declarations", {{"matterId", "no-such-matter"}}), json::array());
}

// The suggestions offer only what the library lists: a built-in set aside is
// left out with nothing in its place, and a default naming the custom blank
// or an upload no template owns adds nothing. A table that does not read
// never turns the suggestions into an error: without the defaults the rules
// stand, without the templates there is nothing to offer.
TEST_F(SdaLibrary, SuggestionsOfferOnlyListedTemplatesAndNeverFail) {
    auto suggested = [&] {
        std::string out;
        for (const json& s : ok("sda_suggest_declarations", {{"matterId", matter_id_}}))
            out += (out.empty() ? "" : ", ") + s["template_key"].get<std::string>() + " " +
                   std::to_string(s["priority"].get<int>());
        return out;
    };
    exec("UPDATE sda_templates SET is_active = 0 WHERE template_key = 'pra_land_registry'");
    exec("CREATE TABLE upload_copy AS SELECT * FROM sda_templates WHERE template_key = 'general_stat_dec'");
    exec("UPDATE upload_copy SET id = 'upload-1', template_key = 'uploaded_ab12cd34', is_system = 0, "
         "parent_template_id = NULL");
    exec("INSERT INTO sda_templates SELECT * FROM upload_copy");
    exec("DROP TABLE upload_copy");
    ok("sda_set_matter_type_default", {{"matterType", "probateestatesale"},
                                       {"category", "custom_blank"},
                                       {"templateId", template_id("custom_blank")}});
    ok("sda_set_matter_type_default",
       {{"matterType", "probateestatesale"}, {"category", "general_stat_dec"}, {"templateId", "upload-1"}});
    ASSERT_EQ(ok("sda_list_matter_type_defaults").size(), 2u);
    const std::string rules = "probate_executor 95, bank_mortgage 90, identity_passport 70, general_stat_dec 50";
    EXPECT_EQ(suggested(), rules);

    exec("ALTER TABLE sda_matter_type_defaults RENAME TO defaults_away");
    EXPECT_EQ(suggested(), rules);
    exec("ALTER TABLE sda_templates RENAME TO templates_away");
    EXPECT_EQ(suggested(), "");
}

// The category a default is set for arrives as plain text: only one of the
// nine names exactly is itself, anything else the general declaration.
TEST_F(SdaLibrary, AMatterTypeDefaultsCategoryIsReadAsStoredText) {
    const std::string id = template_id("bank_mortgage");
    for (const auto& [sent, stored] : std::vector<std::pair<std::string, std::string>>{
             {"bank_mortgage", "bank_mortgage"},
             {"custom_blank", "custom_blank"},
             {"Bank_Mortgage", "general_stat_dec"},
             {" bank_mortgage", "general_stat_dec"},
             {"", "general_stat_dec"}}) {
        exec("DELETE FROM sda_matter_type_defaults");
        EXPECT_EQ(ok("sda_set_matter_type_default", {{"matterType", "remortgage"}, {"category", sent}, {"templateId", id}})["category"],
                  stored)
            << sent;
        EXPECT_EQ(text("SELECT category FROM sda_matter_type_defaults"), stored) << sent;
    }
}

// The tool's exports folder is the firm's, as typed but for surrounding
// blanks, and is made when missing; with none set (or only blanks) it is the
// one under the user's home folder.
TEST_F(SdaLibrary, TheDefaultExportsFolderIsTheFirmsElseTheOneUnderTheHomeFolder) {
    const std::filesystem::path home = std::getenv("HOME");
    const std::filesystem::path firms = outside_.path() / "Firm exports";
    struct Case {
        std::string stored;
        std::filesystem::path answered;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"   ", home / "Documents" / "Tollbrae" / "Exports"},
             {"", home / "Documents" / "Tollbrae" / "Exports"},
             {"  " + firms.string() + " ", firms},
         }) {
        SCOPED_TRACE("[" + c.stored + "]");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             c.stored);
        EXPECT_EQ(ok("sda_get_default_exports_path"), c.answered.string());
        EXPECT_TRUE(std::filesystem::is_directory(c.answered));
    }
}

TEST_F(SdaLibrary, TheCatalogueNeedsNoDatabase) {
    json cat = ok("sda_list_placeholder_catalog");
    ASSERT_EQ(cat.size(), 53u);
    EXPECT_EQ(cat[39], json({{"key", "place"}, {"label", "Place of declaration"}, {"value", ""}, {"source", "Firm city/county"}, {"group", "Execution"}}));
}

// A fault that escapes while the database is held leaves its lock poisoned:
// every one of the tool's commands, readers and writers alike, is then
// refused in plain words once its arguments have decoded (an uploaded file
// is looked at first, so a good one is sent), and writes nothing; only the
// fixed catalogue still answers.
TEST_F(SdaLibrary, APoisonedLockRefusesEveryCommandButTheCatalogue) {
    const std::string tid = template_id("general_stat_dec");
    const json made = ok("sda_generate_custom_blank", {{"input", {{"matter_id", matter_id_}, {"title", "Identity"},
                                                                  {"draft_html", "<p>I declare.</p>"},
                                                                  {"actor_profile_id", nullptr}}}});
    const std::string did = made["id"];
    const json detail = ok("sda_get_detail", {{"matterId", matter_id_}});
    const json settings = ok("sda_get_settings");
    const json tmpl = ok("sda_get_template", {{"templateId", tid}});
    const json execution = ok("sda_get_execution", {{"declarationId", did}});
    ASSERT_TRUE(execution.is_object());
    const json generate = {{"matter_id", matter_id_}, {"template_id", tid}, {"draft_html", nullptr},
                           {"actor_profile_id", nullptr}};
    const json blank = {{"matter_id", matter_id_}, {"title", "Note"}, {"draft_html", "<p>x</p>"},
                        {"actor_profile_id", nullptr}};
    const std::string docx = b64(docx_of({"Firm declaration"}));
    const std::string kept =
        "SELECT (SELECT group_concat(id || updated_at || ifnull(deleted_at, '') || usage_count) FROM sda_templates) || "
        "(SELECT group_concat(updated_at) FROM sda_settings) || (SELECT group_concat(updated_at) FROM sda_matter_meta) || "
        "(SELECT COUNT(*) FROM sda_generated_declarations) || '/' || (SELECT COUNT(*) FROM sda_audit_log) || '/' || "
        "(SELECT COUNT(*) FROM sda_template_versions) || '/' || (SELECT COUNT(*) FROM sda_template_favourites) || '/' || "
        "(SELECT COUNT(*) FROM sda_matter_type_defaults) || '/' || (SELECT group_concat(updated_at) FROM sda_execution_records)";
    const std::string before = text(kept);

    poison_writer();

    const std::pair<const char*, json> refused[] = {
        {"sda_get_detail", {{"matterId", matter_id_}}},
        {"sda_save_detail", {{"detail", detail}}},
        {"sda_get_settings", json::object()},
        {"sda_save_settings", {{"settings", settings}}},
        {"sda_get_default_exports_path", json::object()},
        {"sda_list_templates", {{"profileId", nullptr}}},
        {"sda_get_template", {{"templateId", tid}}},
        {"sda_upsert_template", {{"template", tmpl}}},
        {"sda_delete_template", {{"templateId", tid}}},
        {"sda_replace_template_docx", {{"templateId", tid}, {"fileName", "a.docx"}, {"contentBase64", docx}}},
        {"sda_update_template_body", {{"templateId", tid}, {"body", "I declare."}}},
        {"sda_restore_template_default", {{"templateId", tid}}},
        {"sda_upload_docx_template",
         {{"fileName", "a.docx"}, {"contentBase64", docx}, {"title", "Ours"}, {"category", "general_stat_dec"}}},
        {"sda_detect_placeholders", {{"templateId", tid}}},
        {"sda_save_placeholder_map", {{"templateId", tid}, {"map", json::object()}}},
        {"sda_list_template_versions", {{"templateId", tid}}},
        {"sda_save_template_version", {{"templateId", tid}, {"label", "first"}}},
        {"sda_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", tid}}},
        {"sda_list_matter_type_defaults", json::object()},
        {"sda_set_matter_type_default", {{"matterType", "remortgage"}, {"category", "general_stat_dec"}, {"templateId", tid}}},
        {"sda_get_matter_fields", {{"matterId", matter_id_}}},
        {"sda_list_available_fields", {{"matterId", matter_id_}}},
        {"sda_preview_declaration", {{"matterId", matter_id_}, {"templateId", tid}}},
        {"sda_preview_custom_blank", {{"matterId", matter_id_}, {"draftHtml", "<p>x</p>"}}},
        {"sda_generate_declaration", {{"input", generate}}},
        {"sda_generate_custom_blank", {{"input", blank}}},
        {"sda_batch_generate", {{"input", {{"matter_id", matter_id_}, {"template_ids", json::array({tid})}}}}},
        {"sda_suggest_declarations", {{"matterId", matter_id_}}},
        {"sda_list_generated", {{"matterId", matter_id_}}},
        {"sda_search_archive", {{"filter", json::object()}, {"viewerIsMaster", true}}},
        {"sda_get_generated_declaration", {{"letterId", did}}},
        {"sda_get_preview_html", {{"matterId", matter_id_}, {"templateId", tid}}},
        {"sda_export_declaration_file", {{"letterId", did}, {"format", "docx"}}},
        {"sda_export_bundle", {{"matterId", matter_id_}}},
        {"sda_list_audit_log", {{"matterId", matter_id_}}},
        {"sda_load_sample_data", {{"matterId", matter_id_}}},
        {"sda_get_execution", {{"declarationId", did}}},
        {"sda_save_execution", {{"record", execution}}},
    };
    for (const auto& [name, args] : refused) EXPECT_EQ(fail(name, args), "Database lock poisoned") << name;
    EXPECT_EQ(ok("sda_list_placeholder_catalog").size(), 53u);

    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(text(kept), before) << "nothing was written once poisoned";
}

}  // namespace
}  // namespace tbtest
