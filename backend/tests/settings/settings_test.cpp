// The settings document through the dispatcher: seeded document, save and
// read back, the reader's refusals, token protection and the master-only
// tool switches.
#include <fstream>
#include <iterator>

#include "db/seed.hpp"
#include "json/json.hpp"
#include "records/settings/settings.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/record_change.hpp"
#include "settings_fixture.hpp"
#include "support/null_member.hpp"

namespace {

using nlohmann::json;
using tbtest::SettingsFixture;

class Settings : public SettingsFixture {
protected:
    // A change made to the stored document and what its save answers: read
    // (and then read back alike), or refused with the reader's words.
    struct SectionCase {
        std::function<void(json&)> change;
        std::string reason;  // empty: read
        std::function<void(const json&)> check = [](const json&) {};
    };

    void save_each(const json& base, const std::vector<SectionCase>& cases) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            json d = base;
            cases[i].change(d);
            auto a = call("save_settings", {{"settings", d}});
            if (cases[i].reason.empty()) {
                ASSERT_TRUE(a.ok) << "case " << i << ": " << a.error_text();
                cases[i].check(json::parse(a.json));
                cases[i].check(ok("get_settings"));
            } else {
                EXPECT_EQ(a.error_text(), "invalid args `settings` for command `save_settings`: " + cases[i].reason)
                    << "case " << i;
            }
        }
    }
};

TEST_F(Settings, FreshDocumentIsTheSeededOne) {
    auto got = ok("get_settings");
    EXPECT_EQ(got, json::parse(tb::db::default_app_settings_json()));
    EXPECT_EQ(got, tb::json::to_value(tb::settings::default_app_settings()));
    EXPECT_EQ(got["tools"]["enabled"].size(), 21u);
    EXPECT_EQ(got["data_safety"]["keep_versions"], 30);
}

TEST_F(Settings, SaveThenGetRoundTripsWithDefaultsFilledAndUnknownKeysDropped) {
    json doc = ok("get_settings");
    doc["firm"]["firm_name"] = "Ó Briain & Co";
    doc["firm"]["eircode"] = " d02 x285 ";
    doc["firm"]["fax"] = "01 555";
    doc["appearance"]["theme"] = "sepia";
    doc["appearance"]["accent_preset"] = "teal";
    doc.erase("legal");
    doc["mystery"] = 1;
    auto saved = ok("save_settings", {{"settings", doc}});
    EXPECT_EQ(saved["firm"]["firm_name"], "Ó Briain & Co");
    EXPECT_EQ(saved["firm"]["eircode"], " d02 x285 ");
    EXPECT_FALSE(saved["firm"].contains("fax"));
    EXPECT_FALSE(saved.contains("mystery"));
    // The page's own choices are its concern: any text is kept as it came.
    EXPECT_EQ(saved["appearance"]["theme"], "sepia");
    EXPECT_EQ(saved["appearance"]["accent_preset"], "teal");
    EXPECT_EQ(saved["legal"]["default_disclaimer"], tb::settings::kDefaultDisclaimer);
    EXPECT_EQ(ok("get_settings"), saved);
    ok("save_settings", {{"settings", saved}});
    EXPECT_EQ(count("SELECT sync_version FROM settings"), 3);
    EXPECT_EQ(text("SELECT data_json FROM settings").find("mystery"), std::string::npos);
    // Cloud sync is off: nothing queued.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);

    // The save that switches cloud sync on is queued, with the reduced document.
    saved["cloud_sync_enabled"] = true;
    ok("save_settings", {{"settings", saved}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'settings' AND entity_id = 'default' "
                    "AND operation = 'update' AND status = 'pending'"),
              1);
    const std::string queued = text("SELECT payload_json FROM sync_outbox");
    auto payload = json::parse(queued);
    // Compact, with the members of every object in byte order.
    EXPECT_EQ(queued, payload.dump());
    EXPECT_EQ(payload["cloud_sync_enabled"], true);
    EXPECT_EQ(payload["firm"]["firm_name"], "Ó Briain & Co");
}

TEST_F(Settings, InvalidDocumentsAreRefusedWithTheReadersText) {
    const json base = ok("get_settings");
    struct Case {
        std::function<void(json&)> change;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {[](json& d) { d.erase("cloud_sync_enabled"); }, "missing field `cloud_sync_enabled`"},
        {[](json& d) { d.erase("appearance"); d.erase("cloud_sync_enabled"); }, "missing field `appearance`"},
        {[](json& d) { d["cloud_sync_enabled"] = "true"; }, "invalid type: string \"true\", expected a boolean"},
        {[](json& d) { d["case_hub"] = nullptr; }, "invalid type: null, expected struct CaseHubSettings"},
        {[](json& d) { d["tools"]["enabled"]["will-drafter"] = "yes"; },
         "invalid type: string \"yes\", expected a boolean"},
        {[](json& d) { d["firm"].erase("website"); }, "missing field `website`"},
        {[](json& d) { d["firm"].erase("website"); d["firm"].erase("city"); }, "missing field `city`"},
        {[](json& d) { d["appearance"]["compact_mode"] = "true"; }, "invalid type: string \"true\", expected a boolean"},
        {[](json& d) { d["appearance"]["compact_mode"] = 1; }, "invalid type: integer `1`, expected a boolean"},
        {[](json& d) { d["appearance"].erase("theme"); d["appearance"].erase("compact_mode"); }, "missing field `theme`"},
        {[](json& d) { d["appearance"]["accent_preset"] = nullptr; }, "invalid type: null, expected a string"},
        {[](json& d) { d["firm"] = nullptr; }, "invalid type: null, expected struct FirmSettings"},
        {[](json& d) { d["appearance"] = "dark"; }, "invalid type: string \"dark\", expected struct AppearanceSettings"},
        {[](json& d) { d["data_safety"]["keep_versions"] = -1; }, "invalid value: integer `-1`, expected u32"},
        {[](json& d) { d["sync"]["graph_tokens"] = json::object(); }, "missing field `access_token`"},
        {[](json& d) { d = json::array({d["firm"], d["appearance"]}); },
         "invalid length 2, expected struct AppSettings with 10 elements"},
    };
    for (const auto& c : cases) {
        json d = base;
        c.change(d);
        EXPECT_EQ(fail("save_settings", {{"settings", d}}),
                  "invalid args `settings` for command `save_settings`: " + c.reason);
    }
    EXPECT_EQ(count("SELECT sync_version FROM settings"), 1);

    // The array form with only the three required members is accepted.
    auto short_form = ok("save_settings", {{"settings", json::array({base["firm"], base["appearance"], false})}});
    EXPECT_EQ(short_form, base);

    // The firm's and the appearance's own array forms: the firm takes its
    // eleven values, the appearance two or three (the accent then "default").
    for (const auto& [firm, appearance, reason] : std::vector<std::tuple<json, json, std::string>>{
             {json::array({"", "", "", "", "", "", "", "", "", ""}), base["appearance"],
              "invalid length 10, expected struct FirmSettings with 11 elements"},
             {base["firm"], json::array({"dark"}), "invalid length 1, expected struct AppearanceSettings with 3 elements"},
             {base["firm"], json::array({"dark", true, "slate", "x"}), "invalid length 4, expected fewer elements in array"},
         }) {
        json d = base;
        d["firm"] = firm;
        d["appearance"] = appearance;
        EXPECT_EQ(fail("save_settings", {{"settings", d}}),
                  "invalid args `settings` for command `save_settings`: " + reason);
    }
    // Eleven strings are the firm's members in their order.
    json eleven = base;
    eleven["firm"] = json::array({"Byrne & Co", "1 Main St", "Unit 2", "Galway", "Co. Galway", "h91 x2y3", "091 555",
                                  "info@byrne.ie", "byrne.ie", "Ann Byrne", "PC-1234"});
    EXPECT_EQ(ok("save_settings", {{"settings", eleven}})["firm"],
              json({{"firm_name", "Byrne & Co"}, {"address_line1", "1 Main St"}, {"address_line2", "Unit 2"},
                    {"city", "Galway"}, {"county", "Co. Galway"}, {"eircode", "h91 x2y3"}, {"phone", "091 555"},
                    {"email", "info@byrne.ie"}, {"website", "byrne.ie"}, {"solicitor_name", "Ann Byrne"},
                    {"practising_certificate", "PC-1234"}}));
    json pair = base;
    pair["appearance"] = json::array({"dark", true});
    EXPECT_EQ(ok("save_settings", {{"settings", pair}})["appearance"],
              json({{"theme", "dark"}, {"compact_mode", true}, {"accent_preset", "default"}}));

    // A stored appearance without its accent reads as "default", and the next
    // save writes the member.
    exec("UPDATE settings SET data_json = json_remove(data_json, '$.appearance.accent_preset')");
    json read = ok("get_settings");
    EXPECT_EQ(read["appearance"]["accent_preset"], "default");
    ok("save_settings", {{"settings", read}});
    EXPECT_NE(text("SELECT data_json FROM settings").find("\"compact_mode\":true,\"accent_preset\":\"default\"}"),
              std::string::npos);

    // What only stored text can hold: a member written twice, and a firm
    // array of one value too many, are refused where the reading stopped;
    // the firm's eleven values and an accent of null read as from a save.
    const std::string stored = text("SELECT data_json FROM settings");
    const std::string twelve = R"('$.firm', json('["a","b","c","d","e","f","g","h","i","j","k","l"]'))";
    for (const auto& [edit, reason] : std::vector<std::pair<std::string, std::string>>{
             {R"(replace(data_json, '"website":', '"website":"x","website":'))", "duplicate field `website`"},
             {R"(replace(data_json, '"theme":', '"theme":"dark","theme":'))", "duplicate field `theme`"},
             {"json_set(data_json, " + twelve + ")", "trailing characters"},
             {R"(json_set(data_json, '$.appearance.accent_preset', json('null')))",
              "invalid type: null, expected a string"},
         }) {
        exec("UPDATE settings SET data_json = ?1", stored);
        exec("UPDATE settings SET data_json = " + edit);
        const std::string said = fail("get_settings");
        EXPECT_EQ(said.rfind("A saved record could not be read: " + reason + " at line 1 column ", 0), 0u) << said;
    }
    exec("UPDATE settings SET data_json = ?1", stored);
    exec(R"(UPDATE settings SET data_json = json_set(data_json, '$.firm', json('["Byrne & Co","","","Galway","","",)"
         R"("","","","Ann Byrne",""]')))");
    json arrayed = ok("get_settings");
    EXPECT_EQ(arrayed["firm"]["city"], "Galway");
    EXPECT_EQ(arrayed["firm"]["solicitor_name"], "Ann Byrne");
    ok("save_settings", {{"settings", arrayed}});
    EXPECT_NE(text("SELECT data_json FROM settings").find(R"("firm":{"firm_name":"Byrne & Co","address_line1":"")"),
              std::string::npos);

    // Stored text is read strictly and never replaced by defaults.
    exec("UPDATE settings SET data_json = '{}'");
    EXPECT_EQ(fail("get_settings"), "A saved record could not be read: missing field `firm` at line 1 column 2");
    EXPECT_EQ(fail("save_settings", {{"settings", base}}), "A saved record could not be read: missing field `firm` at line 1 column 2");
    EXPECT_EQ(text("SELECT data_json FROM settings"), "{}");
    exec("DELETE FROM settings");
    EXPECT_EQ(fail("get_settings"), "Not found: Settings not found");
    EXPECT_EQ(fail("save_settings", {{"settings", base}}), "Not found: Settings not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM settings"), 0);
}

// The document's own four sections and its top level, read by their rules:
// an absent section or member takes its default, an empty tool map stays
// empty (the tools then follow their defaults), a folder of spaces is kept
// as typed, and a null or mistyped value, or too many members, is refused.
TEST_F(Settings, TheDocumentsOwnSectionsReadByTheirRules) {
    as_master();  // the tool switches are the master's to change
    const json base = ok("get_settings");
    const json defaults = tb::json::to_value(tb::settings::default_app_settings());
    const std::vector<SectionCase> cases = {
        {[](json& d) { d = {{"firm", d["firm"]}, {"appearance", d["appearance"]}, {"cloud_sync_enabled", false}}; },
         "", [&](const json& s) { EXPECT_EQ(s, defaults); }},
        {[](json& d) { d = json::array({d["firm"], d["appearance"], true}); }, "",
         [&](const json& s) {
             json on = defaults;
             on["cloud_sync_enabled"] = true;
             EXPECT_EQ(s, on);
         }},
        {[](json& d) { d["case_hub"] = json::object(); }, "",
         [](const json& s) { EXPECT_EQ(s["case_hub"], json({{"auto_archive_exports", true}})); }},
        {[](json& d) { d["case_hub"] = json::array(); }, "",
         [](const json& s) { EXPECT_EQ(s["case_hub"], json({{"auto_archive_exports", true}})); }},
        {[](json& d) { d["case_hub"] = json::array({false}); }, "",
         [](const json& s) { EXPECT_EQ(s["case_hub"], json({{"auto_archive_exports", false}})); }},
        {[](json& d) { d["tools"] = json::object(); }, "",
         [&](const json& s) { EXPECT_EQ(s["tools"], defaults["tools"]); EXPECT_EQ(s["tools"]["enabled"].size(), 21u); }},
        {[](json& d) { d["tools"] = {{"enabled", json::object()}}; }, "",
         [](const json& s) { EXPECT_EQ(s["tools"], json({{"enabled", json::object()}})); }},
        {[](json& d) { d["tools"]["enabled"] = {{"no-such-tool", false}}; }, "",
         [](const json& s) { EXPECT_EQ(s["tools"]["enabled"], json({{"no-such-tool", false}})); }},
        {[](json& d) { d["legal"] = json::object(); }, "",
         [](const json& s) { EXPECT_EQ(s["legal"]["default_disclaimer"], tb::settings::kDefaultDisclaimer); }},
        {[](json& d) { d["legal"]["default_disclaimer"] = ""; }, "",
         [](const json& s) { EXPECT_EQ(s["legal"]["default_disclaimer"], ""); }},
        {[](json& d) { d["export"] = json::object(); }, "",
         [](const json& s) { EXPECT_NULL_MEMBER(s["export"], "folder_path"); }},
        {[](json& d) { d["export"]["folder_path"] = "   "; }, "",
         [](const json& s) { EXPECT_EQ(s["export"]["folder_path"], "   "); }},
        {[](json& d) { d = 5; }, "invalid type: integer `5`, expected struct AppSettings"},
        {[](json& d) { d["legal"]["default_disclaimer"] = nullptr; }, "invalid type: null, expected a string"},
        {[](json& d) { d["case_hub"]["auto_archive_exports"] = nullptr; }, "invalid type: null, expected a boolean"},
        {[](json& d) { d["export"]["folder_path"] = 3; }, "invalid type: integer `3`, expected a string"},
        {[](json& d) { d["tools"] = nullptr; }, "invalid type: null, expected struct ToolsSettings"},
        {[](json& d) { d["export"] = "C:/Exports"; },
         "invalid type: string \"C:/Exports\", expected struct ExportSettings"},
        {[](json& d) { d["legal"] = true; }, "invalid type: boolean `true`, expected struct LegalSettings"},
        {[](json& d) { d["case_hub"] = json::array({true, true}); }, "invalid length 2, expected fewer elements in array"},
        {[](json& d) {
             json a = json::array();
             for (const char* k : {"firm", "appearance", "cloud_sync_enabled", "case_hub", "tools", "export", "legal",
                                   "sync", "demo", "data_safety"})
                 a.push_back(d[k]);
             a.push_back(json::object());
             d = a;
         },
         "invalid length 11, expected fewer elements in array"},
    };
    save_each(base, cases);

    // Whether a tool is on, under the map as stored: the diary always; a
    // tool the map names by its value; any other by its default.
    for (const auto& [enabled, on, off] : std::vector<std::tuple<json, std::vector<std::string>, std::vector<std::string>>>{
             {json::object(), {"deadline-diary", "stamp-duty", "firm-compliance"}, {"will-drafter", "time-billing"}},
             {{{"deadline-diary", false}}, {"deadline-diary", "letters-notices"}, {"court-bundle"}},
             {{{"will-drafter", true}}, {"will-drafter", "matter-intake"}, {"inheritance-tax"}},
         }) {
        json d = base;
        d["tools"]["enabled"] = enabled;
        ok("save_settings", {{"settings", d}});
        auto g = state_->lock_db();
        ASSERT_TRUE(g.ok());
        auto s = tb::repo::read_settings(g->conn());
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s->tools.enabled.size(), enabled.size());
        for (const auto& id : on) EXPECT_TRUE(tb::settings::is_tool_enabled(s->tools, id)) << enabled.dump() << " " << id;
        for (const auto& id : off) EXPECT_FALSE(tb::settings::is_tool_enabled(s->tools, id)) << enabled.dump() << " " << id;
    }

    // Stored text: all ten members written, compact; a member written twice
    // or more than ten in the array form leaves the document unreadable and
    // nothing is replaced.
    ok("save_settings", {{"settings", base}});
    const std::string row = text("SELECT data_json FROM settings");
    EXPECT_EQ(row.size(), json::parse(row).dump().size());
    std::size_t at = 0;
    for (const char* k : {"firm", "appearance", "cloud_sync_enabled", "case_hub", "tools", "export", "legal", "sync",
                          "demo", "data_safety"}) {
        const auto next = row.find("\"" + std::string(k) + "\":", at);
        EXPECT_NE(next, std::string::npos) << k << " missing or out of order";
        if (next != std::string::npos) at = next;
    }
    std::string stored_array = "[";
    for (const char* k : {"firm", "appearance", "cloud_sync_enabled", "case_hub", "tools", "export", "legal", "sync",
                          "demo", "data_safety"})
        stored_array += base[k].dump() + ",";
    for (const auto& [bad, reason] : std::vector<std::pair<std::string, std::string>>{
             {row.substr(0, row.size() - 1) + ",\"legal\":{}}", "duplicate field `legal`"},
             {stored_array + "{}]", "trailing characters"},
         }) {
        exec("UPDATE settings SET data_json = ?1", bad);
        EXPECT_NE(fail("get_settings").find("A saved record could not be read: " + reason), std::string::npos)
            << fail("get_settings");
        EXPECT_NE(fail("save_settings", {{"settings", base}}).find(reason), std::string::npos);
        EXPECT_EQ(text("SELECT data_json FROM settings"), bad);
    }
    // The array form in stored text with its last members left off reads.
    exec("UPDATE settings SET data_json = ?1",
         "[" + base["firm"].dump() + "," + base["appearance"].dump() + ",false," + base["case_hub"].dump() + "]");
    EXPECT_EQ(ok("get_settings"), base);
}

// Every save raises the version and the change time and keeps the time the
// row was made; a write with no row makes it afresh, at version 1.
TEST_F(Settings, ASaveKeepsTheRowsBirthAndAWriteMakesAMissingRowAfresh) {
    const std::string born = text("SELECT created_at FROM settings");
    const json doc = ok("get_settings");
    for (int round = 2; round <= 3; ++round) {
        exec("UPDATE settings SET updated_at = '2000-01-01T00:00:00Z'");
        ok("save_settings", {{"settings", doc}});
        EXPECT_EQ(count("SELECT sync_version FROM settings"), round);
        EXPECT_EQ(text("SELECT created_at FROM settings"), born);
        EXPECT_NE(text("SELECT updated_at FROM settings"), "2000-01-01T00:00:00Z");
    }

    exec("DELETE FROM settings");
    {
        auto g = state_->lock_db();
        ASSERT_TRUE(g.ok());
        auto w = tb::repo::write_settings(g->conn(), tb::settings::default_app_settings());
        ASSERT_TRUE(w.ok()) << w.error().message();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM settings WHERE id = 'default' AND sync_version = 1 "
                    "AND created_at = updated_at AND created_at <> ''"),
              1);
    EXPECT_EQ(ok("get_settings"), doc);
}

// A save queued for sync tells the page how many changes now wait; one made
// with cloud sync off queues nothing and says nothing. The vault keeps the
// document as answered either way.
TEST_F(Settings, ASaveQueuedForSyncTellsThePageHowManyWait) {
    const auto vault_copy = [this] {
        std::ifstream in(home_ / "Documents" / "Tollbrae" / "Current" / "settings" / "default.json");
        return json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                           nullptr, false)["payload"];
    };
    std::vector<std::string> heard;
    const int listener = state_->events().subscribe([&heard](const std::string& e, const std::string& p) {
        if (e == "sync-outbox-changed") heard.push_back(p);
    });
    json doc = ok("get_settings");
    doc["cloud_sync_enabled"] = true;
    const json answered = ok("save_settings", {{"settings", doc}});
    // The row queued is the settings document as answered, its tokens reduced.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'settings' AND entity_id = 'default' "
                    "AND operation = 'update' AND status = 'pending'"),
              1);
    EXPECT_EQ(json::parse(text("SELECT payload_json FROM sync_outbox")), answered);
    EXPECT_EQ(vault_copy(), answered);
    ok("save_settings", {{"settings", doc}});
    doc["cloud_sync_enabled"] = false;
    doc["firm"]["firm_name"] = "Byrne & Co";
    const json unqueued = ok("save_settings", {{"settings", doc}});
    EXPECT_EQ(vault_copy(), unqueued);
    state_->events().unsubscribe(listener);
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), 2);
}

// A save whose change cannot be recorded for the vault and the outbox is
// refused whole: the row stays as it was, so the page's next read shows
// what is stored rather than a change told as failed but kept.
TEST_F(Settings, ASaveWhoseChangeCannotBeRecordedLeavesTheRowAsItWas) {
    json doc = ok("get_settings");
    doc["cloud_sync_enabled"] = true;
    ok("save_settings", {{"settings", doc}});
    const std::string stored = text("SELECT data_json || '|' || updated_at || '|' || sync_version FROM settings");
    const auto queued = count("SELECT COUNT(*) FROM sync_outbox");
    exec("CREATE TRIGGER refuse BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, 'outbox refused'); END");
    doc["firm"]["firm_name"] = "Renamed & Co";
    EXPECT_EQ(fail("save_settings", {{"settings", doc}}), "Database error: outbox refused");
    EXPECT_EQ(text("SELECT data_json || '|' || updated_at || '|' || sync_version FROM settings"), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), queued);
    EXPECT_NE(ok("get_settings")["firm"]["firm_name"], "Renamed & Co");
    exec("DROP TRIGGER refuse");
    EXPECT_EQ(ok("save_settings", {{"settings", doc}})["firm"]["firm_name"], "Renamed & Co");
}

TEST_F(Settings, TokensAreSealedAtRestNeverAnsweredAndKeptOnSave) {
    {
        auto g = state_->lock_db();
        ASSERT_TRUE(g.ok());
        auto s = tb::repo::read_settings(g->conn());
        ASSERT_TRUE(s.ok());
        s->sync.graph_tokens = tb::settings::GraphTokens{"ACCESS-secret-1", "REFRESH-secret-2",
                                                         "2030-01-01T00:00:00+00:00", "a@firm.ie"};
        auto w = tb::repo::write_settings(g->conn(), *s);
        ASSERT_TRUE(w.ok()) << w.error().message();
        EXPECT_EQ(w->sync.graph_tokens->access_token, "ACCESS-secret-1");  // callers see plain tokens
    }
    const std::string row = text("SELECT data_json FROM settings");
    EXPECT_EQ(row.find("secret"), std::string::npos);
    EXPECT_NE(row.find("\"tbp1:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "data" / "token.key"));

    auto got = ok("get_settings");
    const json reduced = {{"access_token", ""}, {"refresh_token", nullptr},
                          {"expires_at", "2030-01-01T00:00:00+00:00"}, {"account_email", "a@firm.ie"}};
    EXPECT_EQ(got["sync"]["graph_tokens"], reduced);

    // Whatever the page sends back, the stored tokens stay.
    for (json sent : {json(nullptr), reduced, json{{"access_token", "forged"}}}) {
        got["sync"]["graph_tokens"] = sent;
        auto a = call("save_settings", {{"settings", got}});
        ASSERT_TRUE(a.ok) << a.error_text();
        EXPECT_EQ(a.json.find("secret"), std::string::npos);
        EXPECT_EQ(json::parse(a.json)["sync"]["graph_tokens"], reduced);
    }
    {
        auto g = state_->lock_db();
        auto s = tb::repo::read_settings(g->conn());
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s->sync.graph_tokens->refresh_token, "REFRESH-secret-2");
    }

    // On another account (no key) the record reads as not connected; the rest reads normally.
    auto other_home = dir_.path() / "other-home";
    std::filesystem::create_directories(other_home);
    ::setenv("HOME", other_home.c_str(), 1);
    auto elsewhere = ok("get_settings");
    EXPECT_NULL_MEMBER(elsewhere["sync"], "graph_tokens");
    EXPECT_EQ(elsewhere["firm"], got["firm"]);

    // A row written before sealing (plain tokens) still reads.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_tokens', "
         "json('{\"access_token\":\"plain-old\"}'))");
    auto g = state_->lock_db();
    auto s = tb::repo::read_settings(g->conn());
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->sync.graph_tokens->access_token, "plain-old");
}

TEST_F(Settings, OnlyTheMasterSwitchesToolsOnOrOff) {
    json doc = ok("get_settings");
    doc["tools"]["enabled"]["will-drafter"] = true;
    as_solicitor();
    EXPECT_EQ(fail("save_settings", {{"settings", doc}}),
              "Validation error: Master access is required to change which tools are switched on. Sign in as Master.");
    // Other changes by a solicitor are fine.
    json other = ok("get_settings");
    other["firm"]["phone"] = "01 234 5678";
    EXPECT_EQ(ok("save_settings", {{"settings", other}})["firm"]["phone"], "01 234 5678");
    as_master();
    doc["firm"]["phone"] = "01 234 5678";
    EXPECT_EQ(ok("save_settings", {{"settings", doc}})["tools"]["enabled"]["will-drafter"], true);
}

// The page sends the tool map filled out with the defaults. Against a stored
// map naming fewer tools that is no change of which tools are on, so a
// solicitor's save of anything else goes through; a map that does switch a
// tool is still the master's.
TEST_F(Settings, ASolicitorsSaveOverAShortToolMapGoesThroughWhileNoToolIsSwitched) {
    const json full = ok("get_settings")["tools"]["enabled"];
    auto with = [&](std::initializer_list<std::pair<const char*, bool>> changes) {
        json m = full;
        for (const auto& [id, on] : changes) m[id] = on;
        return m;
    };
    struct Case {
        json stored, sent;
        bool refused;
    };
    const std::vector<Case> cases = {
        {json::object(), full, false},
        {{{"will-drafter", true}}, with({{"will-drafter", true}}), false},
        {{{"no-such-tool", true}}, with({{"deadline-diary", false}}), false},
        {{{"will-drafter", true}}, full, true},
        {json::object(), with({{"stamp-duty", false}}), true},
    };
    as_solicitor();
    for (const auto& c : cases) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled', json(?1))", c.stored.dump());
        json doc = ok("get_settings");
        doc["tools"]["enabled"] = c.sent;
        doc["firm"]["phone"] = "01 234 5678";
        auto a = call("save_settings", {{"settings", doc}});
        if (c.refused) {
            EXPECT_EQ(a.error_text(), "Validation error: Master access is required to change which tools are switched "
                                      "on. Sign in as Master.")
                << c.stored.dump();
            EXPECT_EQ(ok("get_settings")["tools"]["enabled"], c.stored);
        } else {
            ASSERT_TRUE(a.ok) << c.stored.dump() << ": " << a.error_text();
            EXPECT_EQ(json::parse(a.json)["firm"]["phone"], "01 234 5678");
        }
        exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.phone', '')");
    }
}

// The three service sections and the token record read by their own rules:
// a missing section or field takes its default, a null or mistyped value
// makes the document unreadable, numbers are plain unsigned 32-bit integers.
TEST_F(Settings, TheServiceSectionsReadByTheirOwnRules) {
    const json base = ok("get_settings");
    const std::vector<SectionCase> cases = {
        {[](json& d) { d.erase("sync"); d.erase("demo"); d.erase("data_safety"); }, "",
         [&](const json& s) {
             EXPECT_EQ(s["sync"], base["sync"]);
             EXPECT_EQ(s["demo"], json({{"hide_demo_ui", false}}));
             EXPECT_EQ(s["data_safety"], json({{"enabled", true}, {"folder_path", nullptr}, {"keep_versions", 30},
                                               {"auto_backup_hours", 12}}));
         }},
        {[](json& d) { d["sync"] = json::object(); }, "",
         [](const json& s) {
             EXPECT_EQ(s["sync"]["auto_push_exports"], true);
             EXPECT_EQ(s["sync"]["remote_backup_enabled"], false);
             EXPECT_EQ(s["sync"]["graph_enabled"], false);
             EXPECT_NULL_MEMBER(s["sync"], "graph_tokens");
             EXPECT_NULL_MEMBER(s["sync"], "remote_backup_bucket");
         }},
        {[](json& d) { d["data_safety"] = {{"keep_versions", 0}}; }, "",
         [](const json& s) {
             EXPECT_EQ(s["data_safety"], json({{"enabled", true}, {"folder_path", nullptr}, {"keep_versions", 0},
                                               {"auto_backup_hours", 12}}));
         }},
        {[](json& d) { d["data_safety"] = json::array({false}); }, "",
         [](const json& s) { EXPECT_EQ(s["data_safety"]["enabled"], false); EXPECT_EQ(s["data_safety"]["keep_versions"], 30); }},
        {[](json& d) { d["data_safety"]["auto_backup_hours"] = 4294967295LL; }, "",
         [](const json& s) { EXPECT_EQ(s["data_safety"]["auto_backup_hours"], 4294967295LL); }},
        {[](json& d) { d["demo"] = {{"hide_demo_ui", true}, {"coach", "off"}}; }, "",
         [](const json& s) { EXPECT_EQ(s["demo"], json({{"hide_demo_ui", true}})); }},
        {[](json& d) { d["sync"] = nullptr; }, "invalid type: null, expected struct SyncSettings"},
        {[](json& d) { d["demo"] = "hidden"; }, "invalid type: string \"hidden\", expected struct DemoSettings"},
        {[](json& d) { d["data_safety"] = 1; }, "invalid type: integer `1`, expected struct DataSafetySettings"},
        {[](json& d) { d["demo"]["hide_demo_ui"] = nullptr; }, "invalid type: null, expected a boolean"},
        {[](json& d) { d["sync"]["auto_push_exports"] = nullptr; }, "invalid type: null, expected a boolean"},
        {[](json& d) { d["data_safety"]["keep_versions"] = 4294967296LL; },
         "invalid value: integer `4294967296`, expected u32"},
        {[](json& d) { d["data_safety"]["keep_versions"] = -1; }, "invalid value: integer `-1`, expected u32"},
        {[](json& d) { d["data_safety"]["keep_versions"] = 30.0; }, "invalid type: floating point `30.0`, expected u32"},
        {[](json& d) { d["data_safety"]["auto_backup_hours"] = nullptr; }, "invalid type: null, expected u32"},
        {[](json& d) { d["data_safety"] = json::array({true, nullptr, 30, 12, 1}); },
         "invalid length 5, expected fewer elements in array"},
        {[](json& d) { d["sync"]["graph_tokens"] = {{"access_token", nullptr}}; },
         "invalid type: null, expected a string"},
        {[](json& d) { d["sync"]["graph_tokens"] = 7; }, "invalid type: integer `7`, expected struct GraphTokens"},
    };
    save_each(base, cases);

    // The stored text is read as strictly: a number with an exponent, or a
    // key written twice, leaves the document unreadable and nothing is replaced.
    ok("save_settings", {{"settings", base}});
    const std::string row = text("SELECT data_json FROM settings");
    for (const auto& [from, to, reason] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"\"keep_versions\":30", "\"keep_versions\":3e1", "invalid type: floating point `30.0`, expected u32"},
             {"\"hide_demo_ui\":false", "\"hide_demo_ui\":false,\"hide_demo_ui\":true", "duplicate field `hide_demo_ui`"},
         }) {
        std::string bad = row;
        const auto at = bad.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bad.replace(at, from.size(), to);
        exec("UPDATE settings SET data_json = ?1", bad);
        EXPECT_NE(fail("get_settings").find("A saved record could not be read: " + reason), std::string::npos)
            << fail("get_settings");
        EXPECT_NE(fail("save_settings", {{"settings", base}}).find(reason), std::string::npos);
        EXPECT_EQ(text("SELECT data_json FROM settings"), bad);
    }
    exec("UPDATE settings SET data_json = ?1", row);
}

// The last Microsoft 365 sync time: a save that sends none keeps the stored
// one, a save that sends one writes it; a token record holding only an empty
// access token is no connection; a disconnect is not undone by a page that
// still holds the reduced record.
TEST_F(Settings, ASaveKeepsTheSyncTimeItWasNotGivenAndNeverReconnects) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_last_synced_at', '2026-12-01T10:00:00Z', "
         "'$.sync.graph_tokens', json('{\"access_token\":\"\"}'))");
    json got = ok("get_settings");
    EXPECT_EQ(got["sync"]["graph_tokens"], json({{"access_token", ""}, {"refresh_token", nullptr},
                                                 {"expires_at", nullptr}, {"account_email", nullptr}}));
    EXPECT_EQ(ok("graph_get_status")["connected"], false);
    got["sync"]["graph_last_synced_at"] = nullptr;
    EXPECT_EQ(ok("save_settings", {{"settings", got}})["sync"]["graph_last_synced_at"], "2026-12-01T10:00:00Z");
    got["sync"]["graph_last_synced_at"] = "2026-01-01T00:00:00Z";
    EXPECT_EQ(ok("save_settings", {{"settings", got}})["sync"]["graph_last_synced_at"], "2026-01-01T00:00:00Z");
    EXPECT_EQ(ok("get_settings")["sync"]["graph_last_synced_at"], "2026-01-01T00:00:00Z");

    {
        auto g = state_->lock_db();
        ASSERT_TRUE(g.ok());
        auto s = tb::repo::read_settings(g->conn());
        ASSERT_TRUE(s.ok());
        s->sync.graph_enabled = true;
        s->sync.graph_tokens = tb::settings::GraphTokens{"A-1", "R-1", "2030-01-01T00:00:00Z", "a@firm.ie"};
        ASSERT_TRUE(tb::repo::write_settings(g->conn(), *s).ok());
    }
    const json held = ok("get_settings");
    EXPECT_EQ(held["sync"]["graph_tokens"]["account_email"], "a@firm.ie");
    ok("graph_disconnect");
    const json after = ok("save_settings", {{"settings", held}});
    EXPECT_NULL_MEMBER(after["sync"], "graph_tokens");
    EXPECT_EQ(ok("graph_get_status")["connected"], false);
}

// A stored token record that does not read costs only the connection: the
// settings still read, save and answer the status, as not connected, and
// nothing of the damaged record is answered. A token of white space only is
// no connection either, though its record (and account) stays.
TEST_F(Settings, AnUnreadableOrBlankTokenRecordCostsOnlyTheConnection) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Byrne & Co', "
         "'$.sync.graph_enabled', json('true'))");
    const std::string row = text("SELECT data_json FROM settings");
    struct Case {
        std::string what;
        std::string record;  // the stored `graph_tokens`, as JSON text
        bool kept;           // the record still read (reduced), only not connected
    };
    const std::vector<Case> cases = {
        {"no access token", R"({"refresh_token":"RT-SECRET-1","account_email":"a@firm.ie"})", false},
        {"an access token of null", R"({"access_token":null,"refresh_token":"RT-SECRET-1"})", false},
        {"an access token that is a number", R"({"access_token":7,"refresh_token":"RT-SECRET-1"})", false},
        {"an expiry that is a number", R"({"access_token":"AT-SECRET-1","expires_at":5})", false},
        {"a record that is text", R"("AT-SECRET-1")", false},
        {"a record that is a list", R"([7,"RT-SECRET-1"])", false},
        {"an access token of spaces", "{\"access_token\":\" \\t\u00a0\u3000\",\"account_email\":\"a@firm.ie\"}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE settings SET data_json = ?1", row);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_tokens', json(?1))", c.record);
        auto got = call("get_settings");
        ASSERT_TRUE(got.ok) << got.error_text();
        EXPECT_EQ(got.json.find("SECRET"), std::string::npos);
        const json s = json::parse(got.json);
        EXPECT_EQ(s["firm"]["firm_name"], "Byrne & Co");
        if (c.kept) {
            EXPECT_EQ(s["sync"]["graph_tokens"]["account_email"], "a@firm.ie");
            EXPECT_EQ(s["sync"]["graph_tokens"]["access_token"], "");
        } else {
            EXPECT_NULL_MEMBER(s["sync"], "graph_tokens");
        }
        const json status = ok("graph_get_status");
        EXPECT_EQ(status["enabled"], true);
        EXPECT_EQ(status["connected"], false);
        EXPECT_EQ(status["account_email"], c.kept ? json("a@firm.ie") : json(nullptr));
        auto saved = call("save_settings", {{"settings", s}});
        ASSERT_TRUE(saved.ok) << saved.error_text();
        EXPECT_EQ(saved.json.find("SECRET"), std::string::npos);
        EXPECT_EQ(json::parse(saved.json)["firm"]["firm_name"], "Byrne & Co");
    }

    // Text that is no JSON at all is still an unreadable document, not a lost connection.
    exec("UPDATE settings SET data_json = ?1", row);
    exec("UPDATE settings SET data_json = replace(data_json, '\"graph_tokens\":null', '\"graph_tokens\":{\"access_token\":')");
    EXPECT_EQ(fail("get_settings").rfind("A saved record could not be read: ", 0), 0u);
    exec("UPDATE settings SET data_json = ?1", row);
}


// At start, a token stored in clear by an older build is sealed, and a
// token record that does not read as one (so cannot be sealed, and may keep
// a refresh token in clear) is dropped: the file holds neither in clear, in
// its rows or its free space, and the settings read as they did before.
TEST_F(Settings, AStartLeavesNoTokenInClearInTheFile) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Byrne & Co', "
         "'$.sync.graph_enabled', json('true'))");
    const std::string row = text("SELECT data_json FROM settings");
    const std::filesystem::path file = dir_.path() / "data" / "tollbrae.db";
    struct Case {
        std::string what;
        std::string record;  // the stored `graph_tokens`, as JSON text
        bool connected;
    };
    const std::vector<Case> cases = {
        {"no access token", R"({"refresh_token":"PLAIN-REFRESH-1","account_email":"a@firm.ie"})", false},
        {"an expiry that is a number", R"({"access_token":"PLAIN-ACCESS-1","refresh_token":"PLAIN-REFRESH-1","expires_at":5})", false},
        {"a sound record written in clear", R"({"access_token":"PLAIN-ACCESS-1","refresh_token":"PLAIN-REFRESH-1"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE settings SET data_json = ?1", row);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_tokens', json(?1))", c.record);
        state_.reset();
        ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path() / "data"));
        // The file as the start left it, before any command could write.
        for (const char* part : {"", "-wal"}) {
            std::ifstream in(file.string() + part, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find("PLAIN-"), std::string::npos) << part;
        }
        const std::string stored = text("SELECT data_json FROM settings");
        EXPECT_EQ(stored.find("PLAIN-"), std::string::npos) << stored;
        EXPECT_EQ(json::parse(stored)["firm"]["firm_name"], "Byrne & Co");
        EXPECT_EQ(ok("get_settings")["sync"]["graph_tokens"].is_null(), !c.connected);
        EXPECT_EQ(ok("graph_get_status")["connected"], c.connected);
    }
}

// A `cloud_sync_enabled` stored as a whole number (by an older build or a
// hand edit) reads as the outbox reads it, nought off and any other on, so
// the settings, the sync state and a sync run agree with what is queued; a
// read writes nothing, and the next save stores the switch as a boolean.
TEST_F(Settings, ASwitchStoredAsAWholeNumberReadsAsTheOutboxReadsIt) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Byrne & Co')");
    const struct {
        const char* stored;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"-0", false}, {"9223372036854775808", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("DELETE FROM sync_outbox");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json(?1))", c.stored);
        const std::string planted = text("SELECT data_json FROM settings");
        {
            auto g = state_->lock_db();
            ASSERT_TRUE(g.ok());
            EXPECT_EQ(tb::cloud_sync_enabled(g->conn()), c.on);
        }
        const json s = ok("get_settings");
        EXPECT_EQ(s["cloud_sync_enabled"], c.on);
        EXPECT_EQ(s["firm"]["firm_name"], "Byrne & Co");
        const json state = ok("get_sync_state");
        EXPECT_EQ(state["enabled"], c.on);
        EXPECT_EQ(state["status"], c.on ? "idle" : "disabled");
        if (c.on) EXPECT_EQ(fail("trigger_sync").rfind("Nothing to sync to", 0), 0u);
        else EXPECT_EQ(ok("trigger_sync")["enabled"], false);
        EXPECT_EQ(text("SELECT data_json FROM settings"), planted);
        ok("save_settings", {{"settings", s}});
        EXPECT_EQ(text("SELECT json_type(data_json, '$.cloud_sync_enabled') FROM settings"), c.on ? "true" : "false");
        EXPECT_EQ(ok("get_sync_state")["enabled"], c.on);
    }
}
}  // namespace

namespace {

// A switch the settings hold decides for its tool; a tool they do not name is
// on or off as listed here; the diary is always on; any other id is off.
TEST(ToolSwitches, AToolTheSettingsDoNotNameIsOnOrOffAsListed) {
    struct Case {
        const char* id;
        bool unnamed, switched_off, switched_on;
    };
    const std::vector<Case> cases = {
        {"matter-intake", true, false, true},          {"contract-for-sale", true, false, true},
        {"searches-due-diligence", true, false, true}, {"requisitions-on-title", true, false, true},
        {"stamp-duty", true, false, true},             {"closing-statement", true, false, true},
        {"pra-builder", true, false, true},            {"title-defects-resolver", true, false, true},
        {"leasehold-mud", true, false, true},          {"statutory-declarations", true, false, true},
        {"letters-notices", true, false, true},        {"deadline-diary", true, true, true},
        {"undertakings-register", true, false, true},  {"firm-compliance", true, false, true},
        {"will-drafter", false, false, true},          {"inheritance-tax", false, false, true},
        {"court-bundle", false, false, true},          {"agricultural-farm", false, false, true},
        {"client-account", false, false, true},        {"time-billing", false, false, true},
        {"family-law-separation", false, false, true}, {"no-such-tool", false, false, true},
        {"Stamp-Duty", false, false, true},
        // Producers of filed documents that are no tools of the registry.
        {"official-forms", false, false, true},        {"firm-template-hub", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tb::settings::ToolsSettings s;
        s.enabled.clear();
        EXPECT_EQ(tb::settings::is_tool_enabled(s, c.id), c.unnamed);
        s.enabled[c.id] = false;
        EXPECT_EQ(tb::settings::is_tool_enabled(s, c.id), c.switched_off);
        s.enabled[c.id] = true;
        EXPECT_EQ(tb::settings::is_tool_enabled(s, c.id), c.switched_on);
    }
}

}  // namespace
