// The settings document through the dispatcher: seeded document, save and
// read back, the reader's refusals, token protection and the master-only
// tool switches.
#include "db/seed.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/settings.hpp"
#include "settings_fixture.hpp"

namespace {

using nlohmann::json;
using tbtest::SettingsFixture;

class Settings : public SettingsFixture {};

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
    doc["appearance"]["theme"] = "dark";
    doc.erase("legal");
    doc["mystery"] = 1;
    auto saved = ok("save_settings", {{"settings", doc}});
    EXPECT_EQ(saved["firm"]["firm_name"], "Ó Briain & Co");
    EXPECT_EQ(saved["firm"]["eircode"], " d02 x285 ");
    EXPECT_FALSE(saved["firm"].contains("fax"));
    EXPECT_FALSE(saved.contains("mystery"));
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
        {[](json& d) { d["appearance"]["accent_preset"] = nullptr; }, "invalid type: null, expected a string"},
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
    EXPECT_TRUE(elsewhere["sync"]["graph_tokens"].is_null());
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

}  // namespace
