// The searches document through its commands on a real database: a new
// matter's checklist, mode changes, saving with its shared copy and the
// matter's stamp, the settings row, the common-issues library and versions.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>

#include "db/app_meta.hpp"
#include "searches_due_diligence/sdd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class SddStore : public SddFixture {};

TEST_F(SddStore, ANewMatterShowsTheQuickCatalogueAndStoresNothing) {
    const std::string id = new_matter();
    json d = detail(id);
    EXPECT_EQ(keys(d), kQuickSearches);
    for (const auto& s : d["searches"]) {
        EXPECT_EQ(s["status"], "not_required");
        EXPECT_TRUE(s["visible"].get<bool>());
    }
    EXPECT_EQ(d["meta"]["mode"], "quick");
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.2");
    EXPECT_EQ(search(d, "ber_certificate")["ordered_by"], "vendor");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data"), 0);
    // Opened again, still unsaved: the same checklist, made afresh at this call.
    const auto before = std::chrono::system_clock::now();
    const json again = detail(id);
    EXPECT_EQ(again["searches"], d["searches"]);
    const auto made = tb::db::parse_rfc3339(again["created_at"].get<std::string>());
    ASSERT_TRUE(made.has_value()) << again["created_at"];
    EXPECT_GE(*made, before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);
    EXPECT_EQ(fail("sdd_get_detail", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

TEST_F(SddStore, AModeChangeRebuildsTheListAndKeepsHiddenSearches) {
    const std::string id = new_matter();
    json d = detail(id);
    d["meta"]["mode"] = "full";
    d = save(d);
    EXPECT_EQ(keys(d).size(), 29u);
    search(d, "radon_search")["status"] = "ordered";
    search(d, "radon_search")["ordered_date"] = "2026-02-01";
    d["meta"]["mode"] = "quick";
    d = save(d);
    EXPECT_EQ(keys(d), kQuickSearches);
    EXPECT_EQ(keys(d, false).size(), 29u);  // the full-mode searches stay, hidden
    EXPECT_FALSE(search(d, "radon_search")["visible"].get<bool>());
    d["meta"]["mode"] = "full";
    d = save(d);
    EXPECT_TRUE(search(d, "radon_search")["visible"].get<bool>());
    EXPECT_EQ(search(d, "radon_search")["ordered_date"], "2026-02-01");

    // A catalogue search switched off by hand is switched on again; the user's own key keeps its choice.
    search(d, "land_registry_folio")["visible"] = false;
    d["searches"].push_back(d["searches"][0]);
    d["searches"].back()["key"] = "septic_tank";
    d["searches"].back()["visible"] = false;
    d = save(d);
    EXPECT_TRUE(search(d, "land_registry_folio")["visible"].get<bool>());
    EXPECT_FALSE(search(d, "septic_tank")["visible"].get<bool>());
    EXPECT_EQ(d["searches"].back()["key"], "septic_tank");
}

// Agricultural land's entitlements search is the Basic Income Support for
// Sustainability's, which replaced the Basic Payment Scheme in 2023; a row
// stored under the old title takes the new one at the next save.
TEST_F(SddStore, AgriculturalLandNamesTheBissSearch) {
    const std::string id = new_matter();
    json d = detail(id);
    d["property"]["is_agricultural"] = true;
    d = save(d);
    EXPECT_EQ(search(d, "agricultural_entitlements")["title"],
              "Basic Income Support for Sustainability (BISS) / Entitlements Search");
    search(d, "agricultural_entitlements")["title"] = "Basic Payment Scheme / Entitlements Search";
    d = save(d);
    EXPECT_EQ(search(d, "agricultural_entitlements")["title"],
              "Basic Income Support for Sustainability (BISS) / Entitlements Search");
    EXPECT_EQ(d.dump().find("Basic Payment Scheme"), std::string::npos);
    EXPECT_EQ(text("SELECT data_json FROM sdd_matter_data").find("Basic Payment Scheme"), std::string::npos);
}

TEST_F(SddStore, SavingStoresBothCopiesInStepTouchesTheMatterAndAnnouncesTheChange) {
    const std::string id = new_matter();
    cloud_sync_on();
    const auto matter_version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    json d = detail(id);
    d["property"]["address"] = "4 Elm Row, Cork";
    d["searches"].erase(0);  // an applicable catalogue search goes missing: the save adds it back
    d["created_at"] = "2020-01-01T00:00:00Z";
    json saved = save(d);
    EXPECT_EQ(keys(saved), kQuickSearches);
    EXPECT_NE(saved["created_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), matter_version + 1);

    const std::string stored = text("SELECT data_json FROM sdd_matter_data");
    EXPECT_EQ(stored.rfind(R"({"schema_version":1,"meta":{"mode":"quick")", 0), 0u);
    EXPECT_EQ(stored.find("matter_id"), std::string::npos);
    const std::string shared =
        text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'searches-due-diligence'");
    EXPECT_EQ(shared.rfind(R"({"findings":[],"meta":{"catalog_version":"2026.2","deadlines":{"completion_date":null)", 0),
              0u);
    EXPECT_NE(shared.find(R"("property":{"address":"4 Elm Row, Cork")"), std::string::npos);
    EXPECT_NE(shared.find(R"("schema_version":1,"searches":[{"cost_eur":null)"), std::string::npos);
    // The shared copy says what the stored form says.
    EXPECT_EQ(json::parse(shared), json::parse(stored));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = '" + id + "__searches-due-diligence'"), 1);

    save(saved);
    EXPECT_EQ(count("SELECT sync_version FROM sdd_matter_data"), 2);
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), matter_version + 2);
}

// The hub's autofill pass writes through the tool's own store: both copies
// take the hub's facts, and the checklist comes back whole.
TEST_F(SddStore, HubAutofillKeepsBothCopiesInStep) {
    const std::string id = new_matter();
    update_matter(id, {{"case_profile", {{"property_address", "4 Pier Road, Howth"}, {"folios", {"DN4455F"}}}},
                       {"key_dates", {{"completion", "2026-06-30"}}}});
    json r = ok("matter_apply_hub_autofill", {{"matterId", id}});
    const auto& updated = r["tools_updated"];
    EXPECT_NE(std::find(updated.begin(), updated.end(), "searches-due-diligence"), updated.end()) << r.dump();
    const json stored = json::parse(text("SELECT data_json FROM sdd_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(stored["property"]["address"], "4 Pier Road, Howth");
    EXPECT_EQ(stored["property"]["folios"], json::array({"DN4455F"}));
    EXPECT_EQ(stored["meta"]["deadlines"]["completion_date"], "2026-06-30");
    EXPECT_EQ(json::parse(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'searches-due-diligence'")),
              stored);
    EXPECT_EQ(keys(detail(id)), kQuickSearches);
}

TEST_F(SddStore, ASaveIsOneTransaction) {
    const std::string id = new_matter();
    json d = detail(id);
    break_inserts("matter_tool_data");
    const auto version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    EXPECT_NE(fail("sdd_save_detail", {{"detail", d}}).find("refused by test"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version);

    // A document for no matter is refused before either copy is written.
    exec("DROP TRIGGER fail_matter_tool_data");
    d["matter_id"] = "nope";
    EXPECT_EQ(fail("sdd_save_detail", {{"detail", d}}), "Not found: Matter not found: nope");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data"), 0);
    d.erase("findings");
    EXPECT_EQ(fail("sdd_save_detail", {{"detail", d}}),
              "invalid args `detail` for command `sdd_save_detail`: missing field `findings`");
}

// A finding sent without its search (null where a text must be) is refused
// by the reader before the command runs, in the reader's own words (they
// name the argument, not the key), and nothing is stored.
TEST_F(SddStore, AFindingWithANullSearchIsRefusedBeforeTheSave) {
    const std::string id = new_matter();
    json d = detail(id);
    d["findings"] = json::array({{{"id", "f1"}, {"search_key", nullptr}, {"title", "Burden on folio"},
                                  {"description", ""}, {"risk", "red"}, {"status", "open"}, {"notes", nullptr},
                                  {"common_issue_id", nullptr}, {"created_at", "2026-11-02T09:00:00.000Z"}}});
    EXPECT_EQ(fail("sdd_save_detail", {{"detail", d}}),
              "invalid args `detail` for command `sdd_save_detail`: invalid type: null, expected a string");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);
}

// A cost or turnaround below nothing is refused by the save, naming the
// search and the field, and nothing is stored; nothing is refused at zero.
TEST_F(SddStore, ANegativeCostOrTurnaroundIsRefusedNamingTheSearch) {
    const std::string id = new_matter();
    const json first = save(detail(id));
    const std::string stored = text("SELECT data_json FROM sdd_matter_data");
    const auto version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    struct Case {
        const char* field;
        json value;
        const char* refusal;  // none: stored
    };
    const Case cases[] = {
        {"cost_eur", -0.01, "Validation error: Cost (EUR) of Land Registry / Folio Search must not be negative"},
        {"cost_eur", -85, "Validation error: Cost (EUR) of Land Registry / Folio Search must not be negative"},
        {"expected_turnaround_days", -1,
         "Validation error: Expected turnaround (days) of Land Registry / Folio Search must not be negative"},
        {"cost_eur", 0.0, nullptr},
        {"expected_turnaround_days", 0, nullptr},
    };
    for (const auto& c : cases) {
        json d = first;
        search(d, "land_registry_folio")[c.field] = c.value;
        if (!c.refusal) {
            json saved = save(d);
            EXPECT_EQ(search(saved, "land_registry_folio")[c.field], c.value) << c.field;
            continue;
        }
        EXPECT_EQ(fail("sdd_save_detail", {{"detail", d}}), c.refusal);
        EXPECT_TRUE(text("SELECT data_json FROM sdd_matter_data") == stored) << c.field << " " << c.value;
        EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version) << c.field;
    }
}

// The stored form is read by its own rules alone: a text without one of its
// six keys (the whole document an earlier build kept included) is refused
// naming the key, and the row stays as it was.
TEST_F(SddStore, StoredTextWithoutAKeyIsRefusedByNameAndLeftAsItIs) {
    const std::string id = new_matter();
    save(detail(id));
    const json stored = json::parse(text("SELECT data_json FROM sdd_matter_data"));
    exec("UPDATE sdd_matter_data SET data_json = '{}'");
    EXPECT_EQ(fail("sdd_get_detail", {{"matterId", id}}),
              "A saved record could not be read: missing field `schema_version` at line 1 column 2");
    for (const char* key : {"schema_version", "meta", "property", "parties", "searches", "findings"}) {
        json cut = stored;
        cut.erase(key);
        cut["matter_id"] = id;  // as the whole document of an earlier build carried it
        cut["created_at"] = "2026-01-01T00:00:00+00:00";
        exec("UPDATE sdd_matter_data SET data_json = ?1", cut.dump());
        EXPECT_NE(fail("sdd_get_detail", {{"matterId", id}}).find(std::string("missing field `") + key + "`"),
                  std::string::npos)
            << key;
        EXPECT_EQ(text("SELECT data_json FROM sdd_matter_data"), cut.dump()) << key;
    }
    json partial = stored;
    partial["meta"].erase("mode");
    exec("UPDATE sdd_matter_data SET data_json = ?1", partial.dump());
    EXPECT_NE(fail("sdd_get_detail", {{"matterId", id}}).find("missing field `mode`"), std::string::npos);
}

// The row's times stand beside the stored text: one that is not a time reads
// as now, while the text itself is read whole or not at all.
TEST_F(SddStore, AStoredRowsTimeThatIsNoTimeReadsAsNowAndTrailingTextIsRefused) {
    const std::string id = new_matter();
    save(detail(id));
    exec("UPDATE sdd_matter_data SET created_at = 'first of March'");
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    json d = detail(id);
    auto created = tb::db::parse_rfc3339(d["created_at"].get<std::string>());
    ASSERT_TRUE(created.has_value()) << d["created_at"];
    EXPECT_GE(*created, before);

    const std::string stored = *text("SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1", id);
    exec("UPDATE sdd_matter_data SET data_json = ?1", stored + " x");
    EXPECT_NE(fail("sdd_get_detail", {{"matterId", id}}).find("trailing characters"), std::string::npos);
    EXPECT_EQ(text("SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1", id), stored + " x");
}

// A stored checklist left empty comes back as the searches the stored facts
// call for, each new; the load writes nothing, and the row's times are the
// UTC clock's with a numeric zero offset.
TEST_F(SddStore, AStoredEmptyChecklistLoadsWithTheSearchesItsFactsCallFor) {
    const std::string id = new_matter();
    json d = detail(id);
    d["property"]["is_apartment"] = true;
    save(d);
    json stored = json::parse(text("SELECT data_json FROM sdd_matter_data"));
    stored["searches"] = json::array();
    exec("UPDATE sdd_matter_data SET data_json = ?1", stored.dump());
    const json loaded = detail(id);
    std::vector<std::string> expected = kQuickSearches;
    expected.insert(expected.begin() + 14, {"mud_search", "management_company"});
    EXPECT_EQ(keys(loaded, false), expected);
    for (const auto& s : loaded["searches"]) {
        EXPECT_EQ(s["status"], "not_required") << s["key"];
        EXPECT_TRUE(s["visible"].get<bool>()) << s["key"];
    }
    EXPECT_EQ(text("SELECT data_json FROM sdd_matter_data"), stored.dump());
    const std::regex utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.(\d{3}|\d{6}|\d{9}))?\+00:00)");
    for (const char* column : {"created_at", "updated_at"}) {
        const std::string at = text(std::string("SELECT ") + column + " FROM sdd_matter_data");
        EXPECT_TRUE(std::regex_match(at, utc)) << column << " " << at;
    }
}

TEST_F(SddStore, EvaluateAndPreviewReadTheStoredDocument) {
    const std::string id = new_matter();
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", id);
    json d = detail(id);
    d["meta"]["mode"] = "full";
    d = save(d);
    d["meta"]["mode"] = "quick";  // the full-mode searches stay, hidden
    search(d, "land_registry_folio")["status"] = "reviewed";
    search(d, "planning_search")["status"] = "ordered";
    search(d, "planning_search")["provider"] = "Dún Laoghaire & Rathdown";
    d["findings"] = json::array({{{"id", "f1"}, {"search_key", "planning_search"}, {"title", "<Extension>"},
                                  {"description", "Owner's \"notes\""}, {"risk", "red"}, {"status", "resolved"},
                                  {"created_at", "2026-01-01T00:00:00.000Z"}}});
    // Every finding has its row, in list order, with nothing between rows.
    for (const char* risk : {"amber", "green"})
        d["findings"].push_back({{"id", risk}, {"search_key", "planning_search"}, {"title", risk}, {"description", ""},
                                 {"risk", risk}, {"status", "waived"}, {"created_at", "2026-01-01T00:00:00.000Z"}});
    save(d);
    json e = ok("sdd_evaluate", {{"matterId", id}});
    EXPECT_EQ(e["progress"]["total_visible"], 15);
    EXPECT_EQ(e["progress"]["ordered"], 1);
    EXPECT_EQ(e["action_required"][0]["kind"], "ordered_no_date");
    EXPECT_TRUE(e["suggest_full_mode"].get<bool>());

    json p = ok("sdd_get_preview_html", {{"matterId", id}});
    const std::string html = p["html"];
    EXPECT_EQ(html.rfind("<div class=\"sdd-preview\">\n<h1>Searches &amp; Due Diligence Summary</h1>\n", 0), 0u);
    EXPECT_NE(html.find("<p><strong>Matter ref:</strong> \xE2\x80\x94</p>"), std::string::npos);
    EXPECT_NE(html.find("<td>D\xC3\xBAn Laoghaire &amp; Rathdown</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>&lt;Extension&gt;</td><td>Owner's &quot;notes&quot;</td><td>Red</td></tr>"
                        "<tr><td>amber</td><td></td><td>Amber</td></tr><tr><td>green</td><td></td><td>Green</td></tr>"
                        "</tbody>"),
              std::string::npos);
    EXPECT_NE(html.find("Flood Risk"), std::string::npos);
    EXPECT_EQ(html.find("Radon"), std::string::npos);  // hidden searches are left out
    EXPECT_NE(html.find("<pre>- Land Registry / Folio Search: Reviewed\n- Land Direct"), std::string::npos);
    EXPECT_EQ(p["evaluation"], e);
}

// Opening stores the document only when the hub's facts filled something,
// and each open answers the time of the call; evaluating and previewing
// write nothing at all.
TEST_F(SddStore, AnOpenStoresOnlyWhatTheHubFilledAndTheReadersWriteNothing) {
    const std::string id = new_matter();
    update_matter(id, {{"case_profile", {{"property_address", "4 Pier Road, Howth"}, {"folios", json::array()}}}});
    const std::string matter_stamp = "SELECT sync_version || '/' || updated_at FROM matters WHERE id = '" + id + "'";
    const std::string row = "SELECT sync_version || '/' || updated_at || '/' || data_json FROM sdd_matter_data";
    const json first = detail(id);
    EXPECT_EQ(first["property"]["address"], "4 Pier Road, Howth");
    ASSERT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 1);
    const std::string stored = text(row);
    const std::string stamped = text(matter_stamp);

    const json second = detail(id);
    EXPECT_NE(second["updated_at"], first["updated_at"]);
    EXPECT_EQ(second["created_at"], first["created_at"]);
    ok("sdd_evaluate", {{"matterId", id}});
    ok("sdd_get_preview_html", {{"matterId", id}});
    EXPECT_EQ(text(row), stored);
    EXPECT_EQ(text(matter_stamp), stamped);
}

// Without a settings row the evaluation and the preview go on with the
// built-in reminder period; a settings table that cannot be read, a stored
// reminder period that is no 32-bit whole number, a matter that is not there
// and a stored document that does not read are their answer.
TEST_F(SddStore, EvaluationAndPreviewTakeTheDefaultSettingsOrAnswerWhatFailed) {
    const std::string id = new_matter();
    json d = detail(id);
    // A search of the user's own has no turnaround of the catalogue's.
    json own = search(d, "flood_risk");
    own["key"] = "radon_check";
    own["title"] = "Radon check";
    own["status"] = "ordered";
    own["expected_turnaround_days"] = nullptr;
    const std::chrono::year_month_day ordered{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) -
                                              std::chrono::days(20)};
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02u-%02u", static_cast<int>(ordered.year()),
                  static_cast<unsigned>(ordered.month()), static_cast<unsigned>(ordered.day()));
    own["ordered_date"] = day;
    d["searches"].push_back(own);
    save(d);
    const auto overdue = [&](const char* command) {
        json e = ok(command, {{"matterId", id}});
        if (e.contains("evaluation")) e = e["evaluation"];
        return e["action_required"].size() == 1 && e["action_required"][0]["kind"] == "overdue_ordered";
    };
    for (const char* command : {"sdd_evaluate", "sdd_get_preview_html"}) {
        SCOPED_TRACE(command);
        exec("UPDATE sdd_settings SET default_reminder_days = 30");
        EXPECT_FALSE(overdue(command));
        exec("DELETE FROM sdd_settings");  // the built-in 14 days
        EXPECT_TRUE(overdue(command));
        exec("INSERT INTO sdd_settings (id, updated_at) VALUES ('default', '2026-01-01T00:00:00Z')");
    }

    const std::string binned = new_matter();
    exec("UPDATE matters SET deleted_at = 'gone' WHERE id = ?1", binned);
    struct Case {
        const char* fault;
        const char* undo;
        std::string matter;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"ALTER TABLE sdd_settings RENAME TO sdd_settings_away", "ALTER TABLE sdd_settings_away RENAME TO sdd_settings",
         id, "no such table: sdd_settings"},
        {"UPDATE sdd_settings SET default_reminder_days = 3000000000", "UPDATE sdd_settings SET default_reminder_days = 14",
         id, "Database error: Integer 3000000000 out of range at index 1"},
        {"UPDATE sdd_settings SET default_reminder_days = 'three weeks'",
         "UPDATE sdd_settings SET default_reminder_days = 14", id,
         "Database error: Invalid column type Text at index: 1, name: default_reminder_days"},
        {"UPDATE sdd_settings SET default_reminder_days = 20.5", "UPDATE sdd_settings SET default_reminder_days = 14", id,
         "Database error: Invalid column type Real at index: 1, name: default_reminder_days"},
        {"UPDATE sdd_matter_data SET data_json = '{}'", "", id,
         "A saved record could not be read: missing field `schema_version`"},
        {"", "", "nope", "Not found: Matter not found: nope"},
        {"", "", binned, "Not found: Matter not found: " + binned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        if (*c.fault) exec(c.fault);
        for (const char* command : {"sdd_evaluate", "sdd_get_preview_html"})
            EXPECT_NE(fail(command, {{"matterId", c.matter}}).find(c.error), std::string::npos) << command;
        if (*c.undo) exec(c.undo);
    }
    EXPECT_EQ(text("SELECT data_json FROM sdd_matter_data"), "{}");  // a refused read rewrites nothing
}

TEST_F(SddStore, SettingsRowDefaultsSaveAndRead) {
    json s = ok("sdd_get_settings");
    EXPECT_EQ(s["default_mode"], "quick");
    EXPECT_EQ(s["default_reminder_days"], 14);
    EXPECT_NULL_MEMBER(s, "export_folder_path");
    EXPECT_EQ(s["status_certificate_template"].get<std::string>().size(), 262u);
    EXPECT_EQ(s["cover_note_template"].get<std::string>().size(), 118u);
    EXPECT_EQ(s["chase_letter_template"].get<std::string>().size(), 239u);
    EXPECT_EQ(count("SELECT sync_version FROM sdd_settings"), 1);

    const std::string before = ok("sdd_get_default_exports_path").get<std::string>();
    cloud_sync_on();
    s["default_reminder_days"] = -3;
    s["updated_at"] = "2001-01-01T00:00:00Z";
    s["export_folder_path"] = (outside_.path() / "sdd").string();
    json saved = ok("sdd_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_reminder_days"], -3);
    EXPECT_NE(saved["updated_at"], "2001-01-01T00:00:00Z");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_settings"), 1);
    EXPECT_EQ(count("SELECT sync_version FROM sdd_settings"), 2);
    EXPECT_EQ(ok("sdd_get_default_exports_path").get<std::string>(), before);
    // The tool's own row goes neither to the vault nor to the other installations.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);
    EXPECT_TRUE(vault_copy("settings", "sdd_settings").is_null());

    exec("UPDATE sdd_settings SET default_mode = 'Full'");
    EXPECT_EQ(ok("sdd_get_settings")["default_mode"], "quick");
    // The record as read, saved back without a folder, stores the mode it was
    // read as and no folder, whatever the row held before.
    json read_back = ok("sdd_get_settings");
    read_back.erase("export_folder_path");
    EXPECT_NULL_MEMBER(ok("sdd_save_settings", {{"settings", read_back}}), "export_folder_path");
    EXPECT_EQ(text("SELECT default_mode || '|' || quote(export_folder_path) FROM sdd_settings"), "quick|NULL");
    exec("DELETE FROM sdd_settings");
    EXPECT_EQ(ok("sdd_get_settings")["default_reminder_days"], 14);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_settings"), 0);
    EXPECT_EQ(ok("sdd_save_settings", {{"settings", s}})["default_reminder_days"], -3);
    EXPECT_EQ(count("SELECT sync_version FROM sdd_settings"), 1);
    s.erase("updated_at");
    EXPECT_EQ(fail("sdd_save_settings", {{"settings", s}}),
              "invalid args `settings` for command `sdd_save_settings`: missing field `updated_at`");
}

// A settings row written without its letter texts takes the columns' own
// defaults: the letters the settings offer, line breaks and all. A stored
// letter still at its old default ("\n" as two characters) takes its breaks
// at the next start; a letter the user changed, and the rest of the row, stay.
TEST_F(SddStore, TheLetterTextsDefaultToTheSettingsOwnLettersAndStoredOldDefaultsTakeTheirBreaks) {
    const json offered = ok("sdd_get_settings");
    exec("DELETE FROM sdd_settings");
    exec("INSERT INTO sdd_settings (id, updated_at) VALUES ('default', '2026-03-02T09:00:00+00:00')");
    const json fresh = ok("sdd_get_settings");
    for (const char* letter : {"status_certificate_template", "cover_note_template", "chase_letter_template"})
        EXPECT_EQ(fresh[letter], offered[letter]) << letter;

    // The row as stored before: two letters at their old defaults, one the user's own.
    exec("UPDATE sdd_settings SET status_certificate_template = replace(status_certificate_template, char(10), '\\n'), "
         "cover_note_template = replace(cover_note_template, char(10), '\\n'), "
         "chase_letter_template = 'Dear Colleague,\\n\nPlease send the searches.', "
         "export_folder_path = '/srv/out', default_reminder_days = 21, sync_version = 7");
    ASSERT_NE(text("SELECT cover_note_template FROM sdd_settings").find("\\n"), std::string::npos);
    exec("DELETE FROM schema_migrations WHERE version = '053_sdd_settings_line_breaks'");
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_migrations WHERE version = '053_sdd_settings_line_breaks'"), 1);
    const json migrated = ok("sdd_get_settings");
    EXPECT_EQ(migrated["status_certificate_template"], offered["status_certificate_template"]);
    EXPECT_EQ(migrated["cover_note_template"], offered["cover_note_template"]);
    EXPECT_EQ(migrated["chase_letter_template"], "Dear Colleague,\\n\nPlease send the searches.");
    EXPECT_EQ(text("SELECT quote(export_folder_path) || quote(default_reminder_days) || quote(sync_version) || "
                   "quote(updated_at) FROM sdd_settings"),
              "'/srv/out'217'2026-03-02T09:00:00+00:00'");
}

TEST_F(SddStore, CommonIssuesLibrary) {
    json list = ok("sdd_list_common_issues");
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list[0]["id"], "seed_planning_enforcement");
    EXPECT_EQ(list[1]["id"], "seed_lis_pendens");
    EXPECT_EQ(list[14]["sort_order"], 15);
    EXPECT_EQ(list[0]["created_at"], list[14]["updated_at"]);

    json mine = {{"id", "mine"}, {"category", "title"}, {"title", "a small title"}, {"description", ""},
                 {"suggested_action", "Act"}, {"risk_level", "green"}, {"sort_order", 0},
                 {"created_at", "2001-01-01T00:00:00Z"}, {"updated_at", "2001-01-01T00:00:00Z"}};
    json stored = ok("sdd_upsert_common_issue", {{"issue", mine}});
    EXPECT_NE(stored["created_at"], "2001-01-01T00:00:00Z");
    json capital = mine;
    capital["id"] = "capital";
    capital["title"] = "Z capital";
    ok("sdd_upsert_common_issue", {{"issue", capital}});
    list = ok("sdd_list_common_issues");
    // Titles at one place go by their bytes: a capital first, whatever follows it.
    EXPECT_EQ(list[0]["id"], "capital");
    EXPECT_EQ(list[1]["id"], "mine");

    // An upsert of a stored id changes its six fields and its updated_at, never its created_at.
    exec("UPDATE sdd_common_issues SET created_at = '2020-05-01T08:00:00+00:00', "
         "updated_at = '2020-05-01T08:00:00+00:00' WHERE id = 'mine'");
    mine["title"] = "Renamed";
    mine["category"] = "planning";
    mine["description"] = "Described";
    mine["suggested_action"] = "Act now";
    mine["risk_level"] = "red";
    mine["sort_order"] = 3;
    const json renamed = ok("sdd_upsert_common_issue", {{"issue", mine}});
    EXPECT_EQ(count("SELECT sync_version FROM sdd_common_issues WHERE id = 'mine'"), 2);
    EXPECT_EQ(renamed["created_at"], "2020-05-01T08:00:00Z");
    EXPECT_NE(renamed["updated_at"], "2020-05-01T08:00:00Z");
    for (const char* field : {"title", "category", "description", "suggested_action", "risk_level", "sort_order"})
        EXPECT_EQ(renamed[field], mine[field]) << field;
    // A delete stamps the deletion alone, and a second one moves that stamp.
    ok("sdd_delete_common_issue", {{"id", "mine"}});
    exec("UPDATE sdd_common_issues SET deleted_at = '2020-06-01T08:00:00+00:00' WHERE id = 'mine'");
    const std::string saved_at = text("SELECT updated_at FROM sdd_common_issues WHERE id = 'mine'");
    ok("sdd_delete_common_issue", {{"id", "mine"}});
    ok("sdd_delete_common_issue", {{"id", "never"}});
    EXPECT_EQ(count("SELECT sync_version FROM sdd_common_issues WHERE id = 'mine'"), 4);
    EXPECT_GT(text("SELECT deleted_at FROM sdd_common_issues WHERE id = 'mine'"), "2020-06-01T08:00:00+00:00");
    EXPECT_EQ(text("SELECT updated_at FROM sdd_common_issues WHERE id = 'mine'"), saved_at);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_common_issues WHERE id = 'never'"), 0);
    EXPECT_EQ(fail("sdd_upsert_common_issue", {{"issue", mine}}), "Not found: Common issue not found after save");
    exec("UPDATE sdd_common_issues SET risk_level = 'RED' WHERE id = 'capital'");
    EXPECT_EQ(ok("sdd_list_common_issues")[0]["risk_level"], "amber");
}

// An entry whose stored times are not times (a hand edit, an old import) is
// still listed, each time read as now, rather than failing the library.
TEST_F(SddStore, AnIssueWhoseStoredTimesAreNoTimesListsThemAsNow) {
    exec("UPDATE sdd_common_issues SET created_at = 'first of March', updated_at = '' WHERE id = 'seed_lis_pendens'");
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const json list = ok("sdd_list_common_issues");
    ASSERT_EQ(list.size(), 15u);
    ASSERT_EQ(list[1]["id"], "seed_lis_pendens");
    for (const char* field : {"created_at", "updated_at"}) {
        const auto read = tb::db::parse_rfc3339(list[1][field].get<std::string>());
        ASSERT_TRUE(read.has_value()) << field << " " << list[1][field];
        EXPECT_GE(*read, before) << field;
    }
}

// What a first start puts in the firm's library, word for word and in its
// order: each entry's category, title, risk, description and suggested
// action, as the list answers them, all stamped at one time.
TEST_F(SddStore, TheSeededLibraryListsEachEntryAsWorded) {
    const struct {
        const char* key;
        const char* category;
        const char* title;
        const char* risk;
        const char* description;
        const char* action;
    } seeded[] = {
        {"planning_enforcement", "planning", "Planning enforcement notice", "red",
         "An enforcement notice or warning letter affects the property.",
         "Raise requisition; obtain copy of notice and confirmation of resolution or appeal status."},
        {"lis_pendens", "title", "Lis pendens registered", "red",
         "A lis pendens or pending action is registered against the folio.",
         "Investigate proceedings; consider indemnity insurance or require discharge before completion."},
        {"rates_arrears", "local_authority", "Rates arrears", "amber",
         "Outstanding commercial or domestic rates identified on local authority search.",
         "Require clearance certificate and apportionment on completion."},
        {"flood_zone", "environment", "Flood zone / OPW risk", "amber",
         "Property located in flood risk zone per OPW data.",
         "Advise client; consider flood insurance and planning implications."},
        {"defective_grant", "title", "Defective grant / title defect", "red",
         "A defect in the chain of title or grant of easement identified.",
         "Obtain corrective deed or indemnity insurance; raise requisition on vendor's solicitor."},
        {"judgment_registered", "title", "Judgment registered", "red",
         "A judgment mortgage or registered judgment affects the vendor.",
         "Require discharge or retention to clear judgment on completion."},
        {"mud_arrears", "management", "MUD / management arrears", "amber",
         "Service charge or sinking fund arrears in multi-unit development.",
         "Obtain management agent certificate; hold retention for arrears."},
        {"nppr_unpaid", "tax", "NPPR charge unpaid", "amber",
         "Non-Principal Private Residence charge remains outstanding.",
         "Require payment and clearance before completion."},
        {"lpt_arrears", "tax", "LPT arrears", "amber",
         "Local Property Tax arrears identified.",
         "Obtain LPT clearance certificate from Revenue."},
        {"unauthorised_works", "planning", "Unauthorised development", "red",
         "Works carried out without planning permission or retention.",
         "Assess regularisation options; raise requisition; consider retention application."},
        {"environmental_contamination", "environment", "Environmental contamination", "red",
         "Potential contamination or EPA licensed activity nearby.",
         "Commission further environmental assessment; advise on remediation liability."},
        {"boundary_discrepancy", "title", "Boundary / mapping discrepancy", "amber",
         "Folio plan does not correspond with physical boundaries.",
         "Obtain mapping report; consider deed of rectification."},
        {"lease_term_short", "leasehold", "Short lease term", "amber",
         "Unexpired lease term may be insufficient for mortgage purposes.",
         "Negotiate lease extension or confirm lender acceptance."},
        {"cro_dissolution", "title", "Company vendor \u2014 strike-off risk", "red",
         "CRO search shows company status issues or pending strike-off.",
         "Confirm company in good standing; obtain board resolution authorising sale."},
        {"irish_water_arrears", "local_authority", "Irish Water arrears", "amber",
         "Outstanding water charges on the property.",
         "Obtain clearance certificate; apportion on completion."},
    };
    const json list = ok("sdd_list_common_issues");
    ASSERT_EQ(list.size(), std::size(seeded));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& want = seeded[i];
        const json& got = list[i];
        EXPECT_EQ(got["id"], std::string("seed_") + want.key) << i;
        EXPECT_EQ(got["sort_order"], i + 1) << want.key;
        EXPECT_EQ(got["category"], want.category) << want.key;
        EXPECT_EQ(got["title"], want.title) << want.key;
        EXPECT_EQ(got["risk_level"], want.risk) << want.key;
        EXPECT_EQ(got["description"], want.description) << want.key;
        EXPECT_EQ(got["suggested_action"], want.action) << want.key;
        EXPECT_EQ(got["created_at"], list[0]["created_at"]) << want.key;
        EXPECT_EQ(got["updated_at"], list[0]["created_at"]) << want.key;
    }
}

// A stored place past either end of 32 bits (a hand-edited or imported row)
// reads as the nearest end, and the whole library is still listed.
TEST_F(SddStore, AStoredPlaceOutsideThirtyTwoBitsReadsAsTheNearest) {
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {{"2147483647", "2147483647"},   {"-2147483648", "-2147483648"}, {"2147483648", "2147483647"},
                 {"-2147483649", "-2147483648"}, {"4294967296", "2147483647"}};
    for (const auto& k : cases) {
        exec(std::string("UPDATE sdd_common_issues SET sort_order = ") + k.stored + " WHERE id = 'seed_lis_pendens'");
        const json list = ok("sdd_list_common_issues");
        EXPECT_EQ(list.size(), 15u) << k.stored;
        const auto at = std::find_if(list.begin(), list.end(), [](const json& i) { return i["id"] == "seed_lis_pendens"; });
        ASSERT_NE(at, list.end()) << k.stored;
        EXPECT_EQ((*at)["sort_order"].dump(), k.read);
    }
}

// An entry whose stored text holds a stray byte (a Latin-1 "é" from an old
// import) is still listed in valid JSON, the byte read as U+FFFD.
TEST_F(SddStore, AStrayByteInAStoredIssueIsListedAsAReplacementCharacter) {
    exec("UPDATE sdd_common_issues SET description = CAST(?1 AS TEXT) WHERE id = 'seed_lis_pendens'",
         std::string("Caf\xE9 lis pendens"));
    const auto got = call("sdd_list_common_issues");
    ASSERT_TRUE(got.ok) << got.error_text();
    const json list = json::parse(got.json, nullptr, false);
    ASSERT_FALSE(list.is_discarded()) << got.json;
    EXPECT_EQ(list[1]["description"], "Caf\xEF\xBF\xBD lis pendens");
}

// Seeding never stops a start: a library whose seeded entries were all
// deleted is seeded again (the deleted rows come back) instead of failing on
// their taken ids; while one entry is live nothing is seeded.
TEST_F(SddStore, SeededIssuesNeverStopStartUp) {
    exec("UPDATE sdd_common_issues SET deleted_at = '2026-01-01T00:00:00+00:00'");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_common_issues WHERE deleted_at IS NULL"), 15);

    exec("UPDATE sdd_common_issues SET deleted_at = '2026-01-01T00:00:00+00:00'");
    exec("INSERT INTO sdd_common_issues (id, title, created_at, updated_at) VALUES ('own', 'Own', 'x', 'x')");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_common_issues WHERE deleted_at IS NULL"), 1);
    // Loading sample data seeds too, and the same way.
    exec("UPDATE sdd_common_issues SET deleted_at = 'x'");
    ok("sdd_load_sample_data", {{"matterId", new_matter()}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_common_issues WHERE deleted_at IS NULL"), 15);
}

TEST_F(SddStore, VersionsSaveListAndRestore) {
    const std::string id = new_matter();
    json v1 = ok("sdd_save_version", {{"matterId", id}, {"label", "Empty"}});
    EXPECT_EQ(keys(json::parse(v1["snapshot_json"].get<std::string>())), kQuickSearches);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);

    json d = detail(id);
    d["property"]["address"] = "1 Strand Road";
    save(d);
    json v2 = ok("sdd_save_version", {{"matterId", id}, {"label", "With address"}});
    json list = ok("sdd_list_versions", {{"matterId", id}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], v2["id"]);

    // A snapshot naming another matter restores into the version's own matter.
    const std::string other = new_matter("Other");
    exec("UPDATE sdd_versions SET snapshot_json = json_set(snapshot_json, '$.matter_id', ?1, '$.searches', json('[]')) "
         "WHERE id = ?2",
         other, v1["id"].get<std::string>());
    const auto version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    json restored = ok("sdd_restore_version", {{"versionId", v1["id"]}});
    EXPECT_EQ(restored["matter_id"], id);
    EXPECT_EQ(restored["property"]["address"], "");
    EXPECT_EQ(keys(restored), kQuickSearches);  // back in line with the catalogue
    ok("sdd_restore_version", {{"versionId", v1["id"]}});
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version + 2);
    EXPECT_EQ(ok("sdd_list_versions", {{"matterId", id}}).size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data WHERE matter_id = '" + other + "'"), 0);
    EXPECT_EQ(fail("sdd_restore_version", {{"versionId", "nope"}}), "Not found: Version not found");
}

// A version that cannot be restored leaves the current document and the
// versions as they were; a removed version or matter is neither listed nor used.
TEST_F(SddStore, AVersionThatCannotBeRestoredChangesNothing) {
    const std::string id = new_matter();
    json d = detail(id);
    d["property"]["address"] = "Current";
    save(d);
    const std::string v = ok("sdd_save_version", {{"matterId", id}, {"label", ""}})["id"];
    const auto before = text("SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1", id);
    const auto stamp = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");

    exec("UPDATE sdd_versions SET snapshot_json = json_remove(snapshot_json, '$.findings') WHERE id = ?1", v);
    EXPECT_NE(fail("sdd_restore_version", {{"versionId", v}}).find("missing field `findings`"), std::string::npos);
    exec("UPDATE sdd_versions SET snapshot_json = '{}', deleted_at = 'gone' WHERE id = ?1", v);
    EXPECT_EQ(fail("sdd_restore_version", {{"versionId", v}}), "Not found: Version not found");
    EXPECT_EQ(ok("sdd_list_versions", {{"matterId", id}}), json::array());
    EXPECT_EQ(text("SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1", id), before);
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), stamp);

    exec("UPDATE matters SET deleted_at = 'gone' WHERE id = ?1", id);
    EXPECT_EQ(fail("sdd_save_version", {{"matterId", id}, {"label", "Late"}}), "Not found: Matter not found: " + id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_versions"), 1);
}

// A label has no rule of its own beyond the house limits: empty, blank,
// spaced or already used, it is stored and listed as sent. A stored time that
// does not read lists as the moment it is read, still in its text's place.
TEST_F(SddStore, ALabelIsKeptAsSentAndAnUnreadableTimeListsAsNow) {
    const std::string id = new_matter();
    const std::vector<std::string> labels = {"", "   ", " Before completion ", "Before completion", "Before completion",
                                             "Réamh-dhíol"};
    std::vector<std::string> ids;
    for (const auto& label : labels) {
        const json v = ok("sdd_save_version", {{"matterId", id}, {"label", label}});
        EXPECT_EQ(v["label"], label);
        ids.push_back(v["id"]);
    }
    json list = ok("sdd_list_versions", {{"matterId", id}});
    ASSERT_EQ(list.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(list[labels.size() - 1 - i]["id"], ids[i]);
        EXPECT_EQ(list[labels.size() - 1 - i]["label"], labels[i]);
    }

    exec("UPDATE sdd_versions SET created_at = '' WHERE id = ?1", ids.back());
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    list = ok("sdd_list_versions", {{"matterId", id}});
    ASSERT_EQ(list.size(), labels.size());
    EXPECT_EQ(list.back()["id"], ids.back());  // '' sorts below every stored time
    const auto read = tb::db::parse_rfc3339(list.back()["created_at"].get<std::string>());
    ASSERT_TRUE(read.has_value()) << list.back()["created_at"];
    EXPECT_GE(*read, before);
}

}  // namespace
}  // namespace tbtest
