// The title defects resolver's records, seeding, checklist, meta row, matter
// detail and defect register, through the dispatcher on a real database.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>

#include "db/app_meta.hpp"
#include "modules/title_defects_resolver/db/seeds.hpp"
#include "title_defects_resolver/tdr_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class Tdr : public TdrFixture {
protected:
    // An escalated, critical flood defect and a client advice letter made for
    // it, so that each store holding a value of a set has a row to show.
    void a_defect_with_its_advice_letter() {
        save_defect(defect(matter_id_, "defect_flood_risk", "escalated", "critical"));
        const std::string advice = text("SELECT id FROM tdr_templates WHERE template_key = 'risk_advice_client'");
        ok("tdr_generate_document", {{"input",
                                      {{"matter_id", matter_id_},
                                       {"template_id", advice},
                                       {"draft_html", nullptr},
                                       {"defect_id", nullptr},
                                       {"actor_profile_id", "profile-master"}}}});
    }
    // That row as the commands give it: "defect" (the first), "deed item",
    // "meta", "library entry", "template", "generated" or "settings".
    json shown(const std::string& row) {
        auto first_where = [](const json& list, const char* key, const char* value) {
            for (const auto& e : list)
                if (e[key] == value) return e;
            return json();
        };
        if (row == "defect") return detail()["defects"][0];
        if (row == "deed item") return first_where(detail()["investigation_items"], "item_key", "root_deed_chain");
        if (row == "meta") return detail()["meta"];
        if (row == "library entry")
            return first_where(ok("tdr_list_common_library", json::object()), "library_key", "ins_flood");
        if (row == "template")
            return first_where(ok("tdr_list_templates", json::object()), "template_key", "risk_advice_client");
        if (row == "generated") return ok("tdr_list_generated", {{"matterId", matter_id_}})[0];
        if (row == "settings") return ok("tdr_get_settings");
        ADD_FAILURE() << "no row " << row;
        return json();
    }
};

TEST_F(Tdr, AFreshDatabaseHoldsTheSeededRowsAndARestartAddsNone) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_settings"), 1);
    EXPECT_EQ(text("SELECT default_mode FROM tdr_settings"), "quick");
    EXPECT_EQ(count("SELECT length(disclaimer_text) FROM tdr_settings"), 177);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_templates WHERE is_system = 1 AND version_number = 1"), 7);
    EXPECT_EQ(text("SELECT group_concat(sort_order, ',') FROM (SELECT sort_order FROM tdr_templates ORDER BY sort_order)"),
              "0,1,2,3,4,5,6");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_common_library WHERE is_system = 1"), 15);
    // Each built-in body is whole and its placeholders detected.
    EXPECT_EQ(text("SELECT substr(body_template, 1, 26) FROM tdr_templates WHERE template_key = 'investigation_report'"),
              "TITLE INVESTIGATION REPORT");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_templates WHERE detected_placeholders_json LIKE '%matter_reference%'"), 7);
    EXPECT_EQ(text("SELECT body_template FROM tdr_common_library WHERE library_key = 'ins_flood'"),
              "We recommend flood risk indemnity cover given the elevated flood risk identified in the search results.");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(tb::title::seed_tdr_settings(db.value().conn()).ok());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_settings"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_templates"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_common_library"), 15);
}

// The settings row as stored and as saved: the built-in settings while it is
// missing (nothing written), its columns read leniently, a save stamping its
// own time, and the export folder command answering the firm's folder.
TEST_F(Tdr, TheSettingsReadAsStoredAndASaveStampsItsOwnTime) {
    const json seeded = ok("tdr_get_settings");
    exec("DELETE FROM tdr_settings");
    json d = ok("tdr_get_settings");
    EXPECT_EQ(d["default_mode"], "quick");
    EXPECT_EQ(d["auto_detect_enabled"], true);
    EXPECT_EQ(d["restrict_archive_by_profile"], true);
    EXPECT_NULL_MEMBER(d, "default_exports_path");
    EXPECT_EQ(d["disclaimer_text"], seeded["disclaimer_text"]);
    EXPECT_EQ(d["permissions_json"], "{}");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_settings"), 0);

    json sent = d;
    sent.erase("default_exports_path");
    sent["updated_at"] = "2001-01-01T00:00:00Z";
    sent["permissions_json"] = "not json";
    sent["auto_detect_enabled"] = false;
    json saved = ok("tdr_save_settings", {{"settings", sent}});
    EXPECT_NE(saved["updated_at"], "2001-01-01T00:00:00Z");
    EXPECT_EQ(saved["permissions_json"], "not json");
    EXPECT_EQ(text("SELECT quote(default_exports_path) FROM tdr_settings"), "NULL");
    // Detection switched off by the save, and that switch alone.
    EXPECT_EQ(text("SELECT auto_attach_to_new_matters || auto_detect_enabled || restrict_archive_by_profile "
                   "FROM tdr_settings"),
              "101");
    EXPECT_EQ(ok("tdr_run_detection", {{"matterId", matter_id_}})["warnings"],
              json::array({"Auto-detect is disabled in settings"}));
    EXPECT_EQ(ok("tdr_get_settings")["auto_detect_enabled"], false);

    exec("UPDATE tdr_settings SET default_mode = 'FULL', auto_detect_enabled = 2, default_exports_path = '/x', "
         "updated_at = 'yesterday'");
    const std::string before = tb::db::now_rfc3339().substr(0, 19);
    d = ok("tdr_get_settings");
    EXPECT_EQ(d["default_mode"], "quick");
    EXPECT_EQ(d["auto_detect_enabled"], true);
    // A stored time that does not read is the moment of reading.
    const std::string read = d["updated_at"];
    EXPECT_TRUE(std::regex_match(read, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z)"))) << read;
    EXPECT_GE(read.substr(0, 19), before) << read;
    EXPECT_NE(ok("tdr_get_default_exports_path").get<std::string>(), "/x");

    sent.erase("disclaimer_text");
    EXPECT_NE(fail("tdr_save_settings", {{"settings", sent}}).find("missing field `disclaimer_text`"), std::string::npos);
    EXPECT_EQ(text("SELECT default_mode FROM tdr_settings"), "FULL");
}

// A settings argument lacking a key of the record is refused naming the first
// one it lacks, in the record's order (a key of another name stands in for
// none), and the stored row is left as it was; a stored empty export folder
// is answered as the empty text, not as none.
TEST_F(Tdr, ASettingsArgumentLackingAKeyIsRefusedByItsFirstMissingKey) {
    const json stored = ok("tdr_get_settings");
    const std::string row = "SELECT updated_at || '|' || permissions_json || '|' || auto_detect_enabled FROM tdr_settings";
    const std::string before = text(row);
    struct Case {
        std::vector<std::string> dropped;
        const char* added;  // sent in their place, when not null
        const char* named;
    } cases[] = {
        {{"permissions_json"}, nullptr, "permissions_json"},
        {{"auto_detect_enabled"}, "auto_detect_on_import", "auto_detect_enabled"},
        {{"updated_at", "disclaimer_text", "auto_attach_to_new_matters"}, nullptr, "auto_attach_to_new_matters"},
    };
    for (const auto& c : cases) {
        json sent = stored;
        for (const auto& key : c.dropped) sent.erase(key);
        if (c.added) sent[c.added] = false;
        const std::string message = fail("tdr_save_settings", {{"settings", sent}});
        EXPECT_NE(message.find(std::string("missing field `") + c.named + "`"), std::string::npos) << c.named << ": " << message;
        EXPECT_EQ(text(row), before) << c.named;
    }

    exec("UPDATE tdr_settings SET default_exports_path = ''");
    EXPECT_EQ(ok("tdr_get_settings")["default_exports_path"], "");
}

// The settings may come as the array of their eight values in the record's
// order; a shorter or longer one is refused naming the tool's own record, and
// the stored row is left as it was.
TEST_F(Tdr, TheSettingsArgumentMayBeTheArrayOfItsEightValues) {
    const json eight = json::array(
        {"full", false, false, true, nullptr, "Read the folio first.", "{}", "2001-01-01T00:00:00.500+01:00"});
    const std::string row = "SELECT default_mode || '|' || disclaimer_text FROM tdr_settings";
    struct Case {
        std::size_t values;
        const char* refusal;  // null: accepted
    } cases[] = {
        {7, "invalid length 7, expected struct TdrSettings with 8 elements"},
        {9, "invalid length 9, expected fewer elements in array"},
        {8, nullptr},
    };
    for (const auto& c : cases) {
        json sent = eight;
        while (sent.size() > c.values) sent.erase(sent.end() - 1);
        while (sent.size() < c.values) sent.push_back(true);
        const std::string before = text(row);
        if (c.refusal) {
            EXPECT_NE(fail("tdr_save_settings", {{"settings", sent}}).find(c.refusal), std::string::npos) << c.values;
            EXPECT_EQ(text(row), before) << c.values;
            continue;
        }
        const json saved = ok("tdr_save_settings", {{"settings", sent}});
        EXPECT_EQ(saved["default_mode"], "full");
        EXPECT_EQ(saved["auto_attach_to_new_matters"], false);
        EXPECT_EQ(saved["auto_detect_enabled"], false);
        EXPECT_NULL_MEMBER(saved, "default_exports_path");
        EXPECT_NE(saved["updated_at"], "2000-12-31T23:00:00.500Z");
        EXPECT_EQ(text(row), "full|Read the folio first.");
    }
}

// A settings column holding a value of the wrong kind (a hand edit) is
// answered as the database's error, never guessed at: a word in a switch
// read as "off" would silently stop detection. Detection stops on it before
// it reads the matter or writes anything. A save writes every column, so it
// puts such a row right; a restriction that does not read counts as on, so
// lifting it stays the master's.
TEST_F(Tdr, ASettingsColumnOfTheWrongKindIsAnsweredAsTheDatabasesError) {
    ok("upsert_tool_data", {{"input", {{"matter_id", matter_id_}, {"tool_id", "searches-due-diligence"},
                                       {"data_json", R"({"findings":[{"search_key":"lis_pendens"}]})"}}}});
    json sent = ok("tdr_get_settings");
    ASSERT_EQ(sent["restrict_archive_by_profile"], true);
    sent["disclaimer_text"] = "Read the title.";
    struct Case {
        const char* set;
        const char* error;
    } cases[] = {
        {"auto_attach_to_new_matters = 1.5", "Invalid column type Real at index: 1, name: auto_attach_to_new_matters"},
        {"auto_detect_enabled = 'yes'", "Invalid column type Text at index: 2, name: auto_detect_enabled"},
        {"restrict_archive_by_profile = 'on'", "Invalid column type Text at index: 3, name: restrict_archive_by_profile"},
        {"disclaimer_text = X'41'", "Invalid column type Blob at index: 5, name: disclaimer_text"},
    };
    const std::string fresh = "UPDATE tdr_settings SET auto_attach_to_new_matters = 1, auto_detect_enabled = 1, "
                              "restrict_archive_by_profile = 1, disclaimer_text = 'Read the folio.'";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        exec(fresh);
        exec(std::string("UPDATE tdr_settings SET ") + c.set);
        const std::string error = std::string("Database error: ") + c.error;
        EXPECT_EQ(fail("tdr_get_settings"), error);
        EXPECT_EQ(fail("tdr_run_detection", {{"matterId", matter_id_}}), error);
        EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_defects"), 0);
        EXPECT_EQ(ok("tdr_save_settings", {{"settings", sent}})["disclaimer_text"], "Read the title.");
        EXPECT_EQ(ok("tdr_get_settings")["disclaimer_text"], "Read the title.");
    }
    exec("UPDATE tdr_settings SET restrict_archive_by_profile = 'on'");
    sent["restrict_archive_by_profile"] = false;
    EXPECT_EQ(fail("tdr_save_settings", {{"settings", sent}}),
              "Validation error: Master access is required to change \"restrict archive by profile\". Sign in as "
              "Master.");
    EXPECT_EQ(text("SELECT restrict_archive_by_profile FROM tdr_settings"), "on");
    exec(fresh);
    EXPECT_EQ(ok("tdr_get_settings")["disclaimer_text"], "Read the folio.");
    const json found = ok("tdr_run_detection", {{"matterId", matter_id_}})["new_defects"];
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["defect_key"], "defect_lis_pendens");
}

TEST_F(Tdr, AFirstReadCreatesTheMetaRowAndTheChecklistOfTheDefaultMode) {
    json d = detail();
    EXPECT_EQ(d["schema_version"], 1);
    EXPECT_EQ(d["meta"], json::parse(R"({"mode":"quick","investigation_status":"not_started","notes":null,)"
                                     R"("last_generated_at":null,"catalog_version":"2026.1"})"));
    ASSERT_EQ(d["investigation_items"].size(), 33u);
    std::set<int> orders;
    for (const auto& i : d["investigation_items"]) orders.insert(i["sort_order"].get<int>());
    for (int skipped : {10, 14, 18, 19, 27, 34, 35}) EXPECT_EQ(orders.count(skipped), 0u) << skipped;
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items"), 33);
    EXPECT_EQ(detail()["investigation_items"][5]["id"], d["investigation_items"][5]["id"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta"), 1);

    exec("UPDATE tdr_settings SET default_mode = 'full'");
    std::string other = new_matter("Sale of Farm");
    EXPECT_EQ(detail(other)["investigation_items"].size(), 40u);
    EXPECT_EQ(detail(other)["wip"]["total_investigation_items"], 40);
}

// The checklist follows the meta's mode on every read: the other mode's
// entries come in as unsaved pending items (a fresh id each read until a save
// keeps them), and going back leaves the stored ones out, and out of the
// counts, without deleting them.
TEST_F(Tdr, AModeChangeListsThatModesEntriesAndLeavesTheOthersStored) {
    json d = detail();
    d["meta"]["mode"] = "full";
    ok("tdr_save_detail", {{"detail", d}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items"), 33);
    auto ids = [](const json& doc) {
        std::map<std::string, std::string> out;
        for (const auto& i : doc["investigation_items"]) out[i["item_key"]] = i["id"];
        return out;
    };
    const json first = detail();
    const auto a = ids(first), b = ids(detail());
    ASSERT_EQ(a.size(), 40u);
    std::vector<std::string> added;
    for (const auto& [key, id] : a)
        if (b.at(key) != id) added.push_back(key);
    ASSERT_EQ(added.size(), 7u);  // the full mode's own entries, not yet stored
    for (const auto& i : first["investigation_items"]) {
        if (std::find(added.begin(), added.end(), i["item_key"]) == added.end()) continue;
        EXPECT_EQ(i["status"], "pending");
        EXPECT_EQ(i["matter_id"], matter_id_);
    }

    json full = first;
    full["investigation_items"][0]["status"] = "clear";
    for (auto& i : full["investigation_items"])
        if (i["item_key"] == added[0]) i["status"] = "issue_found";
    const json saved = ok("tdr_save_detail", {{"detail", full}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items"), 40);
    EXPECT_EQ(ids(detail()), ids(saved));
    EXPECT_EQ(saved["wip"]["items_with_issues"], 1);

    json quick = saved;
    quick["meta"]["mode"] = "quick";
    ok("tdr_save_detail", {{"detail", quick}});
    const json back = detail();
    EXPECT_EQ(back["investigation_items"].size(), 33u);
    for (const auto& i : back["investigation_items"])
        EXPECT_EQ(std::find(added.begin(), added.end(), i["item_key"]), added.end()) << i["item_key"];
    EXPECT_EQ(back["wip"]["total_investigation_items"], 33);
    EXPECT_EQ(back["wip"]["items_clear"], 1);
    EXPECT_EQ(back["wip"]["items_with_issues"], 0);  // the full mode's item is not counted
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items WHERE deleted_at IS NULL"), 40);
}

// Of two stored items of one key (a row written beside the seeded one) the
// checklist shows the one first in sort order, whichever was stored first,
// and counts only that one.
TEST_F(Tdr, OfTwoStoredItemsOfOneKeyTheFirstInSortOrderIsShown) {
    const json seeded = detail()["investigation_items"][0];
    exec("INSERT INTO tdr_investigation_items (id, matter_id, item_key, section, title, status, risk_level, notes, "
         "sort_order, created_at, updated_at) SELECT 'second-row', matter_id, item_key, section, title, 'clear', "
         "risk_level, 'Second', ?2, created_at, updated_at FROM tdr_investigation_items WHERE id = ?1",
         seeded["id"].get<std::string>(), -1);
    const struct {
        int sort_order;
        std::string shown;
        int clear;
    } cases[] = {{-1, "second-row", 1}, {99, seeded["id"], 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort_order);
        exec("UPDATE tdr_investigation_items SET sort_order = ?1 WHERE id = 'second-row'", c.sort_order);
        const json d = detail();
        EXPECT_EQ(d["investigation_items"][0]["id"], c.shown);
        EXPECT_EQ(d["investigation_items"][0]["sort_order"], 0);
        EXPECT_EQ(d["wip"]["total_investigation_items"], 33);
        EXPECT_EQ(d["wip"]["items_clear"], c.clear);
    }
}

// The meta row's data document gives only the last generation time, and only
// as a text; the catalogue version is always the tool's own.
TEST_F(Tdr, TheMetaDataDocumentGivesOnlyAGenerationTimeWrittenAsText) {
    detail();
    const struct {
        const char* stored;
        json last_generated_at;
    } cases[] = {
        {R"({"catalog_version":"1999.9","last_generated_at":"2026-03-04T10:11:12Z"})", "2026-03-04T10:11:12Z"},
        {R"({"last_generated_at":20260304})", nullptr},
        {R"({"last_generated_at":null})", nullptr},
        {R"({"catalog_version":"2026.1"})", nullptr},
        {"not json", nullptr},
        {R"(["2026-03-04T10:11:12Z"])", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("UPDATE tdr_matter_meta SET data_json = ?1", std::string(c.stored));
        const json meta = detail()["meta"];
        EXPECT_EQ(meta["last_generated_at"], c.last_generated_at);
        EXPECT_EQ(meta["catalog_version"], "2026.1");
    }
}

TEST_F(Tdr, ASoftDeletedMatterIsNotFoundAndNothingIsCreated) {
    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", matter_id_);
    EXPECT_EQ(fail("tdr_get_detail", {{"matterId", matter_id_}}), "Not found: Matter not found: " + matter_id_);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items"), 0);
}

// Every command that would first touch a matter refuses one that is not
// live (an id naming none, or a matter in the bin) in the same words, and
// writes nothing for it: no meta row, no checklist, no defect, no snapshot.
TEST_F(Tdr, EveryFirstTouchRefusesAMatterThatIsNotLiveAndWritesNothing) {
    const std::string binned = new_matter("Sale of 3 Quay Street", "KB-0004");
    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", binned);
    const json import = {{"source_tool", "searches-due-diligence"}, {"client_name", nullptr}, {"reference", nullptr},
                         {"property_address", nullptr}, {"property_type", nullptr}, {"tenure", nullptr},
                         {"county", nullptr}, {"folios", json::array()}, {"buyers", json::array()},
                         {"sellers", json::array()}, {"completion_date", nullptr},
                         {"findings", {{{"finding_id", "f1"}, {"search_key", "flood_risk"}, {"title", "F"},
                                        {"description", "Zone A"}, {"risk", "red"}, {"status", "open"}}}},
                         {"checklist_items", {{{"item_key", "reg_folio_match"}, {"title", "T"}, {"status", "clear"},
                                               {"section", "s"}}}}};
    json sent_detail = detail();
    sent_detail["defects"] = json::array();
    auto written = [&](const std::string& id) {
        std::int64_t n = 0;
        for (const char* table : {"tdr_matter_meta", "tdr_investigation_items", "tdr_defects", "tdr_versions"})
            n += count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE matter_id = '" + id + "'");
        return n;
    };
    for (const std::string& id : {std::string("no-such-matter"), binned}) {
        sent_detail["matter_id"] = id;
        const std::pair<std::string, json> calls[] = {
            {"tdr_get_detail", {{"matterId", id}}},
            {"tdr_save_detail", {{"detail", sent_detail}}},
            {"tdr_save_version", {{"matterId", id}, {"label", "Before exchange"}}},
            {"tdr_save_defect", {{"defect", defect(id, "defect_flood_risk")}}},
            {"tdr_apply_context", {{"matterId", id}, {"import", import}}},
            {"tdr_load_sample_data", {{"matterId", id}}},
        };
        for (const auto& [command, args] : calls) {
            SCOPED_TRACE(command + " on " + id);
            EXPECT_EQ(fail(command, args), "Not found: Matter not found: " + id);
            EXPECT_EQ(written(id), 0);
        }
    }
}

TEST_F(Tdr, AChecklistThatCannotBeWrittenWholeLeavesNoMetaRow) {
    break_inserts("tdr_investigation_items");
    EXPECT_NE(fail("tdr_get_detail", {{"matterId", matter_id_}}).find("refused by test"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta"), 0);
}

TEST_F(Tdr, SavingRaisesTheSyncVersionMirrorsTheSummaryAndAnswersTheRecomputedDetail) {
    json d = detail();
    const std::string created = d["created_at"];
    // The row keeps its own times whatever the document sent says.
    d["created_at"] = "2001-01-01T00:00:00Z";
    d["updated_at"] = "2001-01-01T00:00:00Z";
    d.erase("wip");
    d.erase("recent_documents");
    d.erase("suggestions");
    d["meta"]["investigation_status"] = "in_progress";
    d["meta"]["notes"] = "Started";
    d["investigation_items"][0]["status"] = "clear";
    d["defects"] = {defect(matter_id_, "defect_missing_root", "open", "critical"), defect(matter_id_, "defect_flood_risk"),
                    defect(matter_id_, "defect_lease_short")};
    exec("UPDATE tdr_matter_meta SET updated_at = '2026-01-01T00:00:00Z'");
    json saved = ok("tdr_save_detail", {{"detail", d}});
    EXPECT_EQ(count("SELECT sync_version FROM tdr_matter_meta"), 2);
    // The row holds what was sent, stamped now, and its data document both
    // of the meta's keys.
    EXPECT_EQ(text("SELECT investigation_status || '|' || mode || '|' || notes || '|' || data_json FROM tdr_matter_meta"),
              R"(in_progress|quick|Started|{"catalog_version":"2026.1","last_generated_at":null})");
    EXPECT_NE(text("SELECT updated_at FROM tdr_matter_meta"), "2026-01-01T00:00:00Z");
    EXPECT_EQ(saved["created_at"], created);
    EXPECT_GE(saved["updated_at"].get<std::string>().substr(0, 19), created.substr(0, 19));
    EXPECT_EQ(saved["meta"]["investigation_status"], "in_progress");
    EXPECT_EQ(saved["wip"]["items_clear"], 1);
    EXPECT_EQ(saved["wip"]["open_defects"], 3);
    EXPECT_EQ(saved["wip"]["critical_defects"], 1);
    std::vector<std::pair<std::string, int>> suggested;
    for (const auto& s : saved["suggestions"]) suggested.emplace_back(s["template_key"], s["priority"]);
    EXPECT_EQ(suggested, (std::vector<std::pair<std::string, int>>{{"partner_review_note", 100},
                                                                   {"investigation_report", 95},
                                                                   {"risk_advice_client", 92},
                                                                   {"targeted_requisitions", 90},
                                                                   {"title_indemnity_memo", 80}}));
    std::string mirror = text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'title-defects-resolver'");
    EXPECT_EQ(mirror.substr(0, 33), R"({"defect_count":3,"investigation_)");
    EXPECT_NE(mirror.find(R"("meta":{"catalog_version":"2026.1","investigation_status":"in_progress")"), std::string::npos);

    for (auto& x : saved["defects"]) x["status"] = "resolved";
    json closed = ok("tdr_save_detail", {{"detail", saved}});
    ASSERT_EQ(closed["suggestions"].size(), 1u);
    EXPECT_EQ(closed["suggestions"][0]["template_key"], "investigation_summary");
    EXPECT_EQ(closed["suggestions"][0]["priority"], 70);
}

// The matter's record in the shared per-matter store holds the counts the
// caller sent, as sent (by keys or as the eight values), and the sizes of the
// lists it sent; the answer counts what is stored.
TEST_F(Tdr, TheSharedRecordKeepsTheSentCountsWhileTheAnswerCountsTheStoredRows) {
    save_defect(defect(matter_id_, "defect_missing_root", "open", "critical"));
    save_defect(defect(matter_id_, "defect_flood_risk"));
    const json as_keys = {{"total_investigation_items", 7}, {"items_clear", 7},      {"items_with_issues", 7},
                          {"total_defects", 7},             {"open_defects", 7},     {"critical_defects", 7},
                          {"resolutions_draft", 7},         {"resolutions_pushed", 7}};
    const json as_values = {1, 2, 3, 4, 5, 6, 7, 8};
    const json values_by_key = {{"total_investigation_items", 1}, {"items_clear", 2},      {"items_with_issues", 3},
                                {"total_defects", 4},             {"open_defects", 5},     {"critical_defects", 6},
                                {"resolutions_draft", 7},         {"resolutions_pushed", 8}};
    for (const auto& [sent, kept] : {std::pair{as_keys, as_keys}, std::pair{as_values, values_by_key}}) {
        SCOPED_TRACE(sent.dump());
        json d = detail();
        d["wip"] = sent;
        d["defects"].erase(1);
        d["investigation_items"] = {d["investigation_items"][0], d["investigation_items"][1]};
        const json saved = ok("tdr_save_detail", {{"detail", d}});
        EXPECT_EQ(saved["wip"]["total_investigation_items"], 33);
        EXPECT_EQ(saved["wip"]["total_defects"], 2);
        EXPECT_EQ(saved["wip"]["open_defects"], 2);
        EXPECT_EQ(saved["wip"]["critical_defects"], 1);
        const json mirror =
            json::parse(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'title-defects-resolver'"));
        EXPECT_EQ(mirror["wip"], kept);
        EXPECT_EQ(mirror["defect_count"], 1);
        EXPECT_EQ(mirror["investigation_count"], 2);
        EXPECT_EQ(mirror["schema_version"], 1);
    }
}

// Suggestions follow the open defects and name only templates that are
// listed: one taken off the list or deleted drops its suggestion silently.
TEST_F(Tdr, SuggestionsFollowTheOpenDefectsAndOnlyListedTemplates) {
    using Suggested = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> defects;  // status, risk
        const char* templates_sql;
        Suggested want;
    };
    const Case cases[] = {
        {"no defects", {}, "", {}},
        {"two open high-risk defects",
         {{"open", "high"}, {"escalated", "high"}},
         "",
         {{"investigation_report", 95}, {"targeted_requisitions", 90}}},
        {"three open, none critical",
         {{"open", "high"}, {"investigating", "medium"}, {"proposed_resolution", "low"}},
         "",
         {{"investigation_report", 95}, {"targeted_requisitions", 90}, {"title_indemnity_memo", 80}}},
        {"a waived critical defect beside an open one",
         {{"waived", "critical"}, {"open", "low"}},
         "",
         {{"investigation_report", 95}, {"targeted_requisitions", 90}}},
        {"the partner review note taken off the list",
         {{"open", "critical"}},
         "UPDATE tdr_templates SET is_active = 0 WHERE template_key = 'partner_review_note'",
         {{"investigation_report", 95}, {"risk_advice_client", 92}, {"targeted_requisitions", 90}}},
        {"the client risk advice deleted",
         {{"open", "critical"}},
         "UPDATE tdr_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key = 'risk_advice_client'",
         {{"partner_review_note", 100}, {"investigation_report", 95}, {"targeted_requisitions", 90}}},
        {"only closed defects and the summary off the list",
         {{"resolved", "high"}, {"waived", "critical"}},
         "UPDATE tdr_templates SET is_active = 0 WHERE template_key = 'investigation_summary'",
         {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE tdr_templates SET is_active = 1, deleted_at = NULL");
        if (*c.templates_sql) exec(c.templates_sql);
        const std::string matter = new_matter(c.name, "KB-S" + std::to_string(++n));
        for (const auto& [status, risk] : c.defects) save_defect(defect(matter, "defect_flood_risk", status, risk));
        Suggested got;
        const json shown = detail(matter);
        for (const auto& s : shown["suggestions"]) got.emplace_back(s["template_key"], s["priority"]);
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(Tdr, ADefectOfTheCatalogueGetsItsRequisitionsKeyAndOneCreatedEvent) {
    json d = defect(matter_id_, "defect_flood_risk");
    json saved = save_defect(d);
    EXPECT_EQ(saved["rot_item_key"], "flood_risk");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_defect_events WHERE event_type = 'created' AND details_json = '{}' AND "
                    "actor_profile_id IS NULL"),
              1);
    // A new defect is stamped with the moment it is stored, whatever times
    // the caller sent; a later save keeps its creation and restamps its change.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(saved["id"].get<std::string>(), uuid)) << saved["id"];
    EXPECT_EQ(saved["created_at"], saved["updated_at"]);
    EXPECT_NE(saved["created_at"], d["created_at"]);
    exec("UPDATE tdr_defects SET created_at = '2021-05-05T08:00:00Z', updated_at = created_at");
    saved["title"] = "Flooding";
    const json resaved = save_defect(saved);
    EXPECT_EQ(resaved["created_at"], "2021-05-05T08:00:00Z");
    EXPECT_NE(resaved["updated_at"], "2021-05-05T08:00:00Z");
    EXPECT_EQ(resaved["title"], "Flooding");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_defect_events"), 1);
    json custom = save_defect(defect(matter_id_, "my_own_key"));
    EXPECT_NULL_MEMBER(custom, "rot_item_key");

    ok("tdr_delete_defect", {{"id", saved["id"]}});
    EXPECT_EQ(fail("tdr_get_defect", {{"id", saved["id"]}}), "Not found: Defect not found");
    EXPECT_EQ(ok("tdr_list_defect_events", {{"defectId", saved["id"]}}).size(), 1u);
}

// Only a defect sent without a requisitions key takes its catalogue's (a key
// outside the catalogue has none); a key sent, an empty one too, is stored
// as sent, and a later save keeps whatever it sends.
TEST_F(Tdr, ARequisitionsKeySentIsStoredAsSent) {
    struct Case {
        const char* defect_key;
        json sent;
        json stored;
    };
    const Case cases[] = {
        {"defect_flood_risk", nullptr, "flood_risk"},
        {"defect_flood_risk", "boundaries", "boundaries"},
        {"defect_flood_risk", "", ""},
        {"my_own_key", nullptr, nullptr},
        {"my_own_key", "custom_point", "custom_point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.defect_key) + " sent " + c.sent.dump());
        json d = defect(matter_id_, c.defect_key);
        d["rot_item_key"] = c.sent;
        json saved = save_defect(d);
        EXPECT_EQ(saved["rot_item_key"], c.stored);
        EXPECT_EQ(ok("tdr_get_defect", {{"id", saved["id"]}})["rot_item_key"], c.stored);
        saved["rot_item_key"] = "judgment_search";
        EXPECT_EQ(save_defect(saved)["rot_item_key"], "judgment_search");
    }
}

// A deleted defect stays deleted: a save naming its id is refused as not
// found and leaves its row as it was.
TEST_F(Tdr, ASaveNamingADeletedDefectIsRefusedAndLeavesItsRow) {
    json saved = save_defect(defect(matter_id_, "defect_flood_risk"));
    const std::string id = saved["id"];
    ok("tdr_delete_defect", {{"id", id}});
    const std::string row = "SELECT title || '|' || status || '|' || updated_at || '|' || (deleted_at IS NOT NULL) FROM "
                            "tdr_defects WHERE id = '" + id + "'";
    const std::string before = text(row);
    saved["title"] = "Brought back";
    saved["status"] = "resolved";
    EXPECT_EQ(fail("tdr_save_defect", {{"defect", saved}}), "Not found: Defect not found");
    EXPECT_EQ(text(row), before);
    EXPECT_EQ(ok("tdr_list_defects", {{"matterId", matter_id_}}), json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_defect_events WHERE defect_id = '" + id + "'"), 1);
    EXPECT_EQ(ok("tdr_delete_defect", {{"id", "no-such-defect"}}), nullptr);
}

TEST_F(Tdr, ADefectWithoutATagMatchIsOfferedAtMostThreeEntriesOfItsItemCategory) {
    json d = defect(matter_id_, "my_own_key");
    d["investigation_item_key"] = "planning_permission";
    json saved = save_defect(d);
    json pack = ok("tdr_get_resolution_pack", {{"defectId", saved["id"]}});
    ASSERT_EQ(pack["suggested_library_entries"].size(), 2u);  // the library holds two planning entries
    for (const auto& e : pack["suggested_library_entries"]) EXPECT_EQ(e["category"], "planning");
    exec("INSERT INTO tdr_common_library (id, library_key, category, title, created_at, updated_at, is_system) VALUES "
         "('p1', 'x1', 'planning', 'A', 't', 't', 0), ('p2', 'x2', 'planning', 'B', 't', 't', 0)");
    EXPECT_EQ(ok("tdr_get_resolution_pack", {{"defectId", saved["id"]}})["suggested_library_entries"].size(), 3u);
    json tagged = save_defect(defect(matter_id_, "defect_restrictive_covenant"));
    json keys = json::array();
    json tagged_pack = ok("tdr_get_resolution_pack", {{"defectId", tagged["id"]}});
    for (const auto& e : tagged_pack["suggested_library_entries"]) keys.push_back(e["library_key"]);
    EXPECT_EQ(keys, json({"sc_covenant_release", "ind_covenant"}));

    // Nothing to offer and nothing drafted: both lists are written, empty.
    json bare = defect(matter_id_, "my_own_key");
    bare["investigation_item_key"] = "nocategory_here";
    json bare_pack = ok("tdr_get_resolution_pack", {{"defectId", save_defect(bare)["id"]}});
    EXPECT_EQ(bare_pack["resolutions"], json::array());
    EXPECT_EQ(bare_pack["suggested_library_entries"], json::array());
}

// Every entry that lists the defect's key is offered, however many, in the
// library's order (its sort order, then its title); the key is matched as
// typed, so an entry listing it in other capitals is not offered.
TEST_F(Tdr, EveryEntryListingTheDefectsKeyIsOfferedInLibraryOrder) {
    exec("INSERT INTO tdr_common_library (id, library_key, category, title, defect_keys_json, sort_order, is_system, "
         "created_at, updated_at) VALUES "
         "('e1', 'k1', 'planning', 'Second', '[\"my_own_key\"]', 500, 0, 't', 't'), "
         "('e2', 'k2', 'general', 'First', '[\"other\",\"my_own_key\"]', -1, 0, 't', 't'), "
         "('e3', 'k3', 'general', 'B third', '[\"my_own_key\"]', 600, 0, 't', 't'), "
         "('e4', 'k4', 'general', 'A third', '[\"my_own_key\"]', 600, 0, 't', 't'), "
         "('e5', 'k5', 'general', 'Last', '[\"my_own_key\"]', 700, 0, 't', 't'), "
         "('e6', 'k6', 'general', 'Capitals', '[\"My_Own_Key\"]', 0, 0, 't', 't')");
    json d = defect(matter_id_, "my_own_key");
    d["investigation_item_key"] = "planning_permission";
    const json pack = ok("tdr_get_resolution_pack", {{"defectId", save_defect(d)["id"]}});
    json offered = json::array();
    for (const auto& e : pack["suggested_library_entries"]) offered.push_back(e["id"]);
    EXPECT_EQ(offered, json({"e2", "e1", "e4", "e3", "e5"}));
}

// Without a tag match the category is the item key up to its first "_"
// (the whole key without one, nothing before a leading one), "general" with
// no key; a category no entry has offers nothing, and the pack still
// carries the defect's resolutions.
TEST_F(Tdr, TheFallbackCategoryComesFromTheItemKey) {
    exec("INSERT INTO tdr_common_library (id, library_key, category, title, created_at, updated_at, is_system) VALUES "
         "('blank', 'blank', '', 'No category', 't', 't', 0), ('gen', 'gen', 'general', 'General', 't', 't', 0)");
    struct Case {
        const char* what;
        json item_key;
        std::string category;  // "-" when nothing is offered
    };
    const std::vector<Case> cases = {
        {"a key without an underscore", "boundaries", "boundaries"},
        {"an empty key", "", ""},
        {"a leading underscore", "_planning", ""},
        {"no key", nullptr, "general"},
        {"a category no entry has", "nothing_here", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json d = defect(matter_id_, "my_own_key");
        d["investigation_item_key"] = c.item_key;
        const json saved = save_defect(d);
        ok("tdr_save_resolution", {{"resolution", resolution(saved, "requisition", "R", "B")}});
        const json pack = ok("tdr_get_resolution_pack", {{"defectId", saved["id"]}});
        EXPECT_EQ(pack["resolutions"].size(), 1u);
        const json& offered = pack["suggested_library_entries"];
        if (c.category == "-") {
            EXPECT_EQ(offered, json::array());
            continue;
        }
        ASSERT_FALSE(offered.empty());
        EXPECT_LE(offered.size(), 3u);
        for (const auto& e : offered) EXPECT_EQ(e["category"], c.category);
    }
}

TEST_F(Tdr, StoredTextsReadLenientlyAndArgumentsStrictly) {
    json saved = save_defect(defect(matter_id_, "defect_flood_risk"));
    json item = detail()["investigation_items"][0];
    exec("UPDATE tdr_defects SET risk_level = 'Critical', status = 'closed', source = 'import', links_json = '[]'");
    exec("UPDATE tdr_matter_meta SET mode = 'Full', investigation_status = 'paused'");
    exec("UPDATE tdr_investigation_items SET status = 'blocked' WHERE id = ?1", item["id"].get<std::string>());
    json d = detail();
    EXPECT_EQ(d["defects"][0]["risk_level"], "medium");
    EXPECT_EQ(d["defects"][0]["status"], "open");
    EXPECT_EQ(d["defects"][0]["source"], "manual");
    EXPECT_EQ(d["defects"][0]["links"], json::object());
    EXPECT_EQ(d["meta"]["mode"], "quick");
    EXPECT_EQ(d["meta"]["investigation_status"], "not_started");
    EXPECT_EQ(d["investigation_items"][0]["status"], "pending");
    // Only the exact word gives the full checklist: an empty stored mode is quick too.
    exec("UPDATE tdr_matter_meta SET mode = ''");
    EXPECT_EQ(detail()["meta"]["mode"], "quick");

    struct Case {
        json change;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{{"status", "Open"}},
         "unknown variant `Open`, expected one of `open`, `investigating`, `proposed_resolution`, `resolved`, "
         "`waived`, `escalated`"},
        // Both wrong: "status" sorts before "title", so it is the one reported.
        {{{"status", 5}, {"title", 7}}, "invalid type: integer `5`"},
        {{{"sort_order", 3.0}}, "invalid type: floating point `3.0`"},
        {{{"sort_order", 2147483648LL}}, "invalid value: integer `2147483648`"},
        {{{"links", nullptr}}, "invalid type: null, expected a map"},
        {{{"risk_level", "Critical"}}, "unknown variant `Critical`"},
    };
    for (const auto& c : cases) {
        json bad = saved;
        for (auto& [k, v] : c.change.items()) bad[k] = v;
        std::string err = fail("tdr_save_defect", {{"defect", bad}});
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.change.dump() << " -> " << err;
    }
    json missing = saved;
    missing.erase("title");
    missing.erase("created_at");
    EXPECT_NE(fail("tdr_save_defect", {{"defect", missing}}).find("missing field `title`"), std::string::npos);
    EXPECT_NE(fail("tdr_save_settings", {{"settings", {{"default_mode", "Quick"}}}})
                  .find("unknown variant `Quick`, expected `quick` or `full`"),
              std::string::npos);
}

// Each set falls back to its own value, whatever the column's default: an
// item's risk the set's medium though the column gives new rows low, and a
// stored word in capitals or an empty one never reads as the value it names.
TEST_F(Tdr, AStoredTextOfNoValueReadsAsItsSetsFallback) {
    a_defect_with_its_advice_letter();
    struct Case {
        const char* sql;
        const char* row;
        const char* key;
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"UPDATE tdr_defects SET risk_level = 'CRITICAL'", "defect", "risk_level", "critical", "medium"},
        {"UPDATE tdr_defects SET risk_level = ''", "defect", "risk_level", "medium", "medium"},
        {"UPDATE tdr_defects SET status = 'Escalated'", "defect", "status", "escalated", "open"},
        {"UPDATE tdr_defects SET source = ''", "defect", "source", "manual", "manual"},
        {"UPDATE tdr_investigation_items SET risk_level = 'Critical' WHERE item_key = 'root_deed_chain'", "deed item",
         "risk_level", "high", "medium"},
        {"UPDATE tdr_investigation_items SET status = 'Clear' WHERE item_key = 'root_deed_chain'", "deed item",
         "status", "pending", "pending"},
        {"UPDATE tdr_common_library SET resolution_type = 'Insurance' WHERE library_key = 'ins_flood'",
         "library entry", "resolution_type", "insurance", "requisition"},
        {"UPDATE tdr_templates SET category = 'Client_Advice' WHERE template_key = 'risk_advice_client'", "template",
         "category", "client_advice", "investigation"},
        {"UPDATE tdr_generated_documents SET category = 'CLIENT_ADVICE'", "generated", "category", "client_advice",
         "investigation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(shown(c.row)[c.key], c.before);
        exec(c.sql);
        EXPECT_EQ(shown(c.row)[c.key], c.after);
    }
}

// A stored value of a set that is no text at all (a blob, or bytes that are
// no UTF-8, left by a hand edit) names no value either: it reads as the set's
// fallback, and the document, the lists and the settings still open.
TEST_F(Tdr, AStoredValueThatIsNoTextReadsAsItsSetsFallback) {
    a_defect_with_its_advice_letter();
    const std::string blob = "X'FF00'", bad_bytes = "CAST(X'C328' AS TEXT)";
    struct Case {
        const char* table;
        const char* where;
        const char* column;
        const char* row;
        const char* key;
        const char* kept;      // a stored value of the set, read as itself
        const char* fallback;  // what no text reads as
    };
    const std::vector<Case> cases = {
        {"tdr_defects", "1", "risk_level", "defect", "risk_level", "critical", "medium"},
        {"tdr_defects", "1", "status", "defect", "status", "escalated", "open"},
        {"tdr_defects", "1", "source", "defect", "source", "auto_detect", "manual"},
        {"tdr_investigation_items", "item_key = 'root_deed_chain'", "status", "deed item", "status", "clear",
         "pending"},
        {"tdr_investigation_items", "item_key = 'root_deed_chain'", "risk_level", "deed item", "risk_level", "high",
         "medium"},
        {"tdr_matter_meta", "1", "mode", "meta", "mode", "full", "quick"},
        {"tdr_matter_meta", "1", "investigation_status", "meta", "investigation_status", "under_review",
         "not_started"},
        {"tdr_settings", "1", "default_mode", "settings", "default_mode", "full", "quick"},
        {"tdr_common_library", "library_key = 'ins_flood'", "resolution_type", "library entry", "resolution_type",
         "insurance", "requisition"},
        {"tdr_templates", "template_key = 'risk_advice_client'", "category", "template", "category",
         "client_advice", "investigation"},
        {"tdr_generated_documents", "1", "category", "generated", "category", "client_advice", "investigation"},
    };
    for (const auto& c : cases) {
        for (const std::string& stored : {blob, bad_bytes}) {
            SCOPED_TRACE(std::string(c.table) + "." + c.column + " = " + stored);
            const std::string set = std::string("UPDATE ") + c.table + " SET " + c.column + " = ";
            exec(set + "?1 WHERE " + c.where, std::string(c.kept));
            EXPECT_EQ(shown(c.row)[c.key], c.kept);
            exec(set + stored + " WHERE " + c.where);
            EXPECT_EQ(shown(c.row)[c.key], c.fallback);
        }
    }
}

// The matter document sent back by the workspace, read by its keys or as an
// array of its values, its modes and statuses only in their exact words.
TEST_F(Tdr, TheSentDocumentReadsByItsOwnRules) {
    json d = detail();
    d.erase("wip");
    d.erase("recent_documents");
    d.erase("suggestions");
    auto with = [&](const std::function<void(json&)>& change) {
        json v = d;
        change(v);
        return v;
    };
    auto as_values = [&](json v) {
        json a = json::array();
        for (const char* k : {"schema_version", "matter_id", "meta", "investigation_items", "defects", "wip",
                              "recent_documents", "suggestions", "created_at", "updated_at"})
            a.push_back(k == std::string("wip") ? detail()["wip"] : v.value(k, json::array()));
        return a;
    };
    json ten = as_values(d);
    json nine = ten;
    nine.erase(nine.size() - 1);
    json eleven = ten;
    eleven.push_back(nullptr);
    const json meta_values = {"full", "resolved", nullptr, nullptr, "2026.1"};
    expect_reads("tdr_save_detail", "detail", json::object(), {
        {"as sent", d, ""},
        {"a key it does not have", with([](json& v) { v["property"] = "4 Elm Row"; }), ""},
        {"a schema version below zero", with([](json& v) { v["schema_version"] = -1; }), ""},
        {"null notes and no generation time", with([](json& v) {
             v["meta"]["notes"] = nullptr;
             v["meta"].erase("last_generated_at");
         }), ""},
        {"an item's status as a one-key object",
         with([](json& v) { v["investigation_items"][0]["status"] = {{"clear", nullptr}}; }), ""},
        {"the document as its values", ten, ""},
        {"the meta as its values", with([&](json& v) { v["meta"] = meta_values; }), ""},
        {"without its matter", with([](json& v) { v.erase("matter_id"); }), "missing field `matter_id`"},
        {"a fractional schema version", with([](json& v) { v["schema_version"] = 1.5; }),
         "invalid type: floating point `1.5`, expected i32"},
        {"nine values", nine, "invalid length 9, expected struct TdrMatterDetail with 10 elements"},
        {"eleven values", eleven, "invalid length 11, expected fewer elements in array"},
        {"the meta as four values", with([&](json& v) { v["meta"] = json(meta_values.begin(), meta_values.end() - 1); }),
         "invalid length 4, expected struct TdrMeta with 5 elements"},
        {"the counts as seven values", with([](json& v) { v["wip"] = {0, 0, 0, 0, 0, 0, 0}; }),
         "invalid length 7, expected struct WipSummary with 8 elements"},
        {"a mode in capitals", with([](json& v) { v["meta"]["mode"] = "Quick"; }),
         "unknown variant `Quick`, expected `quick` or `full`"},
        {"an item's status as two keys",
         with([](json& v) { v["investigation_items"][0]["status"] = {{"clear", nullptr}, {"pending", nullptr}}; }),
         "invalid value: map, expected map with a single key"},
        {"an item's status as an empty object",
         with([](json& v) { v["investigation_items"][0]["status"] = json::object(); }),
         "invalid value: map, expected map with a single key"},
        {"an item's status as a number", with([](json& v) { v["investigation_items"][0]["status"] = 2; }),
         "invalid type: integer `2`, expected string or map"},
        {"a time that is a number", with([](json& v) { v["created_at"] = 5; }),
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"a time without its offset", with([](json& v) { v["updated_at"] = "2026-01-01T00:00:00"; }),
         "premature end of input"},
        // Of two wrong values the first by key text is told ("defects" before
        // "meta"), of two absent keys the first the record declares.
        {"a wrong defects list and a wrong meta", with([](json& v) {
             v["defects"] = "x";
             v["meta"] = 5;
         }),
         "invalid type: string \"x\", expected a sequence"},
        {"without its schema version and its meta", with([](json& v) {
             v.erase("schema_version");
             v.erase("meta");
         }),
         "missing field `schema_version`"},
        {"a meta without its catalogue version", with([](json& v) { v["meta"].erase("catalog_version"); }),
         "missing field `catalog_version`"},
        {"a null matter", with([](json& v) { v["matter_id"] = nullptr; }), "invalid type: null, expected a string"},
        {"a count past 32 bits", with([](json& v) { v["wip"] = {0, 0, 0, 0, 0, 0, 0, 2147483648LL}; }),
         "invalid value: integer `2147483648`, expected i32"},
        {"the checklist as an object", with([](json& v) { v["investigation_items"] = json::object(); }),
         "invalid type: map, expected a sequence"},
        {"a second item that does not read", with([](json& v) { v["investigation_items"][1] = 5; }),
         "invalid type: integer `5`, expected struct InvestigationItem"},
    });
    // The last document read, its meta given as values, is the one saved.
    EXPECT_EQ(detail()["meta"]["mode"], "full");
    EXPECT_EQ(detail()["meta"]["investigation_status"], "resolved");
}

// The counts beside the document: clear and not applicable items are clear,
// and a defect is open and critical only while neither resolved nor waived.
TEST_F(Tdr, TheCountsFollowTheItemsAndTheDefectsState) {
    json d = detail();
    const int listed = static_cast<int>(d["investigation_items"].size());
    d["investigation_items"][0]["status"] = "clear";
    d["investigation_items"][1]["status"] = "not_applicable";
    d["investigation_items"][2]["status"] = "issue_found";
    struct Case {
        const char* status;
        int open, critical;
    };
    for (const Case& c : {Case{"resolved", 0, 0}, Case{"waived", 0, 0}, Case{"escalated", 1, 1}, Case{"open", 1, 1}}) {
        SCOPED_TRACE(c.status);
        d["defects"] = {defect(matter_id_, "defect_missing_root", c.status, "critical", "only-defect")};
        d = ok("tdr_save_detail", {{"detail", d}});
        EXPECT_EQ(d["wip"]["total_investigation_items"], listed);
        EXPECT_EQ(d["wip"]["items_clear"], 2);
        EXPECT_EQ(d["wip"]["items_with_issues"], 1);
        EXPECT_EQ(d["wip"]["total_defects"], 1);
        EXPECT_EQ(d["wip"]["open_defects"], c.open);
        EXPECT_EQ(d["wip"]["critical_defects"], c.critical);
    }
}

// A stored links text reads as its object of texts, white space around it
// allowed; anything else (another JSON type, a value that is no text, words
// after the object, broken text) as no links.
TEST_F(Tdr, AStoredLinksTextReadsAsItsObjectOrElseAsNoLinks) {
    const std::string id = save_defect(defect(matter_id_, "defect_flood_risk"))["id"];
    const std::pair<const char*, json> cases[] = {
        {R"({"requisition":"R1","search":"S2"})", {{"requisition", "R1"}, {"search", "S2"}}},
        {" \n{\"requisition\":\"R1\"}\t ", {{"requisition", "R1"}}},
        {R"({"requisition":"R1"} and more)", json::object()},
        {R"({"requisition":1})", json::object()},
        {"[]", json::object()},
        {"{broken", json::object()},
        {"", json::object()},
    };
    for (const auto& [stored, links] : cases) {
        SCOPED_TRACE(stored);
        exec("UPDATE tdr_defects SET links_json = ?1 WHERE id = ?2", std::string(stored), id);
        EXPECT_EQ(ok("tdr_get_defect", {{"id", id}})["links"], links);
    }
}

// The matter's defects by their order, those of one order oldest first; a
// defect's events newest first, kept when it is deleted; none for a matter
// or a defect that has none.
TEST_F(Tdr, DefectsListByOrderThenAgeAndTheirEventsNewestFirst) {
    EXPECT_EQ(ok("tdr_list_defects", {{"matterId", matter_id_}}), json::array());
    EXPECT_EQ(ok("tdr_list_defect_events", {{"defectId", "no-such-defect"}}), json::array());
    std::vector<std::string> ids;
    for (const auto& [key, order, created] : {std::tuple{"defect_flood_risk", 1, "2026-01-01T09:00:00+00:00"},
                                              std::tuple{"defect_lease_short", 0, "2026-01-03T09:00:00+00:00"},
                                              std::tuple{"defect_mud_arrears", 0, "2026-01-02T09:00:00+00:00"}}) {
        json d = defect(matter_id_, key);
        d["sort_order"] = order;
        ids.push_back(save_defect(d)["id"]);
        exec("UPDATE tdr_defects SET created_at = ?1 WHERE id = ?2", std::string(created), ids.back());
    }
    json listed = json::array();
    for (const auto& d : ok("tdr_list_defects", {{"matterId", matter_id_}})) listed.push_back(d["defect_key"]);
    EXPECT_EQ(listed, json({"defect_mud_arrears", "defect_lease_short", "defect_flood_risk"}));

    exec("INSERT INTO tdr_defect_events (id, defect_id, matter_id, event_type, actor_profile_id, details_json, "
         "created_at) VALUES ('later', ?1, ?2, 'note', 'profile-master', '{\"said\":\"x\"}', '2999-01-01T00:00:00+00:00')",
         ids[0], matter_id_);
    ok("tdr_delete_defect", {{"id", ids[0]}});
    const json events = ok("tdr_list_defect_events", {{"defectId", ids[0]}});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["id"], "later");
    EXPECT_EQ(events[0]["actor_profile_id"], "profile-master");
    EXPECT_EQ(events[0]["details_json"], "{\"said\":\"x\"}");
    EXPECT_EQ(events[1]["event_type"], "created");
    EXPECT_NULL_MEMBER(events[1], "actor_profile_id");
    EXPECT_EQ(events[1]["details_json"], "{}");
}

// A defect and a resolution as a caller may send them: the array form of
// exactly sixteen and twelve values, a link that is no text, a resolution
// status the tool never sets, a time with an offset.
TEST_F(Tdr, ADefectAndAResolutionReadInTheirArrayFormsAndAsTheirKeysSay) {
    json saved = save_defect(defect(matter_id_, "defect_flood_risk"));
    json r = ok("tdr_save_resolution", {{"resolution", resolution(saved, "requisition", "R", "Body")}});
    auto values = [](const json& record, std::size_t n) {
        json a = json::array();
        for (const char* key : {"id", "matter_id", "defect_key", "title", "description", "risk_level", "status",
                                "source", "investigation_item_key", "sdd_finding_id", "rot_item_key", "links", "notes",
                                "sort_order", "created_at", "updated_at"})
            if (record.contains(key)) a.push_back(record[key]);
        while (a.size() > n) a.erase(a.size() - 1);
        while (a.size() < n) a.push_back(nullptr);
        return a;
    };
    auto resolution_values = [&](std::size_t n) {
        json a = json::array();
        for (const char* key : {"id", "defect_id", "matter_id", "resolution_type", "title", "body_text",
                                "library_entry_id", "status", "pushed_to_tool", "pushed_ref", "created_at",
                                "updated_at"})
            a.push_back(r[key]);
        while (a.size() > n) a.erase(a.size() - 1);
        while (a.size() < n) a.push_back(nullptr);
        return a;
    };
    EXPECT_EQ(ok("tdr_save_defect", {{"defect", values(saved, 16)}})["id"], saved["id"]);
    EXPECT_EQ(ok("tdr_save_resolution", {{"resolution", resolution_values(12)}})["id"], r["id"]);
    struct Case {
        const char* command;
        const char* key;
        json value;
        std::string expected;
    };
    const std::vector<Case> refused = {
        {"tdr_save_defect", "defect", values(saved, 15), "invalid length 15, expected struct TitleDefect with 16 elements"},
        {"tdr_save_defect", "defect", values(saved, 17), "invalid length 17, expected fewer elements in array"},
        {"tdr_save_defect", "defect", "defect", "invalid type: string \"defect\", expected struct TitleDefect"},
        {"tdr_save_resolution", "resolution", resolution_values(11),
         "invalid length 11, expected struct Resolution with 12 elements"},
        {"tdr_save_resolution", "resolution", resolution_values(13), "invalid length 13, expected fewer elements in array"},
    };
    for (const auto& c : refused) {
        const std::string err = fail(c.command, {{c.key, c.value}});
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    }
    json linked = saved;
    linked["links"] = {{"requisition", 1}};
    EXPECT_NE(fail("tdr_save_defect", {{"defect", linked}}).find("invalid type: integer `1`, expected a string"),
              std::string::npos);
    linked["links"] = {{"requisition", "R1"}};
    linked["category"] = "title";
    linked["updated_at"] = "2026-03-01T10:00:00+01:00";
    linked["sort_order"] = -2147483648LL;
    json relinked = ok("tdr_save_defect", {{"defect", linked}});
    EXPECT_EQ(relinked["links"], json({{"requisition", "R1"}}));
    EXPECT_FALSE(relinked.contains("category"));
    EXPECT_EQ(relinked["sort_order"], -2147483648LL);
    EXPECT_EQ(relinked.size(), 16u);
    // Written in the record's own order, the optional texts as null.
    const std::string written = call("tdr_get_defect", {{"id", saved["id"]}}).json;
    std::size_t at = 0;
    for (const char* key : {"id", "matter_id", "defect_key", "title", "description", "risk_level", "status", "source",
                            "investigation_item_key", "sdd_finding_id", "rot_item_key", "links", "notes",
                            "sort_order", "created_at", "updated_at"}) {
        const std::size_t next = written.find("\"" + std::string(key) + "\":", at);
        ASSERT_NE(next, std::string::npos) << key << " in " << written;
        at = next;
    }
    EXPECT_NE(written.find("\"sdd_finding_id\":null"), std::string::npos) << written;
    json unlinked = saved;
    unlinked.erase("links");
    EXPECT_NE(fail("tdr_save_defect", {{"defect", unlinked}}).find("missing field `links`"), std::string::npos);

    r["status"] = "accepted";
    EXPECT_EQ(ok("tdr_save_resolution", {{"resolution", r}})["status"], "accepted");
}

// A resolution keeps the defect, matter and creation time of its first save,
// whatever a later save sends; a deleted one, or one sent under another
// defect, is refused and its row left as it was. The pack lists the live
// ones newest first; the library answers every live entry, a key list that
// does not read as none.
TEST_F(Tdr, AResolutionKeepsWhatItsFirstSaveFixedAndTheLibraryReadsEveryLiveEntry) {
    json d = save_defect(defect(matter_id_, "defect_flood_risk"));
    json other = save_defect(defect(matter_id_, "defect_judgment_lrm"));
    json first = ok("tdr_save_resolution", {{"resolution", resolution(d, "requisition", "R", "Body")}});
    EXPECT_EQ(first["id"].get<std::string>().size(), 36u);
    EXPECT_NE(first["created_at"], "2026-01-01T10:00:00Z");
    json chosen = resolution(d, "indemnity", "Chosen", "B");
    chosen["id"] = "res-chosen";
    EXPECT_EQ(ok("tdr_save_resolution", {{"resolution", chosen}})["id"], "res-chosen");

    json again = first;
    again["resolution_type"] = "insurance";
    again["title"] = "Cover";
    again["library_entry_id"] = "lib-1";
    again["created_at"] = "2020-01-01T00:00:00Z";
    again["updated_at"] = "2020-01-01T00:00:00Z";
    json resaved = ok("tdr_save_resolution", {{"resolution", again}});
    EXPECT_EQ(resaved["created_at"], first["created_at"]);
    EXPECT_NE(resaved["updated_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(resaved["resolution_type"], "insurance");
    EXPECT_EQ(resaved["library_entry_id"], "lib-1");

    const std::string rows = "SELECT group_concat(id || defect_id || title || coalesce(deleted_at, '-'), ';') FROM "
                             "(SELECT * FROM tdr_resolutions ORDER BY id)";
    json moved = resaved;
    moved["defect_id"] = other["id"];
    moved["title"] = "Moved";
    exec("UPDATE tdr_resolutions SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = 'res-chosen'");
    chosen["title"] = "Back again";
    const std::string before = text(rows);
    for (const json& refused : {moved, chosen}) {
        EXPECT_NE(fail("tdr_save_resolution", {{"resolution", refused}}).find("Resolution not found after save"),
                  std::string::npos);
        EXPECT_EQ(text(rows), before) << refused["title"];
    }

    exec("UPDATE tdr_resolutions SET created_at = '2026-01-01T00:00:00Z' WHERE id = ?1", first["id"].get<std::string>());
    json later = ok("tdr_save_resolution", {{"resolution", resolution(d, "retention", "Later", "B")}});
    const json pack = ok("tdr_get_resolution_pack", {{"defectId", d["id"]}});
    json listed = json::array();
    for (const auto& r : pack["resolutions"]) listed.push_back(r["id"]);
    EXPECT_EQ(listed, json({later["id"], first["id"]}));

    exec("INSERT INTO tdr_common_library (id, library_key, category, title, defect_keys_json, sort_order, is_system, "
         "created_at, updated_at, deleted_at) VALUES "
         "('own-b', 'own', 'general', 'B own', '[1,2]', -5, 0, 't', 't', NULL), "
         "('own-a', 'own', 'general', 'A own', 'not json', -5, 0, 't', 't', NULL), "
         "('gone', 'gone', 'general', 'Gone', '[]', -9, 0, 't', 't', '2026-01-01T00:00:00Z')");
    json library = ok("tdr_list_common_library", json::object());
    ASSERT_GE(library.size(), 2u);
    EXPECT_EQ(library[0]["id"], "own-a");
    EXPECT_EQ(library[1]["id"], "own-b");
    EXPECT_EQ(library[0]["is_system"], false);
    EXPECT_EQ(library[0]["defect_keys"], json::array());
    EXPECT_EQ(library[1]["defect_keys"], json::array());
    for (const auto& e : library) EXPECT_NE(e["id"], "gone");
}

// Stored columns that do not read cleanly never fail the pack or the
// library: a type in other words is a requisition, a time that is not
// RFC 3339 is read as now (while the list keeps the stored text's order),
// an offset time is answered in UTC, and any flag but 0 is a system entry.
TEST_F(Tdr, StoredRowsThatDoNotReadCleanlyStillList) {
    json d = save_defect(defect(matter_id_, "defect_own_key"));
    const std::string odd = ok("tdr_save_resolution", {{"resolution", resolution(d, "insurance", "Odd", "B")}})["id"];
    const std::string plain = ok("tdr_save_resolution", {{"resolution", resolution(d, "indemnity", "Plain", "B")}})["id"];
    exec("UPDATE tdr_resolutions SET resolution_type = 'Insurance', created_at = 'yesterday', "
         "updated_at = '2026-03-01T10:00:00+01:00' WHERE id = ?1",
         odd);
    exec("INSERT INTO tdr_common_library (id, library_key, category, title, defect_keys_json, sort_order, is_system, "
         "created_at, updated_at) VALUES ('two', 'own', 'general', 'Own', '[\"defect_own_key\"]', -9, 2, 'soon', 'soon')");
    const std::string before = tb::db::now_rfc3339().substr(0, 19);

    const json pack = ok("tdr_get_resolution_pack", {{"defectId", d["id"]}});
    ASSERT_EQ(pack["resolutions"].size(), 2u);
    const json& first = pack["resolutions"][0];
    EXPECT_EQ(first["id"], odd);  // "yesterday" sorts after every digit
    EXPECT_EQ(pack["resolutions"][1]["id"], plain);
    EXPECT_EQ(first["resolution_type"], "requisition");
    EXPECT_EQ(first["updated_at"], "2026-03-01T09:00:00Z");
    EXPECT_GE(first["created_at"].get<std::string>().substr(0, 19), before);

    ASSERT_EQ(pack["suggested_library_entries"].size(), 1u);
    const json& entry = pack["suggested_library_entries"][0];
    EXPECT_EQ(entry["id"], "two");
    EXPECT_EQ(entry["is_system"], true);
    EXPECT_GE(entry["created_at"].get<std::string>().substr(0, 19), before);
    const json listed = ok("tdr_list_common_library", json::object())[0];
    EXPECT_EQ(listed["id"], "two");
    EXPECT_EQ(listed["is_system"], true);
}

TEST_F(Tdr, AnIdOfAnotherMattersRowIsRefusedBeforeAnythingIsWritten) {
    std::string other = new_matter("Other matter", "KB-0002");
    json theirs = save_defect(defect(other, "defect_flood_risk"));
    json mine = theirs;
    mine["matter_id"] = matter_id_;
    mine["title"] = "Taken over";
    EXPECT_EQ(fail("tdr_save_defect", {{"defect", mine}}),
              "Validation error: Defect " + theirs["id"].get<std::string>() + " belongs to another matter");
    EXPECT_EQ(text("SELECT title FROM tdr_defects"), "Defect defect_flood_risk");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta WHERE matter_id = '" + matter_id_ + "'"), 0);

    json item = detail(other)["investigation_items"][0];
    item["matter_id"] = matter_id_;
    EXPECT_NE(fail("tdr_save_investigation_item", {{"item", item}}).find("belongs to another matter"), std::string::npos);

    json r = ok("tdr_save_resolution", {{"resolution", resolution(theirs, "requisition", "R", "Body")}});
    r["matter_id"] = matter_id_;
    EXPECT_NE(fail("tdr_save_resolution", {{"resolution", r}}).find("belongs to another matter"), std::string::npos);

    json s = ok("tdr_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", other}, {"label", "L"}, {"input_json", "{}"},
                                                    {"result_json", "{}"}, {"created_at", "2026-01-01T00:00:00Z"},
                                                    {"updated_at", "2026-01-01T00:00:00Z"}}}});
    s["matter_id"] = matter_id_;
    EXPECT_NE(fail("tdr_save_scenario", {{"scenario", s}}).find("belongs to another matter"), std::string::npos);
}

// A matter holds one live item per key (the checklist shows the first of a
// key): an item sent with an id that names no row is saved onto the matter's
// row of its key, a row cannot take a key another of its rows holds, and
// another matter's row of that key is never touched.
TEST_F(Tdr, AnItemWithoutAStoredIdIsSavedOntoTheMattersRowOfItsKey) {
    const json held = detail()["investigation_items"][0];
    const std::string held_id = held["id"];
    const std::string other = new_matter("Sale of 9 Oak Lane", "KB-0002");
    const std::string theirs = detail(other)["investigation_items"][0]["id"];
    auto rows_of = [&](const std::string& matter, const std::string& key) {
        return count("SELECT COUNT(*) FROM tdr_investigation_items WHERE matter_id = '" + matter + "' AND item_key = '" +
                     key + "'");
    };
    for (const std::string id : {"", "0f5c9a52-7d2e-4b8e-9a51-3c1d2e4f5a6b"}) {
        json sent = held;
        sent["id"] = id;
        sent["notes"] = "Checked " + id;
        sent["status"] = "clear";
        json saved = ok("tdr_save_investigation_item", {{"item", sent}});
        EXPECT_EQ(saved["id"], held_id) << id;
        EXPECT_EQ(saved["notes"], "Checked " + id);
        EXPECT_EQ(rows_of(matter_id_, "root_deed_chain"), 1) << id;
        EXPECT_EQ(detail()["investigation_items"][0]["notes"], "Checked " + id);
    }
    EXPECT_EQ(text("SELECT status FROM tdr_investigation_items WHERE id = ?1", theirs), "pending");
    EXPECT_EQ(text("SELECT quote(notes) FROM tdr_investigation_items WHERE id = ?1", theirs), "NULL");

    // A key of its own is a new row; two of one key in a list are one row.
    json own = held;
    own["id"] = "";
    own["item_key"] = "custom_check";
    json twice = json::array({own, own});
    twice[1]["notes"] = "Second";
    json both = ok("tdr_bulk_save_investigation_items", {{"items", twice}});
    EXPECT_EQ(both[0]["id"], both[1]["id"]);
    EXPECT_EQ(rows_of(matter_id_, "custom_check"), 1);
    EXPECT_EQ(text("SELECT notes FROM tdr_investigation_items WHERE item_key = 'custom_check'"), "Second");

    json moved = both[1];
    moved["item_key"] = "root_deed_chain";
    EXPECT_EQ(fail("tdr_save_investigation_item", {{"item", moved}}),
              "Validation error: Another investigation item of this matter has the key root_deed_chain");
    EXPECT_EQ(rows_of(matter_id_, "custom_check"), 1);
    EXPECT_EQ(rows_of(matter_id_, "root_deed_chain"), 1);
}

// An item saved before the matter's checklist is first set up keeps its
// work: the set-up that follows the save adds only the keys the matter does
// not hold, so the checklist shows the item as saved.
TEST_F(Tdr, AnItemSavedBeforeTheMattersFirstTouchIsItsRowOfThatKey) {
    const json seeded = detail()["investigation_items"][0];
    struct Case {
        const char* command;
        const char* argument;
        const char* reference;
    };
    for (const Case& k : {Case{"tdr_save_investigation_item", "item", "KB-0002"},
                          Case{"tdr_bulk_save_investigation_items", "items", "KB-0003"}}) {
        const std::string fresh = new_matter("Sale of 9 Oak Lane", k.reference);
        json sent = seeded;
        sent["id"] = "";
        sent["matter_id"] = fresh;
        sent["status"] = "clear";
        sent["notes"] = "Checked";
        const json arg = std::string(k.argument) == "items" ? json::array({sent}) : sent;
        ok(k.command, {{k.argument, arg}});
        EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items WHERE matter_id = '" + fresh +
                        "' AND item_key = '" + seeded["item_key"].get<std::string>() + "'"),
                  1)
            << k.command;
        EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items WHERE matter_id = '" + fresh + "'"), 33)
            << k.command;
        const json shown = detail(fresh)["investigation_items"][0];
        EXPECT_EQ(shown["status"], "clear") << k.command;
        EXPECT_EQ(shown["notes"], "Checked") << k.command;
    }
}

TEST_F(Tdr, ABulkSaveIsOneStep) {
    json items = detail()["investigation_items"];
    json batch = json::array({items[0], items[1], items[2]});
    batch[0]["status"] = "clear";
    batch[1]["matter_id"] = "no-such-matter";
    batch[1]["id"] = "";
    EXPECT_EQ(fail("tdr_bulk_save_investigation_items", {{"items", batch}}), "Not found: Matter not found: no-such-matter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items WHERE status = 'clear'"), 0);
    batch[1] = items[1];
    EXPECT_EQ(ok("tdr_bulk_save_investigation_items", {{"items", batch}}).size(), 3u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items WHERE status = 'clear'"), 1);
}

// A snapshot freezes the detail as assembled at that moment, its summary,
// suggestions and recent documents included; snapshots only accumulate.
TEST_F(Tdr, VersionsFreezeTheWholeDetailAndListNewestFirst) {
    save_defect(defect(matter_id_, "defect_missing_root", "open", "critical"));
    const json first = ok("tdr_save_version", {{"matterId", matter_id_}, {"label", ""}});
    EXPECT_EQ(first["label"], "");
    EXPECT_EQ(first["matter_id"], matter_id_);
    const json snap = json::parse(first["snapshot_json"].get<std::string>());
    std::vector<std::string> keys;
    const auto in_order = nlohmann::ordered_json::parse(first["snapshot_json"].get<std::string>());
    for (const auto& [k, v] : in_order.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "matter_id", "meta", "investigation_items", "defects",
                                              "wip", "recent_documents", "suggestions", "created_at", "updated_at"}));
    EXPECT_EQ(snap["wip"]["critical_defects"], 1);
    ASSERT_FALSE(snap["suggestions"].empty());
    EXPECT_EQ(snap["suggestions"][0]["template_key"], "partner_review_note");

    const json second = ok("tdr_save_version", {{"matterId", matter_id_}, {"label", "Before exchange"}});
    const json third = ok("tdr_save_version", {{"matterId", matter_id_}, {"label", "After exchange"}});
    const struct {
        const json& v;
        const char* at;
    } stamped[] = {{first, "2026-03-01T09:00:00Z"}, {second, "2026-03-03T09:00:00Z"}, {third, "2026-03-02T09:00:00Z"}};
    for (const auto& s : stamped)
        exec("UPDATE tdr_versions SET created_at = ?1 WHERE id = ?2", std::string(s.at), s.v["id"].get<std::string>());
    std::vector<std::string> labels;
    for (const auto& v : ok("tdr_list_versions", {{"matterId", matter_id_}})) labels.push_back(v["label"]);
    EXPECT_EQ(labels, (std::vector<std::string>{"Before exchange", "After exchange", ""}));
    EXPECT_EQ(text("SELECT snapshot_json FROM tdr_versions WHERE id = '" + first["id"].get<std::string>() + "'"),
              first["snapshot_json"].get<std::string>());
    // A stored time that does not read is answered as the time of the listing.
    exec("UPDATE tdr_versions SET created_at = 'garbage' WHERE id = ?1", third["id"].get<std::string>());
    const std::string listed_from = tb::db::now_rfc3339().substr(0, 19);
    const json listed = ok("tdr_list_versions", {{"matterId", matter_id_}});
    const auto unread = std::find_if(listed.begin(), listed.end(), [&](const json& v) { return v["id"] == third["id"]; });
    ASSERT_NE(unread, listed.end());
    EXPECT_GE((*unread)["created_at"].get<std::string>().substr(0, 19), listed_from);

    // Listing checks no matter and sets none up.
    EXPECT_EQ(ok("tdr_list_versions", {{"matterId", "no-such-matter"}}), json::array());
    EXPECT_EQ(fail("tdr_save_version", {{"matterId", "no-such-matter"}, {"label", "x"}}),
              "Not found: Matter not found: no-such-matter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta WHERE matter_id = 'no-such-matter'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_versions"), 3);
}

// The document's lists and counts come from the live rows alone: the twenty
// newest documents, newest first; the drafts and pushed resolutions not
// deleted. Meta times that no longer parse read as the time of the read.
TEST_F(Tdr, TheDocumentTakesTheTwentyNewestLiveDocumentsAndCountsLiveResolutions) {
    const std::string before = detail()["created_at"];
    const std::string tpl = text("SELECT id FROM tdr_templates ORDER BY id LIMIT 1");
    for (int day = 1; day <= 23; ++day) {
        const std::string when = "2026-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T09:00:00Z";
        exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, created_at, updated_at, "
             "deleted_at) VALUES (?1, ?2, ?3, ?1, ?4, ?4, ?5)",
             "doc-" + std::to_string(day), matter_id_, tpl, when, day == 23 ? std::optional<std::string>(when) : std::nullopt);
    }
    const json d = save_defect(defect(matter_id_, "defect_flood_risk"));
    const struct {
        const char* id;
        const char* status;
        std::optional<std::string> pushed_to, deleted_at;
    } resolutions[] = {
        {"r-draft", "draft", std::nullopt, std::nullopt},
        {"r-pushed", "approved", "requisitions-on-title", std::nullopt},
        {"r-draft-pushed", "draft", "undertakings-register", std::nullopt},
        {"r-gone", "draft", "requisitions-on-title", "2026-02-01T00:00:00Z"},
    };
    for (const auto& r : resolutions)
        exec("INSERT INTO tdr_resolutions (id, defect_id, matter_id, status, pushed_to_tool, created_at, updated_at, "
             "deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', ?6)",
             std::string(r.id), d["id"].get<std::string>(), matter_id_, std::string(r.status), r.pushed_to, r.deleted_at);
    exec("UPDATE tdr_matter_meta SET created_at = 'last Tuesday', updated_at = ''");

    const json doc = detail();
    std::vector<std::string> ids;
    for (const auto& g : doc["recent_documents"]) ids.push_back(g["id"]);
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(ids.front(), "doc-22");
    EXPECT_EQ(ids.back(), "doc-3");
    EXPECT_EQ(doc["wip"]["resolutions_draft"], 2);
    EXPECT_EQ(doc["wip"]["resolutions_pushed"], 2);
    for (const char* key : {"created_at", "updated_at"}) {
        const std::string t = doc[key];
        EXPECT_GE(t.substr(0, 19), before.substr(0, 19)) << key;
        EXPECT_EQ(t.back(), 'Z') << key;
    }
}

}  // namespace
}  // namespace tbtest
