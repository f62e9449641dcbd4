// The separation tool's first start and its settings row, through the
// dispatcher on a real database file.
#include <gtest/gtest.h>

#include <optional>

#include "modules/family_law_separation/db/seeds.hpp"
#include "records/settings/exports_folder.hpp"
#include "support/command_fixture.hpp"
#include "support/draft_settings.hpp"
#include "support/null_member.hpp"
#include "support/record_values.hpp"

namespace tbtest {
namespace {

class FlsSettings : public CommandFixture {};

TEST_F(FlsSettings, AFreshDatabaseHasTheRowAndTheNineTextsWithTheSlotSetAside) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_settings"), 1);
    EXPECT_EQ(count("SELECT auto_attach_to_new_matters FROM fls_settings WHERE id = 'default'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE is_system = 1 AND deleted_at IS NULL"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE is_system = 1 AND deleted_at IS NULL AND is_active = 1 "
                    "AND sort_order BETWEEN 0 AND 8 AND body_template <> '' AND category = template_key"),
              9);
    // Each text comes with the placeholders found in it, as an upload's would.
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE sort_order BETWEEN 0 AND 8 AND "
                    "detected_placeholders_json LIKE '[{\"raw_token\":%'"),
              9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE template_key = 'custom_blank' AND sort_order = 9999 "
                    "AND is_active = 0 AND category = 'custom_blank' AND doc_kind = 'letter'"),
              1);
    // The will drafter's own slot is untouched by the separation tool's seeding.
    EXPECT_EQ(count("SELECT is_active FROM wd_templates WHERE template_key = 'custom_blank'"), 1);
}

// A start seeds the built-in texts again only while no live system template
// is left (the once-off slot among them), so a firm that keeps one is not
// handed the rest back; what comes back comes as new rows.
TEST_F(FlsSettings, AStartSeedsTheBuiltInsAgainOnlyWhenNoSystemTemplateIsLive) {
    auto start_again = [&] {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto seeded = tb::family_law::seed_family_law(db.value().conn());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message();
    };
    const std::string live_builtins =
        "SELECT COUNT(*) FROM fls_templates WHERE is_system = 1 AND deleted_at IS NULL AND template_key <> 'custom_blank'";
    const std::string live_slots =
        "SELECT COUNT(*) FROM fls_templates WHERE template_key = 'custom_blank' AND deleted_at IS NULL AND is_active = 0 "
        "AND sort_order = 9999";
    struct Case {
        const char* what;
        const char* kept_live;  // "*" every template; else the one left live, or none
        std::int64_t builtins, new_rows;
    };
    const Case cases[] = {
        {"nothing deleted", "*", 9, 0},
        {"one built-in kept", "asset_summary", 1, 1},
        {"only the once-off slot kept", "custom_blank", 0, 0},
        {"every system template deleted", nullptr, 9, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.kept_live) exec("UPDATE fls_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE deleted_at IS NULL");
        else if (std::string(c.kept_live) != "*")
            exec("UPDATE fls_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE deleted_at IS NULL AND template_key <> ?1",
                 std::string(c.kept_live));
        const std::int64_t rows = count("SELECT COUNT(*) FROM fls_templates");
        ASSERT_NO_FATAL_FAILURE(start_again());
        EXPECT_EQ(count(live_builtins), c.builtins);
        EXPECT_EQ(count(live_slots), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates"), rows + c.new_rows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM fls_settings"), 1);
        // The next case starts from the rows live now.
        exec("DELETE FROM fls_templates WHERE deleted_at IS NOT NULL");
    }
    // Brought back whole: each text at its place, with the placeholders found in it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE is_system = 1 AND is_active = 1 AND sort_order BETWEEN 0 AND 8 "
                    "AND detected_placeholders_json LIKE '[{\"raw_token\":%'"),
              9);
}

TEST_F(FlsSettings, SettingsAnswerTheDisclaimerAndSaveBack) {
    json s = ok("fls_get_settings");
    const std::string disclaimer = s["disclaimer_text"];
    EXPECT_EQ(disclaimer.size(), 329u);
    EXPECT_EQ(disclaimer.rfind("This tool assists with drafting separation agreements and consent orders", 0), 0u);
    EXPECT_EQ(s["default_mode"], "simple");
    EXPECT_EQ(s["restrict_archive_by_profile"], true);
    EXPECT_EQ(s["auto_attach_to_new_matters"], false);
    EXPECT_NULL_MEMBER(s, "default_exports_path");
    // A new installation's whole record, its disclaimer word for word.
    json fresh = s;
    fresh.erase("updated_at");
    EXPECT_EQ(fresh, first_start_settings(
                  "This tool assists with drafting separation agreements and consent orders under Irish family law "
                  "for educational purposes only. All documents, calculations and risk assessments must be reviewed "
                  "by a qualified solicitor. Generated content does not constitute legal advice and is not a "
                  "substitute for professional family law advice."));

    s["default_mode"] = "full_planning";
    s["auto_attach_to_new_matters"] = true;
    s["default_exports_path"] = "";
    json saved = ok("fls_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "full_planning");
    EXPECT_EQ(saved["auto_attach_to_new_matters"], true);
    EXPECT_EQ(saved["default_exports_path"], "");
    EXPECT_EQ(ok("fls_get_settings"), saved);
    // The will drafter keeps its own row.
    EXPECT_EQ(ok("wd_get_settings")["default_mode"], "simple");
}

// The two JSON fields travel as text: the record neither parses nor checks
// them, so any string is stored as sent and anything else is refused; keys
// that are not fields are ignored and never written back; the first absent
// field in declared order is the one named.
TEST_F(FlsSettings, TheSettingsRecordKeepsItsTextsAsSentAndNamesTheFirstMissingField) {
    const json s = ok("fls_get_settings");
    const std::string refused = "invalid args `settings` for command `fls_save_settings`: ";
    struct Case {
        std::vector<std::string> drop;
        json set;             // members replaced
        std::string refusal;  // empty: saved, and each replaced member answered as sent
    };
    const Case cases[] = {
        {{}, {{"default_closing_checklist_json", "not json ["}, {"default_letterhead_mode", "plain ☘"}}, ""},
        {{}, {{"permissions_json", "{\"a\":"}}, ""},
        // A blank folder is kept as typed; only the export steps treat it as unset.
        {{}, {{"default_exports_path", "   "}}, ""},
        {{}, {{"default_closing_checklist_json", json::array()}}, "invalid type: sequence, expected a string"},
        {{}, {{"permissions_json", json::object()}}, "invalid type: map, expected a string"},
        {{}, {{"auto_attach_to_new_matters", 1}}, "invalid type: integer `1`, expected a boolean"},
        {{"updated_at"}, json::object(), "missing field `updated_at`"},
        {{"permissions_json", "disclaimer_text"}, json::object(), "missing field `disclaimer_text`"},
    };
    for (const Case& c : cases) {
        json sent = s;
        for (const auto& k : c.drop) sent.erase(k);
        for (const auto& [k, v] : c.set.items()) sent[k] = v;
        SCOPED_TRACE(sent.dump());
        if (!c.refusal.empty()) {
            EXPECT_EQ(fail("fls_save_settings", {{"settings", sent}}), refused + c.refusal);
            continue;
        }
        json saved = ok("fls_save_settings", {{"settings", sent}});
        for (const auto& [k, v] : c.set.items()) EXPECT_EQ(saved[k], v) << k;
        EXPECT_EQ(ok("fls_get_settings"), saved);
    }
    // Keys that are not fields are ignored; an absent folder reads as none.
    json extra = s;
    extra["id"] = "other";
    extra["sync_version"] = 7;
    extra.erase("default_exports_path");
    json saved = ok("fls_save_settings", {{"settings", extra}});
    EXPECT_FALSE(saved.contains("id"));
    EXPECT_FALSE(saved.contains("sync_version"));
    EXPECT_NULL_MEMBER(saved, "default_exports_path");
    EXPECT_EQ(saved.size(), 9u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_settings WHERE id = 'default'"), 1);
}

// The record's values in declared order read as the object does; one short
// or one over is refused by its length, and nothing is stored.
TEST_F(FlsSettings, TheNineValuesInOrderReadAsTheObjectAndNoOtherCountDoes) {
    const json s = ok("fls_get_settings");
    // By the answer's own key order, which is the record's.
    json values = json::parse(values_in_order(nlohmann::ordered_json::parse(call("fls_get_settings").json), 9).dump());
    ASSERT_EQ(values[4], s["disclaimer_text"]);
    values[0] = "mirror";
    values[3] = "/exports/family";
    values[6] = "plain";
    const json saved = ok("fls_save_settings", {{"settings", values}});
    json expected = s;
    expected["default_mode"] = "mirror";
    expected["default_exports_path"] = "/exports/family";
    expected["default_letterhead_mode"] = "plain";
    expected["updated_at"] = saved["updated_at"];
    EXPECT_EQ(saved, expected);

    json eight = values;
    eight.erase(eight.size() - 1);
    json ten = values;
    ten.push_back(nullptr);
    const std::string refused = "invalid args `settings` for command `fls_save_settings`: ";
    EXPECT_EQ(fail("fls_save_settings", {{"settings", eight}}),
              refused + "invalid length 8, expected struct FlsSettings with 9 elements");
    EXPECT_EQ(fail("fls_save_settings", {{"settings", ten}}), refused + "invalid length 10, expected fewer elements in array");
    EXPECT_EQ(fail("fls_save_settings", {{"settings", "simple"}}),
              refused + "invalid type: string \"simple\", expected struct FlsSettings");
    EXPECT_EQ(ok("fls_get_settings"), saved);
}

// A row removed while the program runs (an outside edit) reads as a new
// installation's settings, never as the database's error; nothing is written
// until a save stores the row again.
TEST_F(FlsSettings, AMissingRowReadsAsTheDefaultsUntilASaveWritesItAgain) {
    const json fresh = ok("fls_get_settings");
    exec("DELETE FROM fls_settings");
    json d = ok("fls_get_settings");
    EXPECT_NE(d["updated_at"], nullptr);
    d.erase("updated_at");
    EXPECT_EQ(d, first_start_settings(fresh["disclaimer_text"]));
    EXPECT_EQ(ok("fls_search_archive", {{"filter", json::object()}, {"viewerProfileId", "profile-master"},
                                        {"viewerIsMaster", true}}),
              json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_settings"), 0);

    d["updated_at"] = "2001-01-01T00:00:00Z";
    d["default_letterhead_mode"] = "plain";
    const json saved = ok("fls_save_settings", {{"settings", d}});
    EXPECT_EQ(saved["default_letterhead_mode"], "plain");
    // The save is stamped with its own time, not the one the record carried.
    EXPECT_NE(saved["updated_at"], "2001-01-01T00:00:00Z");
    EXPECT_EQ(ok("fls_get_settings")["default_letterhead_mode"], "plain");
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_settings WHERE id = 'default'"), 1);
}

// The folder offered for exports is the firm's, else the documents folder:
// the tool's own folder is never offered, even with the firm's left blank.
TEST_F(FlsSettings, TheDefaultExportFolderIsTheApplicationsNotTheTools) {
    const std::string firms = (outside_.path() / "Firm exports").string();
    const std::string own = (outside_.path() / "Separation exports").string();
    const std::string fallback = tb::exports::documents_folder().value();
    struct Case {
        std::string firm;
        std::optional<std::string> tool;
        std::string offered;
    };
    for (const Case& c : {Case{firms, own, firms}, Case{"", own, fallback}, Case{"   ", own, fallback},
                          Case{"", std::nullopt, fallback}}) {
        SCOPED_TRACE("firm '" + c.firm + "', tool '" + c.tool.value_or("none") + "'");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             c.firm);
        exec("UPDATE fls_settings SET default_exports_path = ?1 WHERE id = 'default'", c.tool);
        EXPECT_EQ(ok("fls_get_default_exports_path"), c.offered);
    }
}

TEST_F(FlsSettings, ABadSettingsRecordWritesNothing) {
    json s = ok("fls_get_settings");
    s["default_mode"] = "Mirror";
    EXPECT_NE(fail("fls_save_settings", {{"settings", s}}), "");
    EXPECT_EQ(ok("fls_get_settings")["default_mode"], "simple");
}

}  // namespace
}  // namespace tbtest
