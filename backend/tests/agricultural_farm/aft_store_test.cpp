// The farm tool through the dispatcher on a real database file: the matter
// record and its checklist, entitlements, defects with their history,
// resolutions and packs, scenarios, detection, the pushes and the sample.
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "agricultural_farm/aft_fixture.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/db/seeds.hpp"
#include "records/matter/matter.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using Aft = AftFixture;

TEST_F(Aft, AFirstReadSetsUpTheChecklistOfTheDefaultMode) {
    json d = detail();
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_matter_meta"), 1);
    ASSERT_EQ(d["investigation_items"].size(), 41u);
    std::set<int> positions;
    for (const auto& i : d["investigation_items"]) {
        positions.insert(i["sort_order"].get<int>());
        EXPECT_EQ(i["status"], "pending");
    }
    for (int absent : {8, 19, 23, 27, 28, 36, 43, 44}) EXPECT_EQ(positions.count(absent), 0u) << absent;
    EXPECT_EQ(d["wip"]["total_investigation_items"], 41);
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.2");
    EXPECT_EQ(d["entitlements"]["lpis_parcels"], json::array());
    EXPECT_EQ(detail()["investigation_items"], d["investigation_items"]);  // a second read adds nothing
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items"), 41);

    // The seeded row and a reader without one agree on the farm's own disclaimer.
    json s = ok("aft_get_settings");
    EXPECT_EQ(s["disclaimer_text"].get<std::string>().rfind("This tool assists with farm transaction preparation", 0), 0u);
    exec("DELETE FROM aft_settings");
    EXPECT_EQ(ok("aft_get_settings")["disclaimer_text"], s["disclaimer_text"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_settings"), 0);
    s["default_mode"] = "full";
    EXPECT_EQ(ok("aft_save_settings", {{"settings", s}})["default_mode"], "full");
    std::string other = new_matter("Second farm", "KB-0002");
    EXPECT_EQ(detail(other)["investigation_items"].size(), 49u);
    EXPECT_EQ(fail("aft_get_detail", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// The farm's settings row as stored and saved, and its first-run seeding on
// a later start: a mode is full only as that exact text, a save stamps its own
// time without raising the sync version, and the built-in templates come back
// whole once none of them is live, while one live library entry keeps the
// library as it is.
TEST_F(Aft, TheSettingsReadAsStoredAndAStartSeedsOnlyWhatHasNoLiveRow) {
    json s = ok("aft_get_settings");
    s.erase("default_exports_path");
    s["default_mode"] = "full";
    s["updated_at"] = "2001-01-01T00:00:00Z";
    json saved = ok("aft_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_NULL_MEMBER(saved, "default_exports_path");
    EXPECT_NE(saved["updated_at"], "2001-01-01T00:00:00Z");
    EXPECT_EQ(text("SELECT updated_at FROM aft_settings").substr(0, 19), saved["updated_at"].get<std::string>().substr(0, 19));
    EXPECT_EQ(text("SELECT default_mode || ':' || quote(default_exports_path) || ':' || sync_version FROM aft_settings"),
              "full:NULL:1");
    // A switch holding any number but 0 is on; a time that does not read is
    // the time of reading, not a date long past.
    exec("UPDATE aft_settings SET default_mode = 'Full', auto_attach_to_new_matters = 5, updated_at = 'not a time'");
    const json odd = ok("aft_get_settings");
    EXPECT_EQ(odd["default_mode"], "quick");
    EXPECT_EQ(odd["auto_attach_to_new_matters"], true);
    EXPECT_GE(odd["updated_at"].get<std::string>().substr(0, 19), saved["updated_at"].get<std::string>().substr(0, 19));
    s.erase("disclaimer_text");
    EXPECT_NE(fail("aft_save_settings", {{"settings", s}}).find("missing field `disclaimer_text`"), std::string::npos);
    EXPECT_EQ(text("SELECT default_mode FROM aft_settings"), "Full");

    const std::string live_templates =
        "SELECT group_concat(id || template_key, ',') FROM (SELECT id, template_key FROM aft_templates "
        "WHERE is_system = 1 AND deleted_at IS NULL ORDER BY sort_order)";
    const std::string before = text(live_templates);
    exec("UPDATE aft_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE is_system = 1");
    exec("UPDATE aft_common_library SET deleted_at = '2026-01-01T00:00:00Z' WHERE is_system = 1 AND sort_order > 0");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(tb::farm::seed_aft_settings(db.value().conn()).ok());
    }
    EXPECT_EQ(text("SELECT group_concat(sort_order || template_key, ',') FROM (SELECT sort_order, template_key FROM "
                   "aft_templates WHERE is_system = 1 AND deleted_at IS NULL ORDER BY sort_order)"),
              "0investigation_report,1investigation_summary,2targeted_requisitions,3defect_resolution_letter,"
              "4risk_advice_client,5title_indemnity_memo,6partner_review_note");
    EXPECT_NE(text(live_templates), before);  // new rows, not the old ones revived
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_templates WHERE is_system = 1 AND deleted_at IS NULL AND "
                    "detected_placeholders_json LIKE '%matter_reference%'"),
              7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_common_library WHERE deleted_at IS NULL"), 1);
    EXPECT_EQ(text("SELECT default_mode FROM aft_settings"), "Full");
}

// Stored values the record reads leniently, and what a save keeps: a mode is
// "full" only as that exact text, an unknown status reads as not started, a
// full-mode matter shows the catalogue's other items unstored, the data
// document keeps the keys it does not know, and the summary left for the
// other tools holds the counts as the workspace sent them.
TEST_F(Aft, StoredValuesReadLenientlyAndASaveKeepsWhatItDoesNotOwn) {
    detail();
    const std::string where = " WHERE matter_id = '" + matter_id_ + "'";
    for (const char* mode : {"FULL", ""}) {
        exec(std::string("UPDATE aft_matter_meta SET mode = '") + mode + "', investigation_status = 'waived'" + where);
        json d = detail();
        EXPECT_EQ(d["meta"]["mode"], "quick") << mode;
        EXPECT_EQ(d["meta"]["investigation_status"], "not_started") << mode;
        EXPECT_EQ(d["investigation_items"].size(), 41u) << mode;
    }
    exec("UPDATE aft_matter_meta SET mode = 'full', "
         "data_json = '{\"zeta\":[1],\"catalog_version\":\"1999.1\",\"last_generated_at\":5}'" + where);
    json d = detail();
    ASSERT_EQ(d["investigation_items"].size(), 49u);
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.2");
    EXPECT_TRUE(d["meta"]["last_generated_at"].is_null()) << "a stored time that is no text reads as none";
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items"), 41);
    std::string unstored;
    for (const auto& i : d["investigation_items"]) {
        if (i["sort_order"] == 8) unstored = i["id"];
    }
    ASSERT_FALSE(unstored.empty());
    json again = detail();
    for (const auto& i : again["investigation_items"]) {
        if (i["sort_order"] == 8) {
            EXPECT_NE(i["id"], unstored);  // a new id on each read until saved
        }
    }

    d["wip"]["total_defects"] = 7;
    ok("aft_save_detail", {{"detail", d}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items"), 49);
    const json data = json::parse(text("SELECT data_json FROM aft_matter_meta" + where));
    EXPECT_EQ(data["zeta"], json::array({1}));
    EXPECT_EQ(data["catalog_version"], "2026.2");
    EXPECT_TRUE(data.contains("entitlements") && data.contains("last_generated_at"));
    EXPECT_TRUE(data.value("last_generated_at", json(1)).is_null());
    const json summary = json::parse(
        text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'agricultural-farm' AND matter_id = '" + matter_id_ + "'"));
    EXPECT_EQ(summary["wip"]["total_defects"], 7);
    EXPECT_EQ(summary["investigation_count"], 49);
    EXPECT_EQ(summary["defect_count"], 0);
    EXPECT_EQ(summary["meta"]["mode"], "full");
    EXPECT_EQ(ok("aft_list_versions", {{"matterId", matter_id_}}), json::array());
}

// A full investigation saved with work on a full-only point, then saved in
// the quick mode, keeps that point's row: the quick document leaves it out,
// and switching back shows it again under its own id with its status and
// notes. A point saved at another position shows at its catalogue one.
TEST_F(Aft, SwitchingToQuickHidesTheFullOnlyPointsAndSwitchingBackShowsThemAsSaved) {
    json d = detail();
    d["meta"]["mode"] = "full";
    d = ok("aft_save_detail", {{"detail", d}});
    d = ok("aft_save_detail", {{"detail", d}});  // the first full read's eight points are stored now
    ASSERT_EQ(d["investigation_items"].size(), 49u);
    json& trees = d["investigation_items"][8];
    ASSERT_EQ(trees["item_key"], "ent_roadside_trees");
    trees["status"] = "issue_found";
    trees["notes"] = "Ash dieback along the roadside boundary";
    const json worked = trees;
    d["investigation_items"][0]["sort_order"] = 99;
    d = ok("aft_save_detail", {{"detail", d}});

    d["meta"]["mode"] = "quick";
    json quick = ok("aft_save_detail", {{"detail", d}});
    ASSERT_EQ(quick["investigation_items"].size(), 41u);
    for (const auto& i : quick["investigation_items"]) EXPECT_NE(i["item_key"], "ent_roadside_trees");
    EXPECT_EQ(quick["investigation_items"][0]["sort_order"], 0);
    quick = ok("aft_save_detail", {{"detail", quick}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items WHERE deleted_at IS NULL"), 49);

    quick["meta"]["mode"] = "full";
    const json full = ok("aft_save_detail", {{"detail", quick}});
    ASSERT_EQ(full["investigation_items"].size(), 49u);
    const json& back = full["investigation_items"][8];
    for (const char* key : {"id", "item_key", "status", "notes", "sort_order"}) EXPECT_EQ(back[key], worked[key]) << key;
    EXPECT_EQ(detail()["investigation_items"], full["investigation_items"]);
}

TEST_F(Aft, WorkInProgressCountsOpenAndCriticalDefects) {
    for (auto [status, risk] : std::initializer_list<std::pair<const char*, const char*>>{
             {"open", "critical"}, {"resolved", "critical"}, {"waived", "high"}, {"escalated", "critical"}})
        save_defect(defect(matter_id_, "defect_flood_risk", status, risk));
    json d = detail();
    EXPECT_EQ(d["wip"]["total_defects"], 4);
    EXPECT_EQ(d["wip"]["open_defects"], 2);
    EXPECT_EQ(d["wip"]["critical_defects"], 2);
    // A waived critical defect counts in neither; investigating and a
    // proposed resolution are still open.
    const std::string other = new_matter("Second farm", "KB-0002");
    for (auto [status, risk] : std::initializer_list<std::pair<const char*, const char*>>{
             {"waived", "critical"}, {"investigating", "critical"}, {"proposed_resolution", "low"}})
        save_defect(defect(other, "defect_flood_risk", status, risk));
    const json w = detail(other)["wip"];
    EXPECT_EQ(w["total_defects"], 3);
    EXPECT_EQ(w["open_defects"], 2);
    EXPECT_EQ(w["critical_defects"], 1);
    // A save that sends no defects, contradicting counters and another
    // version keeps the stored defects and answers what is stored.
    json sent = d;
    sent["defects"] = json::array();
    sent["wip"]["total_defects"] = 0;
    sent["schema_version"] = 7;
    sent["meta"]["catalog_version"] = "1999.1";
    // Items clear, clear, not applicable, with an issue, pending; the rest pending.
    const char* statuses[] = {"clear", "clear", "not_applicable", "issue_found", "pending"};
    for (std::size_t i = 0; i < 5; ++i) sent["investigation_items"][i]["status"] = statuses[i];
    json saved = ok("aft_save_detail", {{"detail", sent}});
    EXPECT_EQ(saved["defects"].size(), 4u);
    EXPECT_EQ(saved["wip"]["total_defects"], 4);
    EXPECT_EQ(saved["wip"]["total_investigation_items"], 41);
    EXPECT_EQ(saved["wip"]["items_clear"], 3);
    EXPECT_EQ(saved["wip"]["items_with_issues"], 1);
    EXPECT_EQ(saved["schema_version"], 1);
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.2");
    // Open critical defects suggest the partner's note first.
    std::vector<std::string> suggested;
    for (const auto& s : d["suggestions"]) suggested.push_back(s["template_key"].get<std::string>() + " " + s["reason"].get<std::string>());
    EXPECT_EQ(suggested, (std::vector<std::string>{"partner_review_note Critical defects require partner review",
                                                   "investigation_report Open Agricultural Farm require investigation report",
                                                   "risk_advice_client Critical defects — advise client",
                                                   "targeted_requisitions Open defects may require requisitions"}));
}

// The summary's two resolution counts read the stored rows by their own
// tests, so a draft already handed on counts in both; and each save of the
// record or of its entitlements raises the meta row's sync version by one.
TEST_F(Aft, TheSummaryCountsDraftAndHandedOnResolutionsAndSavesRaiseTheSyncVersion) {
    const json d = save_defect(defect(matter_id_, "defect_flood_risk"));
    struct Case {
        const char* status;
        const char* pushed_to_tool;  // nullptr: never pushed
        bool deleted;
    };
    const Case cases[] = {
        {"draft", nullptr, false},
        {"draft", "contract-for-sale", false},
        {"pushed", "undertakings-register", false},
        {"accepted", nullptr, false},
        {"Draft", nullptr, false},  // a draft is the exact word, its case included
        {"draft", "requisitions-on-title", true},
    };
    for (const Case& c : cases) {
        const std::string id = save_resolution(resolution(d, "requisition", c.status, "Body"))["id"];
        exec("UPDATE aft_resolutions SET status = ?1, pushed_to_tool = ?2, deleted_at = ?3 WHERE id = ?4", c.status,
             c.pushed_to_tool ? std::optional<std::string>(c.pushed_to_tool) : std::nullopt,
             c.deleted ? std::optional<std::string>("2026-01-02T00:00:00Z") : std::nullopt, id);
    }
    json read = detail();
    EXPECT_EQ(read["wip"]["resolutions_draft"], 2);
    EXPECT_EQ(read["wip"]["resolutions_pushed"], 2);

    auto sync_version = [&] { return count("SELECT sync_version FROM aft_matter_meta WHERE matter_id = '" + matter_id_ + "'"); };
    EXPECT_EQ(sync_version(), 1);
    ok("aft_save_detail", {{"detail", read}});
    EXPECT_EQ(sync_version(), 2);
    ok("aft_save_entitlements", {{"matterId", matter_id_}, {"entitlements", read["entitlements"]}});
    EXPECT_EQ(sync_version(), 3);
    detail();
    EXPECT_EQ(sync_version(), 3) << "a read writes nothing";
}

// A matter that does not exist, or one in the bin (its farm record set up
// before), is refused by every command that reads or writes its record, its
// versions, its entitlements or a defect of it, in the matter store's words,
// and nothing is written for it.
TEST_F(Aft, AMatterThatIsNotThereIsRefusedByEachCommandAndNothingIsWritten) {
    const json read = detail();
    const std::string binned = new_matter("Binned farm", "KB-0002");
    detail(binned);
    ok("delete_matter", {{"id", binned}});
    const std::string state_sql =
        "SELECT group_concat(matter_id || sync_version || updated_at || data_json, '|') FROM aft_matter_meta";
    const auto stored = [&] {
        return text(state_sql) + "/" + std::to_string(count("SELECT COUNT(*) FROM aft_investigation_items")) +
               "/" + std::to_string(count("SELECT COUNT(*) FROM aft_defects")) + "/" +
               std::to_string(count("SELECT COUNT(*) FROM aft_defect_events")) + "/" +
               std::to_string(count("SELECT COUNT(*) FROM aft_versions")) + "/" +
               std::to_string(count("SELECT COUNT(*) FROM matter_tool_data"));
    };
    const std::string before = stored();
    for (const std::string& missing : {std::string("no-such-matter"), binned}) {
        json sent = read;
        sent["matter_id"] = missing;
        const std::pair<const char*, json> calls[] = {
            {"aft_get_detail", {{"matterId", missing}}},
            {"aft_save_detail", {{"detail", sent}}},
            {"aft_save_version", {{"matterId", missing}, {"label", "Before exchange"}}},
            {"aft_list_versions", {{"matterId", missing}}},
            {"aft_get_entitlements", {{"matterId", missing}}},
            {"aft_save_entitlements", {{"matterId", missing}, {"entitlements", read["entitlements"]}}},
            {"aft_validate_entitlements", {{"matterId", missing}}},
            {"aft_save_defect", {{"defect", defect(missing, "defect_missing_root")}}},
            {"aft_run_detection", {{"matterId", missing}}},
        };
        for (const auto& [name, args] : calls)
            EXPECT_EQ(fail(name, args), "Not found: Matter not found: " + missing) << name << " " << missing;
    }
    EXPECT_EQ(stored(), before);
}

// A document sent to be saved that does not read, in itself or in a record
// it holds, is refused in the reader's words and nothing is written.
TEST_F(Aft, ADetailThatDoesNotReadIsRefusedInTheReadersWordsAndWritesNothing) {
    const json d = detail();
    struct Case {
        const char* what;
        void (*change)(json&);
        const char* error;
    };
    const Case cases[] = {
        {"a mode in capitals", [](json& x) { x["meta"]["mode"] = "Full"; },
         "unknown variant `Full`, expected `quick` or `full`"},
        {"entitlements without their forestry flag", [](json& x) { x["entitlements"].erase("forestry_present"); },
         "missing field `forestry_present`"},
        {"no suggestions", [](json& x) { x.erase("suggestions"); }, "missing field `suggestions`"},
        {"a detail that is text", [](json& x) { x = "detail"; },
         "invalid type: string \"detail\", expected struct AftMatterDetail"},
    };
    const std::string before = text("SELECT updated_at || sync_version || investigation_status FROM aft_matter_meta") +
                               std::to_string(count("SELECT COUNT(*) FROM aft_investigation_items"));
    for (const Case& c : cases) {
        json sent = d;
        sent["meta"]["notes"] = "Not to be kept";
        c.change(sent);
        EXPECT_EQ(fail("aft_save_detail", {{"detail", sent}}),
                  std::string("invalid args `detail` for command `aft_save_detail`: ") + c.error)
            << c.what;
    }
    EXPECT_EQ(text("SELECT updated_at || sync_version || investigation_status FROM aft_matter_meta") +
                  std::to_string(count("SELECT COUNT(*) FROM aft_investigation_items")),
              before);
    EXPECT_NULL_MEMBER(detail()["meta"], "notes");
}

TEST_F(Aft, EntitlementsAreKeptInTheRecordAndValidated) {
    json v = ok("aft_validate_entitlements", {{"matterId", matter_id_}});
    EXPECT_TRUE(v["valid"].get<bool>());
    ASSERT_EQ(v["issues"].size(), 1u);
    EXPECT_EQ(v["issues"][0]["message"],
              "No LPIS parcels or BISS entitlements recorded — add field data before completion.");

    json e = {{"total_hectares_declared", 100},
              {"lpis_parcels", {{{"parcel_id", "P-0001"}, {"hectares", 60.26}}, {{"parcel_id", "P-0002"}, {"hectares", 40.25}}}},
              {"bps_entitlements", json::array()},
              {"forestry_present", false}};
    ok("aft_save_entitlements", {{"matterId", matter_id_}, {"entitlements", e}});
    v = ok("aft_validate_entitlements", {{"matterId", matter_id_}});
    EXPECT_FALSE(v["valid"].get<bool>());
    EXPECT_EQ(v["issues"][0]["message"],
              "Declared hectares (100.00 ha) differ from LPIS parcel total (100.51 ha) by 0.51 ha.");
    EXPECT_EQ(detail()["entitlements"]["lpis_parcels"][1]["parcel_id"], "P-0002");
    // Stored as the record is written everywhere: every member in its order,
    // an absent one as null; a save of the whole record keeps it so.
    const std::string written =
        R"("entitlements":{"total_hectares_declared":100.0,"total_hectares_folio":null,"lpis_parcels":[)"
        R"({"parcel_id":"P-0001","hectares":60.26,"land_use":null},{"parcel_id":"P-0002","hectares":40.25,)"
        R"("land_use":null}],"bps_entitlements":[],"single_farm_payment_ref":null,"nitrates_zone":null,)"
        R"("forestry_present":false,"forestry_licence_ref":null,"notes":null})";
    EXPECT_NE(text("SELECT data_json FROM aft_matter_meta").find(written), std::string::npos)
        << text("SELECT data_json FROM aft_matter_meta");
    ok("aft_save_detail", {{"detail", detail()}});
    EXPECT_NE(text("SELECT data_json FROM aft_matter_meta").find(written), std::string::npos)
        << text("SELECT data_json FROM aft_matter_meta");
    EXPECT_EQ(fail("aft_save_entitlements", {{"matterId", matter_id_}, {"entitlements", {{"lpis_parcels", json::array()}}}}),
              "invalid args `entitlements` for command `aft_save_entitlements`: missing field `total_hectares_declared`");

    // Stored entitlements that do not read show as empty and are kept when
    // the record is saved over them. Nothing of them goes to standard error:
    // the reader's message would quote the client's stored details.
    const std::string holding = "Aoife Quinn, Ballymore";
    exec("UPDATE aft_matter_meta SET data_json = ?1",
         R"({"entitlements":{"lpis_parcels":")" + holding + R"("},"extra":1})");
    testing::internal::CaptureStderr();
    json d = detail();
    EXPECT_EQ(d["entitlements"]["lpis_parcels"], json::array());
    EXPECT_EQ(ok("aft_get_entitlements", {{"matterId", matter_id_}})["lpis_parcels"], json::array());
    ok("aft_validate_entitlements", {{"matterId", matter_id_}});
    EXPECT_EQ(json::parse(text("SELECT data_json FROM aft_matter_meta"))["entitlements"]["lpis_parcels"], holding);
    ok("aft_save_detail", {{"detail", d}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    json stored = json::parse(text("SELECT data_json FROM aft_matter_meta"));
    EXPECT_EQ(stored["entitlements_unreadable"]["lpis_parcels"], holding);
    EXPECT_EQ(stored["extra"], 1);
    EXPECT_EQ(stored["catalog_version"], "2026.2");

    // A stored document that is no object is kept, without a word on
    // standard error: saves over it fail.
    exec("UPDATE aft_matter_meta SET data_json = '[1,2]'");
    testing::internal::CaptureStderr();
    EXPECT_EQ(detail()["entitlements"]["lpis_parcels"], json::array());
    const std::string refused = "Validation error: The farm data stored for matter " + matter_id_ +
                                " cannot be read; it was left unchanged and nothing was saved";
    EXPECT_EQ(fail("aft_save_detail", {{"detail", d}}), refused);
    EXPECT_EQ(fail("aft_save_entitlements", {{"matterId", matter_id_}, {"entitlements", e}}), refused);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(text("SELECT data_json FROM aft_matter_meta"), "[1,2]");
}

// The validation's answer as written: its figures as reals (a whole one
// keeping its fraction digit, one past any number as null), the variance
// only when both areas are given, and an issue naming the element it is about.
TEST_F(Aft, TheValidationAnswersItsFiguresAsWritten) {
    struct Case {
        double declared;
        std::vector<double> parcels;
        const char* figures;  // lpis_total_ha, bps_total_ha and hectare_variance as written
    } cases[] = {
        {12.5, {10, 2}, R"("lpis_total_ha":12.0,"bps_total_ha":0.0,"hectare_variance":0.5)"},
        {0, {10, 2}, R"("lpis_total_ha":12.0,"bps_total_ha":0.0,"hectare_variance":0.0)"},
        {12, {}, R"("lpis_total_ha":0.0,"bps_total_ha":0.0,"hectare_variance":0.0)"},
        {12, {1e308, 1e308}, R"("lpis_total_ha":null,"bps_total_ha":0.0,"hectare_variance":null)"},
    };
    for (const auto& c : cases) {
        json parcels = json::array();
        for (double h : c.parcels)
            parcels.push_back({{"parcel_id", "P-000" + std::to_string(parcels.size())}, {"hectares", h}});
        ok("aft_save_entitlements", {{"matterId", matter_id_},
                                     {"entitlements", {{"total_hectares_declared", c.declared},
                                                       {"lpis_parcels", parcels},
                                                       {"bps_entitlements", json::array()},
                                                       {"nitrates_zone", "Band 2"},
                                                       {"forestry_present", false}}}});
        const tb::Answer a = call("aft_validate_entitlements", {{"matterId", matter_id_}});
        ASSERT_TRUE(a.ok) << a.error_text();
        EXPECT_NE(a.json.find(c.figures), std::string::npos) << a.json;
        EXPECT_EQ(call("aft_validate_entitlements", {{"matterId", matter_id_}}).json, a.json);
    }

    ok("aft_save_entitlements", {{"matterId", matter_id_},
                                 {"entitlements", {{"total_hectares_declared", 0},
                                                   {"lpis_parcels", {{{"parcel_id", "P-0001"}, {"hectares", 1}},
                                                                     {{"parcel_id", "P1"}, {"hectares", 1}}}},
                                                   {"bps_entitlements", json::array()},
                                                   {"forestry_present", false}}}});
    json v = ok("aft_validate_entitlements", {{"matterId", matter_id_}});
    EXPECT_TRUE(v["valid"].get<bool>()) << v.dump();
    ASSERT_EQ(v["issues"].size(), 1u) << v.dump();
    EXPECT_EQ(v["issues"][0]["severity"], "warning");
    EXPECT_EQ(v["issues"][0]["field"], "lpis_parcels[1].parcel_id");
    ok("aft_save_entitlements", {{"matterId", matter_id_},
                                 {"entitlements", {{"total_hectares_declared", 0},
                                                   {"lpis_parcels", json::array()},
                                                   {"bps_entitlements", json::array()},
                                                   {"forestry_present", false}}}});
    v = ok("aft_validate_entitlements", {{"matterId", matter_id_}});
    ASSERT_EQ(v["issues"].size(), 1u);
    EXPECT_NULL_MEMBER(v["issues"][0], "field") << v.dump();
}

// The record takes any text and any figure: what only the validation
// faults (an empty or short id, a two-digit year, areas of nought or less,
// blank references) is stored and answered exactly as it was sent.
TEST_F(Aft, EntitlementsTheValidationFaultsAreStoredAndAnsweredAsSent) {
    const std::string sent =
        R"({"total_hectares_declared":0.0,"total_hectares_folio":null,"lpis_parcels":[)"
        R"({"parcel_id":"","hectares":0.0,"land_use":null},{"parcel_id":" p 1 ","hectares":-2.5,"land_use":""}],)"
        R"("bps_entitlements":[{"payment_id":"X","scheme_year":"26","hectares_claimed":0.0}],)"
        R"("single_farm_payment_ref":"","nitrates_zone":null,"forestry_present":true,)"
        R"("forestry_licence_ref":"  ","notes":null})";
    const tb::Answer saved = call("aft_save_entitlements", {{"matterId", matter_id_}, {"entitlements", json::parse(sent)}});
    ASSERT_TRUE(saved.ok) << saved.error_text();
    EXPECT_EQ(saved.json, sent);
    EXPECT_EQ(call("aft_get_entitlements", {{"matterId", matter_id_}}).json, sent);
    EXPECT_EQ(detail()["entitlements"], json::parse(sent));
    EXPECT_FALSE(ok("aft_validate_entitlements", {{"matterId", matter_id_}})["valid"].get<bool>());
    EXPECT_EQ(call("aft_get_entitlements", {{"matterId", matter_id_}}).json, sent);
}

// Stored entitlements read by the rules of any stored record: a member of
// the record written twice, at any level of it, does not read (shown as the
// default record, kept through a save), where another key written twice is
// skipped with its values.
TEST_F(Aft, StoredEntitlementsWithAMemberWrittenTwiceDoNotRead) {
    const std::string rest = R"("lpis_parcels":[],"bps_entitlements":[],"forestry_present":false)";
    struct Case {
        std::string entitlements;  // as stored
        double declared;           // as read; 0 for the default record
    } cases[] = {
        {R"({"notes":"a","notes":"b","total_hectares_declared":7,)" + rest + "}", 0},
        {R"({"total_hectares_declared":7,"forestry_present":false,"lpis_parcels":[{"parcel_id":"P-1","parcel_id":"P-2",)"
         R"("hectares":1}],"bps_entitlements":[]})",
         0},
        {R"({"later":1,"later":{"a":1,"a":2},"total_hectares_declared":7,)" + rest + "}", 7},
        {R"({"total_hectares_declared":7,)" + rest + "}", 7},
    };
    detail();  // the first read sets up the row the cases write over
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entitlements);
        exec("UPDATE aft_matter_meta SET data_json = ?1", "{\"entitlements\":" + c.entitlements + "}");
        EXPECT_EQ(detail()["entitlements"]["total_hectares_declared"], c.declared);
        EXPECT_EQ(ok("aft_get_entitlements", {{"matterId", matter_id_}})["total_hectares_declared"], c.declared);
        ok("aft_save_entitlements", {{"matterId", matter_id_}, {"entitlements", detail()["entitlements"]}});
        EXPECT_EQ(json::parse(text("SELECT data_json FROM aft_matter_meta")).contains("entitlements_unreadable"),
                  c.declared == 0);
    }
}

TEST_F(Aft, DefectsKeepTheirHistoryAndStayInTheirMatter) {
    // The matter's first farm write is this defect: its record and default
    // checklist are set up first.
    json d = save_defect(defect(matter_id_, "defect_missing_root"));
    const std::string id = d["id"];
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_matter_meta WHERE investigation_status = 'not_started'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items WHERE status = 'pending'"), 41);
    json events = ok("aft_list_defect_events", {{"defectId", id}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_type"], "created");
    EXPECT_TRUE(events[0]["actor_profile_id"].is_null());
    EXPECT_EQ(events[0]["details_json"], "{}");
    // A save over the row keeps when it was made, whatever the record sent
    // says, and stamps the change.
    exec("UPDATE aft_defects SET created_at = '2020-01-01T00:00:00Z', updated_at = '2020-01-01T00:00:00Z'");
    d["title"] = "Root deed missing";
    d["created_at"] = "2025-06-01T00:00:00Z";
    json resaved = save_defect(d);
    EXPECT_EQ(resaved["title"], "Root deed missing");
    EXPECT_EQ(resaved["created_at"], "2020-01-01T00:00:00Z");
    EXPECT_NE(resaved["updated_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(ok("aft_list_defect_events", {{"defectId", id}}).size(), 1u);

    // Another matter's id is refused whichever record names it.
    std::string other = new_matter("Other farm", "KB-0002");
    json stolen = d;
    stolen["matter_id"] = other;
    stolen["title"] = "Taken";
    EXPECT_EQ(fail("aft_save_defect", {{"defect", stolen}}), "Validation error: Defect " + id + " belongs to another matter");
    json item = detail()["investigation_items"][0];
    item["matter_id"] = other;
    EXPECT_EQ(fail("aft_save_investigation_item", {{"item", item}}),
              "Validation error: Investigation item " + item["id"].get<std::string>() + " belongs to another matter");
    json r = resolution(d, "requisition", "Root", "Please furnish");
    r["matter_id"] = other;
    EXPECT_EQ(fail("aft_save_resolution", {{"resolution", r}}), "Validation error: Defect " + id + " not found in this matter");
    json sc = ok("aft_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", matter_id_}, {"label", "A"}, {"input_json", "{}"},
                                                    {"result_json", ""}, {"created_at", "2026-01-01T10:00:00Z"},
                                                    {"updated_at", "2026-01-01T10:00:00Z"}}}});
    sc["matter_id"] = other;
    EXPECT_EQ(fail("aft_save_scenario", {{"scenario", sc}}),
              "Validation error: Scenario " + sc["id"].get<std::string>() + " belongs to another matter");
    EXPECT_EQ(text("SELECT title FROM aft_defects"), "Root deed missing");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items WHERE matter_id = '" + other + "'"), 0);

    // A whole record whose checklist names another matter's point is refused
    // the same way, and nothing of it is kept: neither that point, nor this
    // matter's notes or the points listed before it.
    const json theirs = detail(other)["investigation_items"][1];
    json sent = detail();
    sent["meta"]["notes"] = "Not to be kept";
    sent["investigation_items"][0]["status"] = "clear";
    sent["investigation_items"][1]["id"] = theirs["id"];
    sent["investigation_items"][1]["notes"] = "Taken";
    EXPECT_EQ(fail("aft_save_detail", {{"detail", sent}}),
              "Validation error: Investigation item " + theirs["id"].get<std::string>() + " belongs to another matter");
    EXPECT_EQ(text("SELECT matter_id || '|' || quote(notes) FROM aft_investigation_items WHERE id = ?1",
                   theirs["id"].get<std::string>()),
              other + "|NULL");
    EXPECT_NULL_MEMBER(detail()["meta"], "notes");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items WHERE status = 'clear'"), 0);

    // A bulk save is one transaction: a refused item leaves none saved.
    json good = detail()["investigation_items"][1];
    good["status"] = "clear";
    EXPECT_NE(fail("aft_bulk_save_investigation_items", {{"items", {good, item}}}), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items WHERE status = 'clear'"), 0);

    ok("aft_delete_defect", {{"id", id}});
    EXPECT_TRUE(ok("aft_list_defects", {{"matterId", matter_id_}}).empty());
    EXPECT_EQ(ok("aft_list_defect_events", {{"defectId", id}}).size(), 1u);
    EXPECT_EQ(fail("aft_get_defect", {{"id", id}}), "Not found: Defect not found");
}

// The register lists by place, and defects in the same place by when each
// was made, not by when it happened to be written or by its id.
TEST_F(Aft, DefectsInOnePlaceListByWhenTheyWereMade) {
    auto add = [&](const char* key, int place, const char* made) {
        json d = defect(matter_id_, key);
        d["sort_order"] = place;
        const std::string id = save_defect(d)["id"];
        exec("UPDATE aft_defects SET created_at = ?1 WHERE id = ?2", std::string(made), id);
    };
    add("defect_later", 1, "2026-03-01T00:00:00Z");
    add("defect_earlier", 1, "2026-02-01T00:00:00Z");
    add("defect_first_place", 0, "2026-04-01T00:00:00Z");
    std::vector<std::string> keys;
    for (const auto& d : ok("aft_list_defects", {{"matterId", matter_id_}})) keys.push_back(d["defect_key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"defect_first_place", "defect_earlier", "defect_later"}));
}

TEST_F(Aft, PacksSuggestTheLibraryEntriesOfTheDefect) {
    std::vector<std::string> library;
    for (const auto& e : ok("aft_list_common_library")) library.push_back(e["library_key"]);
    EXPECT_EQ(library, (std::vector<std::string>{
                           "req_root_deed", "req_folio_plan", "req_pending_app", "req_planning_compliance",
                           "sc_covenant_release", "sc_family_home_consent", "und_discharge_judgment",
                           "und_planning_regularisation", "ind_boundary", "ind_covenant", "ins_farm_trans",
                           "ins_environmental", "ins_flood", "req_lease_extension", "req_mud_clearance"}));
    // By the defect's key, whatever its checklist item; else up to three of
    // the category its item key names before the first "_".
    struct Case {
        const char* key;
        json item_key;
        std::vector<std::string> suggested;
    };
    for (const Case& c : std::vector<Case>{
             {"defect_boundary_discrepancy", "environmental_flood", {"req_folio_plan", "ind_boundary"}},
             {"defect_planning_breach", nullptr, {"req_planning_compliance", "und_planning_regularisation"}},
             {"defect_missing_root", nullptr, {"req_root_deed", "ins_farm_trans"}},
             {"no_such_defect", nullptr, {}},
             {"no_such_defect", "plan_permission_status", {}},
             {"no_such_defect", "registration_folio", {"req_folio_plan", "req_pending_app"}},
             {"no_such_defect", "leasehold", {"req_lease_extension", "req_mud_clearance"}}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.item_key.dump());
        json d = defect(matter_id_, c.key);
        d["investigation_item_key"] = c.item_key;
        d = save_defect(d);
        json pack = ok("aft_get_resolution_pack", {{"defectId", d["id"]}, {"matterId", "ignored"}});
        std::vector<std::string> keys;
        for (const auto& e : pack["suggested_library_entries"]) keys.push_back(e["library_key"]);
        EXPECT_EQ(keys, c.suggested);
    }
    // A category with more entries than three gives its first three in
    // library order: by place, then by title; entries of the firm's own count
    // as the built-in ones do.
    for (const auto& [key, place, title] : std::initializer_list<std::tuple<const char*, int, const char*>>{
             {"gen_d", 21, "A fourth"}, {"gen_b", 20, "Beta"}, {"gen_c", 20, "Alpha"}, {"gen_a", 19, "Zulu"}})
        exec("INSERT INTO aft_common_library (id, library_key, category, title, sort_order, is_system, created_at, "
             "updated_at) VALUES (?1, ?1, 'general', ?2, ?3, 0, '2026-01-01T10:00:00Z', '2026-01-01T10:00:00Z')",
             std::string(key), std::string(title), place);
    {
        json pack = ok("aft_get_resolution_pack", {{"defectId", save_defect(defect(matter_id_, "no_such_defect"))["id"]}});
        std::vector<std::string> keys;
        for (const auto& e : pack["suggested_library_entries"]) keys.push_back(e["library_key"]);
        EXPECT_EQ(keys, (std::vector<std::string>{"gen_a", "gen_c", "gen_b"}));
    }
    // The built-in templates carry their texts, each of its known length.
    for (auto [key, bytes] : std::initializer_list<std::pair<const char*, std::int64_t>>{
             {"investigation_report", 352}, {"investigation_summary", 227}, {"targeted_requisitions", 192},
             {"defect_resolution_letter", 195}, {"risk_advice_client", 297}, {"title_indemnity_memo", 208},
             {"partner_review_note", 311}})
        EXPECT_EQ(count("SELECT length(CAST(body_template AS BLOB)) FROM aft_templates WHERE template_key = '" + std::string(key) + "'"),
                  bytes) << key;
    json entry = ok("aft_list_common_library")[0];
    EXPECT_EQ(entry["body_template"],
              "Please furnish copies of the root of title deed and all intermediate title deeds forming a continuous "
              "15-year chain to the date of the root.");
}

// A new resolution takes a fresh id and keeps the status it was given; saved
// again it keeps its defect, matter and creation time and takes the rest as
// sent, an absent push cleared. The pack lists the newest first.
TEST_F(Aft, AResolutionSavedAgainKeepsItsDefectAndCreationAndThePackListsTheNewestFirst) {
    const json d = save_defect(defect(matter_id_, "defect_flood_risk"));
    json first = resolution(d, "insurance", "Flood cover", "We recommend flood cover.");
    first["status"] = "awaiting quote";
    first["pushed_to_tool"] = "contract-for-sale";
    first["pushed_ref"] = "sc-1";
    first = save_resolution(first);
    EXPECT_TRUE(std::regex_match(first["id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first["id"];
    EXPECT_EQ(first["status"], "awaiting quote");
    const json second = save_resolution(resolution(d, "retention", "Hold back", "Retain EUR 5,000."));
    exec("UPDATE aft_resolutions SET created_at = ?1 WHERE id = ?2", std::string("2026-01-01T09:00:00+00:00"),
         first["id"].get<std::string>());
    exec("UPDATE aft_resolutions SET created_at = ?1 WHERE id = ?2", std::string("2026-01-02T09:00:00+00:00"),
         second["id"].get<std::string>());

    json again = first;
    again["resolution_type"] = "abatement";
    again["title"] = "Price reduced";
    again["status"] = "agreed";
    again["pushed_to_tool"] = nullptr;
    again["pushed_ref"] = nullptr;
    again["created_at"] = "2030-01-01T00:00:00Z";
    const json saved = save_resolution(again);
    EXPECT_EQ(saved["id"], first["id"]);
    EXPECT_EQ(saved["defect_id"], d["id"]);
    EXPECT_EQ(saved["created_at"], "2026-01-01T09:00:00Z");
    EXPECT_EQ(saved["resolution_type"], "abatement");
    EXPECT_EQ(saved["title"], "Price reduced");
    EXPECT_EQ(saved["status"], "agreed");
    EXPECT_EQ(saved["pushed_to_tool"], nullptr);
    EXPECT_EQ(saved["pushed_ref"], nullptr);

    json pack = ok("aft_get_resolution_pack", {{"defectId", d["id"]}});
    ASSERT_EQ(pack["resolutions"].size(), 2u);
    EXPECT_EQ(pack["resolutions"][0]["id"], second["id"]);
    EXPECT_EQ(pack["resolutions"][1], saved);

    // Sent as another defect's, the row stays on its own and is not answered.
    json moved = saved;
    moved["defect_id"] = save_defect(defect(matter_id_, "defect_environmental"))["id"];
    EXPECT_EQ(fail("aft_save_resolution", {{"resolution", moved}}), "Resolution not found after save");
    EXPECT_EQ(text("SELECT defect_id FROM aft_resolutions WHERE id = ?1", first["id"].get<std::string>()).value_or(""),
              d["id"]);
}

TEST_F(Aft, ScenariosRateTheRegister) {
    auto run = [&](const std::string& matter, const std::string& input) {
        json s = ok("aft_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", matter}, {"label", "What if"},
                                                       {"input_json", input}, {"result_json", ""},
                                                       {"created_at", "2026-01-01T10:00:00Z"},
                                                       {"updated_at", "2026-01-01T10:00:00Z"}}}});
        return ok("aft_run_scenario", {{"scenarioId", s["id"]}});
    };
    struct Case {
        int open;
        const char* risk;
        const char* input;
        const char* rating;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{{0, "high", "{}", "low"},
                                           {5, "high", "{}", "high"},
                                           {3, "medium", "{}", "medium"},
                                           {1, "critical", "{}", "critical"},
                                           {10, "critical", R"({"simulate_all_resolved":true})", "low"}}) {
        std::string m = new_matter("Scenario " + std::to_string(n), "KB-S" + std::to_string(n));
        ++n;
        for (int i = 0; i < c.open; ++i) save_defect(defect(m, "defect_flood_risk", "open", c.risk));
        json r = run(m, c.input);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(r["estimated_completion_risk"], c.rating);
        EXPECT_EQ(r["defect_count"], c.open);
        if (std::string(c.rating) == "low") {
            EXPECT_EQ(r["risk_summary"], "0 open defects, 0 critical after scenario adjustments");
            EXPECT_EQ(r["open_defect_count"], 0);
            EXPECT_EQ(r["recommended_actions"], json::array());
        }
    }
    json d = defect(matter_id_, "defect_missing_root");
    d["title"] = "Missing root deed";
    save_defect(d);
    EXPECT_EQ(run(matter_id_, "not json")["recommended_actions"],
              json({"Address Missing root deed [high]: requires resolution"}));
}

// Which defects a scenario leaves open: a waived key takes every defect of
// that key out, a defect already waived or resolved never counts, an
// escalated one does, a key that is no text is passed over, and a flag
// written as text is no flag. Each run stores the very result it answers.
TEST_F(Aft, AScenarioCountsWhatItsInputLeavesOpen) {
    save_defect(defect(matter_id_, "defect_flood_risk", "open", "medium"));
    save_defect(defect(matter_id_, "defect_flood_risk", "investigating", "critical"));
    save_defect(defect(matter_id_, "defect_bankruptcy", "escalated", "low"));
    save_defect(defect(matter_id_, "defect_lis_pendens", "waived", "critical"));
    save_defect(defect(matter_id_, "defect_judgment_lrm", "resolved", "critical"));
    struct Case {
        const char* input;
        int open;
        int critical;
        const char* rating;
    };
    for (const Case& c : std::vector<Case>{
             {"{}", 3, 1, "critical"},
             {R"({"waive_defect_keys":["defect_flood_risk",7,null]})", 1, 0, "medium"},
             {R"({"waive_defect_keys":["DEFECT_FLOOD_RISK"]})", 3, 1, "critical"},
             {R"({"simulate_all_resolved":"true"})", 3, 1, "critical"},
             {R"({"waive_defect_keys":"defect_flood_risk","simulate_all_resolved":false})", 3, 1, "critical"},
             {R"({"waive_defect_keys":["defect_flood_risk","defect_bankruptcy"]})", 0, 0, "low"},
             {"not json", 3, 1, "critical"},
         }) {
        SCOPED_TRACE(c.input);
        json s = ok("aft_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", matter_id_}, {"label", "Waivers"},
                                                       {"input_json", c.input}, {"result_json", "{}"},
                                                       {"created_at", "2026-01-01T10:00:00Z"},
                                                       {"updated_at", "2026-01-01T10:00:00Z"}}}});
        json r = ok("aft_run_scenario", {{"scenarioId", s["id"]}});
        EXPECT_EQ(r["input_summary"], c.input);
        EXPECT_EQ(r["defect_count"], 5);
        EXPECT_EQ(r["open_defect_count"], c.open);
        EXPECT_EQ(r["critical_defect_count"], c.critical);
        EXPECT_EQ(r["estimated_completion_risk"], c.rating);
        EXPECT_EQ(r["recommended_actions"].size(), static_cast<std::size_t>(c.open));
        EXPECT_EQ(r["risk_summary"], std::to_string(c.open) + " open defects, " + std::to_string(c.critical) +
                                         " critical after scenario adjustments");
        EXPECT_EQ(json::parse(text("SELECT result_json FROM aft_scenarios WHERE id = '" +
                                   s["id"].get<std::string>() + "'")),
                  r);
    }
}

// The recommended actions follow the register's own order (sort order, then
// when each defect was made), not the order the defects were saved in, and
// name a stored risk that reads as no level by the level it reads as; a
// deleted defect is neither counted nor named.
TEST_F(Aft, AScenarioListsItsActionsInTheRegistersOrder) {
    const auto titled = [&](const std::string& title, int sort_order, const std::string& created) {
        json d = defect(matter_id_, "defect_" + title, "open", "high");
        d["title"] = title;
        d["sort_order"] = sort_order;
        const json saved = save_defect(d);
        exec("UPDATE aft_defects SET created_at = ?1 WHERE id = ?2", created, saved["id"].get<std::string>());
        return saved["id"].get<std::string>();
    };
    titled("Last", 2, "2026-01-01T10:00:00Z");
    titled("Second", 1, "2026-03-01T10:00:00Z");
    titled("First", 1, "2026-02-01T10:00:00Z");
    const std::string odd = titled("Zeroth", 0, "2026-04-01T10:00:00Z");
    exec("UPDATE aft_defects SET risk_level = 'severe' WHERE id = ?1", odd);
    ok("aft_delete_defect", {{"id", titled("Deleted", 0, "2026-01-01T09:00:00Z")}});
    const json s = ok("aft_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", matter_id_}, {"label", "Order"},
                                                         {"input_json", "{}"}, {"result_json", "{}"},
                                                         {"created_at", "2026-01-01T10:00:00Z"},
                                                         {"updated_at", "2026-01-01T10:00:00Z"}}}});
    const json result = ok("aft_run_scenario", {{"scenarioId", s["id"]}});
    EXPECT_EQ(result["defect_count"], 4);
    EXPECT_EQ(result["recommended_actions"],
              json({"Address Zeroth [medium]: requires resolution", "Address First [high]: requires resolution",
                    "Address Second [high]: requires resolution", "Address Last [high]: requires resolution"}));
}

// The matter's scenarios come most recently saved or run first; a run
// moves its scenario to the head and changes no defect, event or meta row; a
// deleted scenario neither lists nor runs, and an id that names none is
// deleted as nothing. A defect saved for a matter the register has not yet
// touched sets up its meta row and checklist first.
TEST_F(Aft, AScenarioRunMovesItFirstAndADeletedOneNeitherListsNorRuns) {
    const std::string fresh = new_matter("Untouched farm", "KB-0009");
    json defect_first = save_defect(defect(fresh, "defect_missing_root"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_matter_meta WHERE matter_id = '" + fresh + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_investigation_items WHERE matter_id = '" + fresh + "'"), 41);

    auto save = [&](const std::string& label) {
        return ok("aft_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", fresh}, {"label", label},
                                                     {"input_json", "{}"}, {"result_json", "{}"},
                                                     {"created_at", "2026-01-01T10:00:00Z"},
                                                     {"updated_at", "2026-01-01T10:00:00Z"}}}});
    };
    const json older = save("Older");
    const json newer = save("Newer");
    exec("UPDATE aft_scenarios SET updated_at = '2026-01-01T10:00:00Z' WHERE id = ?1", older["id"].get<std::string>());
    exec("UPDATE aft_scenarios SET updated_at = '2026-01-02T10:00:00Z' WHERE id = ?1", newer["id"].get<std::string>());
    const auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& s : ok("aft_list_scenarios", {{"matterId", fresh}})) out.push_back(s["label"]);
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"Newer", "Older"}));

    const auto untouched = [&] {
        return text("SELECT group_concat(updated_at, ',') FROM (SELECT updated_at FROM aft_defects WHERE matter_id = "
                    "?1 UNION ALL SELECT updated_at FROM aft_matter_meta WHERE matter_id = ?1)",
                    fresh)
                   .value_or("") +
               "|" + std::to_string(count("SELECT COUNT(*) FROM aft_defect_events"));
    };
    const std::string before = untouched();
    json result = ok("aft_run_scenario", {{"scenarioId", older["id"]}});
    EXPECT_EQ(result["open_defect_count"], 1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Older", "Newer"}));
    EXPECT_EQ(untouched(), before);
    EXPECT_EQ(ok("aft_get_defect", {{"id", defect_first["id"]}}), defect_first);

    ok("aft_delete_scenario", {{"id", older["id"]}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Newer"}));
    EXPECT_EQ(fail("aft_run_scenario", {{"scenarioId", older["id"]}}), "Not found: Scenario not found");
    // Ids that name no row are deleted without a word, and nothing changes.
    ok("aft_delete_scenario", {{"id", "no-such-scenario"}});
    ok("aft_delete_defect", {{"id", "no-such-defect"}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Newer"}));
    EXPECT_EQ(ok("aft_list_defects", {{"matterId", fresh}}).size(), 1u);
}

// A scenario saved again keeps its id, matter and creation and takes the
// caller's label, input and result as given (texts that need not be JSON);
// a new one gets a fresh random id; a run stores the very text it answers.
TEST_F(Aft, AScenarioSavedAgainTakesTheCallersTextsAndKeepsItsCreation) {
    const json first = ok("aft_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", matter_id_}, {"label", "First"},
                                                             {"input_json", "{}"}, {"result_json", "{}"},
                                                             {"created_at", "2026-01-01T10:00:00Z"},
                                                             {"updated_at", "2026-01-01T10:00:00Z"}}}});
    EXPECT_TRUE(std::regex_match(first["id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first["id"];
    EXPECT_NE(first["created_at"], "2026-01-01T10:00:00Z");
    exec("UPDATE aft_scenarios SET created_at = '2026-02-01T09:00:00Z', updated_at = '2026-02-01T09:00:00Z'");

    json again = first;
    again["label"] = "Renamed";
    again["input_json"] = "not json";
    again["result_json"] = "left by hand";
    again["created_at"] = "2020-01-01T00:00:00Z";
    const json saved = ok("aft_save_scenario", {{"scenario", again}});
    EXPECT_EQ(saved["id"], first["id"]);
    EXPECT_EQ(saved["matter_id"], matter_id_);
    EXPECT_EQ(saved["label"], "Renamed");
    EXPECT_EQ(saved["input_json"], "not json");
    EXPECT_EQ(saved["result_json"], "left by hand");
    EXPECT_EQ(saved["created_at"], "2026-02-01T09:00:00Z");
    EXPECT_NE(saved["updated_at"], "2026-02-01T09:00:00Z");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_scenarios"), 1);

    const auto run = call("aft_run_scenario", {{"scenarioId", first["id"]}});
    ASSERT_TRUE(run.ok) << run.error_text();
    EXPECT_EQ(text("SELECT result_json FROM aft_scenarios"), run.json);
    EXPECT_EQ(ok("aft_list_scenarios", {{"matterId", matter_id_}})[0]["result_json"], run.json);
}

TEST_F(Aft, DetectionRaisesDefectsFromSearchFindings) {
    exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')", matter_id_,
         std::string(R"({"findings":[{"id":"f1","search_key":"planning_search","title":"P","description":"Extension"},)"
                     R"({"id":"f2","search_key":"building_compliance","title":"B","description":"No cert"},)"
                     R"({"id":"f3","search_key":"odd","title":"Odd","description":"x"}]})"));
    // Switched off, the run stores nothing though the findings would map.
    exec("UPDATE aft_settings SET auto_detect_enabled = 0");
    EXPECT_EQ(ok("aft_run_detection", {{"matterId", matter_id_}}).dump(),
              R"({"new_defects":[],"updated_items":[],"warnings":["Auto-detect is disabled in settings"]})");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_defects") + count("SELECT COUNT(*) FROM aft_investigation_items"), 0);
    exec("UPDATE aft_settings SET auto_detect_enabled = 1");
    json r = ok("aft_run_detection", {{"matterId", matter_id_}});
    ASSERT_EQ(r["new_defects"].size(), 1u);
    EXPECT_EQ(r["new_defects"][0]["defect_key"], "defect_planning_breach");
    EXPECT_NULL_MEMBER(r["new_defects"][0], "sdd_finding_id");
    EXPECT_EQ(r["new_defects"][0]["source"], "auto_detect");
    EXPECT_EQ(r["warnings"], json({"Unmapped SDD finding: odd (Odd)"}));
    std::vector<std::string> items;
    for (const auto& i : r["updated_items"]) items.push_back(i["item_key"]);
    // The second finding's row names a defect already raised: its item is left alone.
    EXPECT_EQ(items, (std::vector<std::string>{"plan_permission_status"}));
    EXPECT_TRUE(ok("aft_run_detection", {{"matterId", matter_id_}})["new_defects"].empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_defects"), 1);
}

// Every element of the searches record's "findings" is a finding, its texts
// read by their own rules: one that is no object, or whose texts are not
// texts, is "Finding" with no key, and so said unmapped rather than dropped.
// A "searches" element that is no object has no "issues_found" status.
// Searches never saved, or saved as text that is not JSON, hold no findings
// and are no fault. A finding whose own key no rule knows still raises what
// its words name, and is said unmapped as well; one finding whose words name
// two rules raises the defect of each.
TEST_F(Aft, DetectionReadsEveryFindingsElementByItsKeysRules) {
    EXPECT_EQ(ok("aft_run_detection", {{"matterId", matter_id_}}).dump(),
              R"({"new_defects":[],"updated_items":[],"warnings":[]})");
    exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, '{}', 't', 't')",
         matter_id_);
    struct Case {
        const char* record;
        json warnings;
        std::vector<std::string> defects = {};
    };
    const Case cases[] = {
        {"not json {", json::array()},
        {R"({"findings":[5]})", {"Unmapped SDD finding:  (Finding)"}},
        {R"({"findings":["flood_risk",null,[]]})",
         {"Unmapped SDD finding:  (Finding)", "Unmapped SDD finding:  (Finding)", "Unmapped SDD finding:  (Finding)"}},
        {R"({"findings":[{"search_key":7,"title":8,"description":9}]})", {"Unmapped SDD finding:  (Finding)"}},
        {R"({"findings":[{"search_key":"odd","title":""}]})", {"Unmapped SDD finding: odd ()"}},
        {R"({"searches":["issues_found",{"key":"odd","status":"issues_found"}]})",
         {"Unmapped SDD finding: odd (Search issue)"}},
        {R"({"findings":{"search_key":"odd"}})", json::array()},
        {R"({"findings":[{"search_key":"odd","title":"See Planning_Search","description":"x"}]})",
         {"Unmapped SDD finding: odd (See Planning_Search)"},
         {"defect_planning_breach"}},
        {R"({"findings":[{"search_key":"flood_risk","title":"Flood","description":"and mud_search arrears"}]})",
         json::array(),
         {"defect_flood_risk", "defect_mud_arrears"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        exec("UPDATE sdd_matter_data SET data_json = ?1 WHERE matter_id = ?2", std::string(c.record), matter_id_);
        json r = ok("aft_run_detection", {{"matterId", matter_id_}});
        EXPECT_EQ(r["warnings"], c.warnings);
        std::vector<std::string> defects;
        for (const auto& d : r["new_defects"]) defects.push_back(d["defect_key"]);
        EXPECT_EQ(defects, c.defects);
    }
}

// Only a search whose status is exactly "issues_found" is read; exact
// comparisons keep their case, so a key in capitals maps through the text
// and is still reported as unknown; a checklist item that is not pending,
// or whose defect the matter already has, is left as it is; a binned defect
// is raised again.
TEST_F(Aft, DetectionReadsExactIssuesAndLeavesWhatIsNotPending) {
    detail();
    exec("UPDATE aft_investigation_items SET status = 'clear' WHERE item_key = 'env_contamination'");
    exec("UPDATE aft_investigation_items SET status = 'in_progress' WHERE item_key = 'root_identity_vendor'");
    exec("UPDATE aft_investigation_items SET status = 'not_applicable' WHERE item_key = 'root_capacity_vendor'");
    exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')", matter_id_,
         std::string(R"({"findings":[{"search_key":"mud_search","title":"M","description":"Arrears"},)"
                     R"({"search_key":"FLOOD_RISK","title":"F","description":"Zone A"},)"
                     R"({"search_key":"defect_family_home","title":"Home","description":"Spouse"},)"
                     R"({"search_key":"environmental_search","title":"E","description":"Tank"}],)"
                     R"("searches":[{"key":"lis_pendens","status":"ISSUES_FOUND","title":"L"},)"
                     R"({"key":"land_direct_ldi","status":"issues found","title":"D"},)"
                     R"({"key":"judgment_search","status":"issues_found","result_summary":"Judgment"},)"
                     R"({"key":"bankruptcy_search","status":"issues_found","title":"B"}]})"));
    json first = ok("aft_run_detection", {{"matterId", matter_id_}});
    std::vector<std::string> defects, items;
    for (const auto& d : first["new_defects"]) defects.push_back(d["defect_key"]);
    for (const auto& i : first["updated_items"]) items.push_back(i["item_key"]);
    EXPECT_EQ(defects, (std::vector<std::string>{"defect_mud_arrears", "defect_flood_risk", "defect_environmental",
                                                 "defect_judgment_lrm", "defect_bankruptcy"}));
    EXPECT_EQ(items, (std::vector<std::string>{"lh_management_company", "env_flood_risk"}));
    EXPECT_EQ(first["warnings"], json({"Unmapped SDD finding: FLOOD_RISK (F)"}));
    const std::string judgment = first["new_defects"][3]["description"];
    EXPECT_EQ(judgment.substr(judgment.find("\n\nSearch finding: ")), "\n\nSearch finding: Search issue — Judgment");
    const auto status = [&](const std::string& key) {
        return text("SELECT status FROM aft_investigation_items WHERE item_key = '" + key + "'");
    };
    const std::map<std::string, std::string> kept{{"env_contamination", "clear"},
                                                  {"root_identity_vendor", "in_progress"},
                                                  {"root_capacity_vendor", "not_applicable"},
                                                  {"reg_pending_apps", "pending"}};
    for (const auto& [key, want] : kept) EXPECT_EQ(status(key), want) << key;

    // The mud defect is binned and its item set back to pending; the flood
    // defect stays, so its pending item is not touched again.
    exec("UPDATE aft_investigation_items SET status = 'pending' WHERE item_key IN ('lh_management_company', "
         "'env_flood_risk')");
    ok("aft_delete_defect", {{"id", first["new_defects"][0]["id"]}});
    json again = ok("aft_run_detection", {{"matterId", matter_id_}});
    ASSERT_EQ(again["new_defects"].size(), 1u);
    EXPECT_EQ(again["new_defects"][0]["defect_key"], "defect_mud_arrears");
    ASSERT_EQ(again["updated_items"].size(), 1u);
    EXPECT_EQ(again["updated_items"][0]["item_key"], "lh_management_company");
    EXPECT_EQ(status("env_flood_risk"), "pending");
}

TEST_F(Aft, ContextFromTheOtherToolsBecomesDefectsAndChecklistResults) {
    json core = ok("aft_get_matter_context", {{"matterId", matter_id_}});
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(core[0]["source_tool"], "core");
    EXPECT_EQ(core[0]["reference"], "KB-0001");
    EXPECT_EQ(fail("aft_apply_context", {{"matterId", matter_id_}}),
              "invalid args `import` for command `aft_apply_context`: command aft_apply_context missing required key import");

    json import = core[0];
    import["findings"] = {{{"finding_id", "f1"}, {"search_key", "planning_search"}, {"title", "P"},
                           {"description", "Extension"}, {"risk", "amber"}, {"status", "open"}},
                          {{"finding_id", "f2"}, {"search_key", "building_compliance"}, {"title", "B"},
                           {"description", "No cert"}, {"risk", "red"}, {"status", "open"}},
                          {{"finding_id", "f3"}, {"search_key", "planning_search_extra"}, {"title", "X"},
                           {"description", "x"}, {"risk", "green"}, {"status", "open"}}};
    import["checklist_items"] = {{{"item_key", "reg_folio_match"}, {"title", "Folio"}, {"status", "clear"},
                                  {"section", "registration"}}};
    // A finding or item that does not read refuses the whole import, naming it.
    json bad = import;
    bad["findings"][1].erase("risk");
    EXPECT_EQ(fail("aft_apply_context", {{"matterId", matter_id_}, {"import", bad}}),
              "invalid args `import` for command `aft_apply_context`: missing field `risk`");
    bad = import;
    bad["checklist_items"][0] = {"reg_folio_match", "Folio", "clear"};
    EXPECT_EQ(fail("aft_apply_context", {{"matterId", matter_id_}, {"import", bad}}),
              "invalid args `import` for command `aft_apply_context`: invalid length 3, expected struct "
              "ImportedChecklistItem with 4 elements");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_defects"), 0);

    json d = ok("aft_apply_context", {{"matterId", matter_id_}, {"import", import}});
    ASSERT_EQ(d["defects"].size(), 1u);
    EXPECT_EQ(d["defects"][0]["defect_key"], "defect_planning_breach");
    EXPECT_EQ(d["defects"][0]["sdd_finding_id"], "f1");
    EXPECT_EQ(d["defects"][0]["source"], "context_import");
    EXPECT_EQ(d["defects"][0]["description"],
              "Planning search or inspection reveals unauthorised development.\n\nExtension");
    EXPECT_EQ(d["meta"]["investigation_status"], "in_progress");
    for (const auto& i : d["investigation_items"])
        if (i["item_key"] == "reg_folio_match") {
            EXPECT_EQ(i["status"], "clear");
        }
    // The defect already in the register is left as it was, row and all.
    exec("UPDATE aft_defects SET updated_at = '2001-01-01T00:00:00Z'");
    const std::string stored = "SELECT id || updated_at || description || status FROM aft_defects";
    const std::string before = text(stored);
    EXPECT_EQ(ok("aft_apply_context", {{"matterId", matter_id_}, {"import", import}})["defects"].size(), 1u);
    EXPECT_EQ(text(stored), before);

    // A requisition's own status words (what the requisitions tool hands
    // over) are none of the item's: the pending item stays as stored,
    // unwritten; one of the item's own is taken.
    const std::string stamp =
        "SELECT status || ' ' || updated_at FROM aft_investigation_items WHERE item_key = 'reg_burdens_review'";
    const std::pair<std::string, std::string> statuses[] = {
        {"raised", "pending 2001-01-01T00:00:00Z"}, {"answered", "pending 2001-01-01T00:00:00Z"},
        {"na", "pending 2001-01-01T00:00:00Z"},     {"Clear", "pending 2001-01-01T00:00:00Z"},
        {"issue_found", "issue_found"},
    };
    for (const auto& [status, want] : statuses) {
        exec("UPDATE aft_investigation_items SET status = 'pending', updated_at = '2001-01-01T00:00:00Z' "
             "WHERE item_key = 'reg_burdens_review'");
        import["checklist_items"] = {{{"item_key", "reg_burdens_review"}, {"title", "Burdens"}, {"status", status},
                                      {"section", "registration"}}};
        ok("aft_apply_context", {{"matterId", matter_id_}, {"import", import}});
        EXPECT_EQ(text(stamp).substr(0, want.size()), want) << status;
    }
    // Two entries for one item: the first takes it while it is pending, the
    // second finds it pending no longer.
    exec("UPDATE aft_investigation_items SET status = 'pending' WHERE item_key = 'reg_burdens_review'");
    import["checklist_items"] = {{"reg_burdens_review", "Burdens", "in_progress", "registration"},
                                 {"reg_burdens_review", "Burdens", "clear", "registration"}};
    ok("aft_apply_context", {{"matterId", matter_id_}, {"import", import}});
    EXPECT_EQ(text("SELECT status FROM aft_investigation_items WHERE item_key = 'reg_burdens_review'"), "in_progress");

    // An item past pending keeps its status, and the matter's status moved
    // on by hand is left as it stands: only a first import starts the
    // investigation.
    exec("UPDATE aft_matter_meta SET investigation_status = 'under_review' WHERE matter_id = ?1", matter_id_);
    import["checklist_items"] = {{{"item_key", "reg_folio_match"}, {"title", "Folio"}, {"status", "issue_found"},
                                  {"section", "registration"}}};
    d = ok("aft_apply_context", {{"matterId", matter_id_}, {"import", import}});
    EXPECT_EQ(d["meta"]["investigation_status"], "under_review");
    EXPECT_EQ(text("SELECT status FROM aft_investigation_items WHERE item_key = 'reg_folio_match'"), "clear");
}

// The page calls these commands by these argument keys, decoded in this
// order: the first key missing or of the wrong kind refuses the call naming
// it, before any later key is read and before any work.
TEST_F(Aft, TheCommandsTakeTheirArgumentsUnderTheirOwnKeysInOrder) {
    using Keys = std::vector<std::string>;
    const std::pair<const char*, Keys> commands[] = {
        {"aft_list_generated", {"matterId"}},
        {"aft_list_defect_events", {"defectId"}},
        {"aft_get_generated_document", {"id"}},
        {"aft_delete_defect", {"id"}},
        {"aft_list_investigation_items", {"matterId"}},
        {"aft_save_template_version", {"templateId", "label"}},
        {"aft_list_audit_log", {"matterId"}},
        {"aft_save_detail", {"detail"}},
        {"aft_delete_scenario", {"id"}},
        {"aft_upsert_template", {"template"}},
        {"aft_apply_context", {"matterId", "import"}},
        {"aft_save_scenario", {"scenario"}},
        {"aft_detect_placeholders", {"templateId"}},
        {"aft_restore_template_default", {"templateId"}},
        {"aft_push_undertaking", {"matterId", "resolutionId"}},
        {"aft_save_entitlements", {"matterId", "entitlements"}},
    };
    for (const auto& [name, keys] : commands) EXPECT_EQ(tb::Registry::global().argument_keys(name), keys) << name;

    detail();
    const std::string before = text("SELECT updated_at || data_json FROM aft_matter_meta");
    const json import = ok("aft_get_matter_context", {{"matterId", matter_id_}})[0];
    struct Case {
        const char* command;
        json args;
        std::string refusal;  // after "invalid args `<key>` for command `<command>`: "
        const char* key;
    } cases[] = {
        {"aft_get_generated_document", {{"id", 5}}, "invalid type: integer `5`, expected a string", "id"},
        {"aft_push_undertaking", {{"matter_id", matter_id_}, {"resolution_id", "r1"}},
         "command aft_push_undertaking missing required key matterId", "matterId"},
        {"aft_apply_context", {{"matterId", nullptr}, {"import", import}}, "invalid type: null, expected a string",
         "matterId"},
        {"aft_save_entitlements", {{"entitlements", 5}}, "command aft_save_entitlements missing required key matterId",
         "matterId"},
        {"aft_save_template_version", {{"templateId", 7}}, "invalid type: integer `7`, expected a string", "templateId"},
        {"aft_save_template_version", {{"templateId", "t1"}, {"label", nullptr}}, "invalid type: null, expected a string",
         "label"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fail(c.command, c.args),
                  "invalid args `" + std::string(c.key) + "` for command `" + c.command + "`: " + c.refusal)
            << c.command << " " << c.args.dump();
    EXPECT_EQ(text("SELECT updated_at || data_json FROM aft_matter_meta"), before);
}

// What each source offers, matter by matter: the hub with folios but no
// address still offers itself, as does one whose address is kept empty; the
// searches offer themselves with an address
// and no finding, not with neither, nor when they do not read as their own
// tool reads them (a required fact missing, or held only in the shared tool
// record), and do when kept as the array of their values; the requisitions
// offer nothing without a raised item whatever their property holds, and
// with one offer each folio's number and each status by its stored name; the
// contract is read below its "data" member when it has one, else from the
// top, keeps only folio numbers that are texts, is offered even when it
// holds none of the keys, and not when it does not read.
TEST_F(Aft, EachSourceOffersItsContextByItsOwnRule) {
    const json empty_list = json::array();
    // The requisitions of a matter with a property and no item raised yet.
    auto nothing_raised = [&](const std::string& id) {
        json r = ok("rot_get_detail", {{"matterId", id}});
        r["property"]["address"] = "4 Elm Row";
        for (auto& i : r["checklist_items"]) {
            i["raised"] = false;
            i["status"] = "pending";
        }
        return r;
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> arrange;
        std::vector<std::string> sources;
        std::vector<std::pair<const char*, json>> first;  // members of the first candidate
    } cases[] = {
        {"a hub with folios and no address",
         [&](const std::string& id) {
             ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"folios", {"GY1"}}}}}}});
         },
         {"case-hub"},
         {{"/folios", {"GY1"}}, {"/property_address", nullptr}, {"/buyers", empty_list}, {"/reference", "KB-0001"}}},
        {"a hub whose address is kept empty, with no folios",
         [&](const std::string& id) {
             ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"folios", empty_list}, {"property_address", ""}}}}}});
         },
         {"case-hub"},
         {{"/property_address", ""}, {"/folios", empty_list}, {"/reference", "KB-0001"}}},
        {"requisitions with a property and nothing raised",
         [&](const std::string& id) {
             json r = nothing_raised(id);
             ok("rot_save_detail", {{"detail", r}});
         },
         {"core"},
         {{"/client_name", nullptr}, {"/reference", "KB-0001"}}},
        {"requisitions with one item raised by its flag and one by its status",
         [&](const std::string& id) {
             json r = nothing_raised(id);
             r["checklist_items"][1]["raised"] = true;
             r["checklist_items"][3]["status"] = "raised";
             ok("rot_save_detail", {{"detail", r}});
         },
         {"requisitions-on-title"},
         {{"/property_address", "4 Elm Row"}, {"/checklist_items/0/item_key", "contract_copy"},
          {"/checklist_items/0/section", "pre_contract"}, {"/checklist_items/0/status", "pending"},
          {"/checklist_items/1/status", "raised"}}},
        {"requisitions raised on two folios, one item not applicable",
         [&](const std::string& id) {
             json r = nothing_raised(id);
             r["property"]["folios"] = {{{"folio_number", "GY7"}, {"county", nullptr}},
                                        {{"folio_number", "GY8F"}, {"county", "Galway"}}};
             r["checklist_items"][2]["raised"] = true;
             r["checklist_items"][2]["status"] = "na";
             ok("rot_save_detail", {{"detail", r}});
         },
         {"requisitions-on-title"},
         {{"/folios", {"GY7", "GY8F"}}, {"/checklist_items/0/status", "na"}, {"/completion_date", nullptr}}},
        {"a contract without a data member",
         [&](const std::string& id) {
             ok("upsert_tool_data",
                {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"},
                            {"data_json", R"({"property":{"address":"1 Top St","folios":[{"folioNumber":"DN1"},)"
                                          R"({"folioNumber":7},{}]},"buyers":[{"fullName":"Aoife"}]})"}}}});
         },
         {"contract-for-sale"},
         {{"/property_address", "1 Top St"}, {"/folios", {"DN1"}}, {"/buyers", {"Aoife"}}, {"/reference", nullptr}}},
        {"a contract with a data member",
         [&](const std::string& id) {
             ok("upsert_tool_data",
                {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"},
                            {"data_json", R"({"property":{"address":"Outside"},"data":{"property":{"county":"Galway"}}})"}}}});
         },
         {"contract-for-sale"},
         {{"/property_address", nullptr}, {"/county", "Galway"}}},
        {"a contract whose data member is null",
         [&](const std::string& id) {
             ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"},
                                                {"data_json", R"({"data":null,"property":{"address":"Outside"}})"}}}});
         },
         {"contract-for-sale"},
         {{"/property_address", nullptr}, {"/folios", empty_list}, {"/buyers", empty_list}, {"/client_name", nullptr}}},
        {"a contract whose address is no text and whose buyer's name is empty",
         [&](const std::string& id) {
             ok("upsert_tool_data",
                {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"},
                            {"data_json", R"({"property":{"address":{"line1":"1 Top St"},"folios":[]},)"
                                          R"("buyers":[{"fullName":""},{"fullName":null},"Aoife"],)"
                                          R"("transaction":{"proposedCompletionDate":"after the harvest"}})"}}}});
         },
         {"contract-for-sale"},
         {{"/property_address", nullptr}, {"/folios", empty_list}, {"/buyers", {""}},
          {"/completion_date", "after the harvest"}}},
        {"a contract that does not read as JSON",
         [&](const std::string& id) {
             ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", "{\"property\":"}}}});
         },
         {"core"},
         {{"/reference", "KB-0001"}}},
        {"searches with an address and no finding",
         [&](const std::string& id) {
             json d = ok("sdd_get_detail", {{"matterId", id}});
             d["property"]["address"] = "Ardvane, Tullamore";
             d["property"]["county"] = "Offaly";
             d["property"]["folios"] = {"OY1"};
             d["parties"]["purchaser_names"] = {"Aoife", "Brian"};
             d["parties"]["vendor_names"] = {"Cáit"};
             d["meta"]["deadlines"]["completion_date"] = "2026-09-30";
             ok("sdd_save_detail", {{"detail", d}});
         },
         {"searches-due-diligence"},
         {{"/client_name", "Aoife"}, {"/reference", nullptr}, {"/property_address", "Ardvane, Tullamore"},
          {"/county", "Offaly"}, {"/folios", {"OY1"}}, {"/buyers", {"Aoife", "Brian"}}, {"/sellers", {"Cáit"}},
          {"/completion_date", "2026-09-30"}, {"/findings", empty_list}}},
        {"searches with neither a finding nor an address, and searches that do not read",
         [&](const std::string& id) {
             json d = ok("sdd_get_detail", {{"matterId", id}});
             d["property"]["folios"] = {"OY1"};
             d["parties"]["purchaser_names"] = {"Aoife"};
             ok("sdd_save_detail", {{"detail", d}});
             const std::string other = new_matter("Unreadable searches", "KB-0001");
             exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, 'nope', 't', 't')",
                  other);
             EXPECT_EQ(ok("aft_get_matter_context", {{"matterId", other}})[0]["source_tool"], "core");
         },
         {"core"},
         {{"/client_name", nullptr}, {"/folios", empty_list}}},
        {"searches their own tool refuses, and searches held only in the shared tool record",
         [&](const std::string& id) {
             json d = ok("sdd_get_detail", {{"matterId", id}});
             d["property"]["address"] = "Ardvane, Tullamore";
             d["findings"] = {{{"id", "f1"}, {"search_key", "planning_search"}, {"title", "Extension"},
                               {"description", "No permission"}, {"risk", "red"}, {"status", "open"},
                               {"notes", nullptr}, {"common_issue_id", nullptr},
                               {"created_at", "2026-05-01T09:00:00Z"}}};
             ok("sdd_save_detail", {{"detail", d}});
             exec("UPDATE sdd_matter_data SET data_json = json_remove(data_json, '$.property.is_apartment') "
                  "WHERE matter_id = ?1",
                  id);
             EXPECT_NE(fail("sdd_get_detail", {{"matterId", id}}).find("missing field `is_apartment`"),
                       std::string::npos);
             const std::string other = new_matter("Searches in the shared record", "KB-0001");
             const std::string shared = text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id +
                                             "' AND tool_id = 'searches-due-diligence'");
             ok("upsert_tool_data", {{"input", {{"matter_id", other}, {"tool_id", "searches-due-diligence"},
                                                {"data_json", shared}}}});
             EXPECT_EQ(ok("aft_get_matter_context", {{"matterId", other}})[0]["source_tool"], "core");
         },
         {"core"},
         {{"/findings", empty_list}}},
        {"searches kept as the array of their values",
         [&](const std::string& id) {
             json d = ok("sdd_get_detail", {{"matterId", id}});
             d["property"]["address"] = "Ardvane, Tullamore";
             ok("sdd_save_detail", {{"detail", d}});
             exec("UPDATE sdd_matter_data SET data_json = json_array(json_extract(data_json, '$.schema_version'), "
                  "json_extract(data_json, '$.meta'), json_extract(data_json, '$.property'), "
                  "json_extract(data_json, '$.parties'), json_extract(data_json, '$.searches'), "
                  "json_extract(data_json, '$.findings')) WHERE matter_id = ?1",
                  id);
             EXPECT_EQ(ok("sdd_get_detail", {{"matterId", id}})["property"]["address"], "Ardvane, Tullamore");
         },
         {"searches-due-diligence"},
         {{"/property_address", "Ardvane, Tullamore"}}},
        {"a contract holding none of the keys",
         [&](const std::string& id) {
             ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", "{}"}}}});
         },
         {"contract-for-sale"},
         {{"/property_address", nullptr}, {"/folios", empty_list}, {"/sellers", empty_list}, {"/completion_date", nullptr}}},
        // Every source with something to offer, each once, in the order the
        // workspace lists them: the hub first, the contract last.
        {"every source at once",
         [&](const std::string& id) {
             ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", "{}"}}}});
             json r = nothing_raised(id);
             r["checklist_items"][0]["raised"] = true;
             ok("rot_save_detail", {{"detail", r}});
             json d = ok("sdd_get_detail", {{"matterId", id}});
             d["property"]["address"] = "Ardvane, Tullamore";
             ok("sdd_save_detail", {{"detail", d}});
             ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"folios", {"OY1"}}}}}}});
         },
         {"case-hub", "searches-due-diligence", "requisitions-on-title", "contract-for-sale"},
         {{"/folios", {"OY1"}}, {"/findings", empty_list}}},
    };
    for (const auto& c : cases) {
        const std::string id = new_matter(c.name);
        c.arrange(id);
        const json got = ok("aft_get_matter_context", {{"matterId", id}});
        std::vector<std::string> sources;
        for (const auto& e : got) sources.push_back(e["source_tool"]);
        EXPECT_EQ(sources, c.sources) << c.name;
        if (got.empty()) continue;
        for (const auto& [pointer, want] : c.first) EXPECT_EQ(got[0].at(json::json_pointer(pointer)), want) << c.name << " " << pointer;
    }
}

TEST_F(Aft, PushesWriteThroughTheReceivingToolsWithinTheMatter) {
    json d = save_defect(defect(matter_id_, "defect_right_of_way"));
    json r = save_resolution(resolution(d, "undertaking", "Right of way", "We undertake to procure a deed of grant."));
    std::string other = new_matter("Other farm", "KB-0002");
    const std::string other_refusal = "Not found: Defect not found in this matter: " + d["id"].get<std::string>();
    EXPECT_EQ(fail("aft_push_to_rot", {{"matterId", other}, {"defectId", d["id"]}}), other_refusal);
    EXPECT_EQ(fail("aft_push_undertaking", {{"matterId", other}, {"resolutionId", r["id"]}}),
              "Not found: Resolution not found in this matter: " + r["id"].get<std::string>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings"), 0);

    ok("rot_save_detail", {{"detail", ok("rot_get_detail", {{"matterId", matter_id_}})}});
    // A kind stored in words the register does not know stays as stored.
    exec("UPDATE aft_resolutions SET resolution_type = 'Undertaking by deed' WHERE id = ?1", r["id"].get<std::string>());
    json pushed = ok("aft_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}});
    EXPECT_EQ(pushed["reference"], "aft_defect_right_of_way");
    EXPECT_EQ(pushed["success"], true);
    EXPECT_EQ(pushed["target_tool"], "requisitions-on-title");
    EXPECT_EQ(pushed["message"], "Checklist item added/updated in Requisitions on Title");
    EXPECT_EQ(text("SELECT resolution_type FROM aft_resolutions"), "Undertaking by deed");
    auto rot_item = [&]() {
        const json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
        for (const auto& i : rot["checklist_items"])
            if (i["key"] == "aft_defect_right_of_way") return i;
        return json();
    };
    json item = rot_item();
    ASSERT_FALSE(item.is_null());
    EXPECT_EQ(item["section"], "farm_transs");
    EXPECT_EQ(item["notes"], "Pushed from agricultural-farm defect " + d["id"].get<std::string>());
    EXPECT_EQ(item["risk_level"], "high");
    EXPECT_EQ(item["status"], "raised");
    EXPECT_EQ(item["raised"], true);
    EXPECT_EQ(item["visible"], true);
    // The newest resolution's text is the requisition's, and the resolution
    // records where it went without changing its status.
    EXPECT_EQ(item["text"], "Defect defect_right_of_way: We undertake to procure a deed of grant.");
    EXPECT_EQ(item["reply_text"], "We undertake to procure a deed of grant.");
    EXPECT_EQ(text("SELECT pushed_to_tool || '|' || pushed_ref || '|' || status FROM aft_resolutions"),
              "requisitions-on-title|aft_defect_right_of_way|draft");

    // Pushed again with a newer resolution: the same item, raised with the
    // newer text; its wording and the notes the user wrote since stay.
    {
        json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
        for (auto& i : rot["checklist_items"])
            if (i["key"] == "aft_defect_right_of_way") i["notes"] = "Chased the vendor on 3 March.";
        ok("rot_save_detail", {{"detail", rot}});
    }
    save_resolution(resolution(d, "undertaking", "Right of way", "A deed of grant will be furnished on closing."));
    ok("aft_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}});
    int items = 0;
    const json after = ok("rot_get_detail", {{"matterId", matter_id_}});
    for (const auto& i : after["checklist_items"]) items += i["key"] == "aft_defect_right_of_way";
    EXPECT_EQ(items, 1);
    EXPECT_EQ(rot_item()["reply_text"], "A deed of grant will be furnished on closing.");
    EXPECT_EQ(rot_item()["notes"], "Chased the vendor on 3 March.");
    EXPECT_EQ(rot_item()["text"], "Defect defect_right_of_way: We undertake to procure a deed of grant.");

    // An answered requisition is never raised again nor its reply replaced.
    json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
    for (auto& i : rot["checklist_items"])
        if (i["key"] == "aft_defect_right_of_way") {
            i["status"] = "answered";
            i["reply_text"] = "Deed of grant enclosed.";
        }
    ok("rot_save_detail", {{"detail", rot}});
    pushed = ok("aft_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}});
    EXPECT_EQ(pushed["message"], "Requisition already answered in Requisitions on Title — left unchanged, not raised again");
    EXPECT_EQ(rot_item()["status"], "answered");
    EXPECT_EQ(rot_item()["reply_text"], "Deed of grant enclosed.");

    // A defect of no key is raised under the prefix alone, from its own
    // description when it has no resolution.
    json keyless = defect(matter_id_, "");
    keyless["description"] = "Access lane not shown on the folio map.";
    keyless = save_defect(keyless);
    EXPECT_EQ(ok("aft_push_to_rot", {{"matterId", matter_id_}, {"defectId", keyless["id"]}})["reference"], "aft_");
    EXPECT_EQ(text("SELECT COUNT(*) FROM aft_resolutions WHERE defect_id = '" + keyless["id"].get<std::string>() + "'"), "0");
    bool raised = false;
    const json requisitions = ok("rot_get_detail", {{"matterId", matter_id_}});
    for (const auto& i : requisitions["checklist_items"])
        if (i["key"] == "aft_")
            raised = i["reply_text"] == "Access lane not shown on the folio map." && i["status"] == "raised";
    EXPECT_TRUE(raised) << requisitions["checklist_items"].dump();

    pushed = ok("aft_push_undertaking", {{"matterId", matter_id_}, {"resolutionId", r["id"]}});
    EXPECT_EQ(pushed["target_tool"], "undertakings-register");
    EXPECT_EQ(pushed["message"], "Undertaking draft created in Undertakings Register");
    EXPECT_EQ(pushed["reference"], text("SELECT id FROM ur_undertakings"));
    EXPECT_EQ(text("SELECT title || '|' || category || '|' || direction || '|' || priority || '|' || risk_level || '|' || "
                   "status || '|' || source_tool || '|' || source_ref || '|' || (created_at = updated_at) "
                   "FROM ur_undertakings"),
              "Right of way|title|given|normal|medium|draft|agricultural-farm|" + d["id"].get<std::string>() + "|1");
    EXPECT_EQ(text("SELECT pushed_to_tool || '|' || status FROM aft_resolutions"), "undertakings-register|pushed");
    // Pushed again, it is a second undertaking, and the resolution names it.
    json again = ok("aft_push_undertaking", {{"matterId", matter_id_}, {"resolutionId", r["id"]}});
    EXPECT_NE(again["reference"], pushed["reference"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings"), 2);
    EXPECT_EQ(text("SELECT pushed_ref FROM aft_resolutions"), again["reference"].get<std::string>());

    json sc = save_resolution(resolution(d, "special_condition", "Access", "The Vendor shall grant a right of way."));
    EXPECT_EQ(fail("aft_push_special_condition", {{"matterId", matter_id_}, {"resolutionId", sc["id"]}}),
              "Validation error: Contract for Sale data not found for matter");
    EXPECT_EQ(text("SELECT status FROM aft_resolutions WHERE id = '" + sc["id"].get<std::string>() + "'"), "draft");
    ok("cfs_load_sample_data", {{"matterId", matter_id_}});
    pushed = ok("aft_push_special_condition", {{"matterId", matter_id_}, {"resolutionId", sc["id"]}});
    EXPECT_EQ(pushed["target_tool"], "contract-for-sale");
    EXPECT_EQ(pushed["message"], "Special condition added to Contract for Sale data");
    EXPECT_EQ(pushed["reference"], sc["id"]);
    const json contract = ok("cfs_get_matter", {{"matterId", matter_id_}});
    const json& selected = contract["data"]["specialConditions"]["selected"];
    EXPECT_EQ(selected.back()["title"], "Access");
    EXPECT_EQ(selected.back()["isCustom"], true);
    EXPECT_EQ(text("SELECT pushed_to_tool || '|' || IFNULL(pushed_ref, '<none>') || '|' || status FROM aft_resolutions "
                   "WHERE id = '" + sc["id"].get<std::string>() + "'"),
              "contract-for-sale|<none>|pushed");

    // A document that carries the pushed-conditions list receives the
    // condition there too, last, in that list's shape; one with the list's
    // object but no "selected" gets it as the only entry.
    struct Case {
        json special_conditions;
        std::size_t entries;
    };
    const Case cases[] = {
        {{{"selected", json::array({{{"id", "a"}}, {{"id", "b"}}})}}, 3},
        {json::object(), 1},
        {{{"selected", "not a list"}}, 1},
    };
    for (const auto& k : cases) {
        json stored = json::parse(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'contract-for-sale'"));
        stored["data"]["special_conditions"] = k.special_conditions;
        exec("UPDATE matter_tool_data SET data_json = ?1 WHERE tool_id = 'contract-for-sale'", stored.dump());
        ok("aft_push_special_condition", {{"matterId", matter_id_}, {"resolutionId", sc["id"]}});
        stored = json::parse(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'contract-for-sale'"));
        const json& list = stored["data"]["special_conditions"]["selected"];
        ASSERT_EQ(list.size(), k.entries) << k.special_conditions.dump();
        EXPECT_EQ(list.back()["title"], "Access");
        EXPECT_EQ(list.back()["bodyText"], "The Vendor shall grant a right of way.");
        EXPECT_EQ(list.back()["source"], "agricultural-farm");
        EXPECT_EQ(list.back()["id"].get<std::string>().size(), 36u);
    }
    // A stored contract that does not read is refused as the contract tool's
    // own read refuses it, and is left as it was.
    for (const std::string unreadable : {"not json", R"({"data":)"}) {
        SCOPED_TRACE(unreadable);
        exec("UPDATE matter_tool_data SET data_json = ?1 WHERE tool_id = 'contract-for-sale'", unreadable);
        const std::string refusal = fail("aft_push_special_condition", {{"matterId", matter_id_}, {"resolutionId", sc["id"]}});
        EXPECT_TRUE(refusal.starts_with("A saved record could not be read: ")) << refusal;
        EXPECT_EQ(refusal, fail("cfs_get_matter", {{"matterId", matter_id_}}));
        EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'contract-for-sale'"), unreadable);
    }
}

// A defect with several resolutions sends the newest, and only that one is
// marked; a second defect of the same kind finds the kind's one requisition by
// its key and raises it again with its own text, the item's wording and notes
// staying as the first push wrote them.
TEST_F(Aft, ARequisitionIsOnePerDefectKindAndTakesTheNewestResolution) {
    ok("rot_save_detail", {{"detail", ok("rot_get_detail", {{"matterId", matter_id_}})}});
    json first = save_defect(defect(matter_id_, "defect_boundary_mismatch"));
    json older = save_resolution(resolution(first, "requisition", "Boundary", "Furnish a boundary map."));
    json newer = save_resolution(resolution(first, "requisition", "Boundary", "Furnish a surveyor's map."));
    ok("aft_push_to_rot", {{"matterId", matter_id_}, {"defectId", first["id"]}});
    const std::string marks = "SELECT id || '|' || IFNULL(pushed_to_tool, '-') || '|' || IFNULL(pushed_ref, '-') || '|' || "
                              "status FROM aft_resolutions ORDER BY id = '" + older["id"].get<std::string>() + "' DESC";
    EXPECT_EQ(text(marks), older["id"].get<std::string>() + "|-|-|draft");
    EXPECT_EQ(text("SELECT IFNULL(pushed_to_tool, '-') || '|' || IFNULL(pushed_ref, '-') || '|' || status FROM "
                   "aft_resolutions WHERE id = ?1",
                   newer["id"].get<std::string>())
                  .value_or(""),
              "requisitions-on-title|aft_defect_boundary_mismatch|draft");

    const std::string key = "aft_defect_boundary_mismatch";
    auto items_of_kind = [&] {
        std::vector<json> out;
        const json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
        for (const auto& i : rot["checklist_items"])
            if (i["key"] == key) out.push_back(i);
        return out;
    };
    ASSERT_EQ(items_of_kind().size(), 1u);
    EXPECT_EQ(items_of_kind()[0]["reply_text"], "Furnish a surveyor's map.");
    {
        json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
        for (auto& i : rot["checklist_items"])
            if (i["key"] == key) {
                i["status"] = "pending";
                i["raised"] = false;
            }
        ok("rot_save_detail", {{"detail", rot}});
    }
    json second = defect(matter_id_, "defect_boundary_mismatch");
    second["title"] = "Second boundary";
    second["description"] = "The eastern ditch is not on the folio map.";
    second = save_defect(second);
    EXPECT_EQ(ok("aft_push_to_rot", {{"matterId", matter_id_}, {"defectId", second["id"]}})["reference"], key);
    const auto items = items_of_kind();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["status"], "raised");
    EXPECT_EQ(items[0]["raised"], true);
    EXPECT_EQ(items[0]["reply_text"], "The eastern ditch is not on the folio map.");
    EXPECT_EQ(items[0]["text"], "Defect defect_boundary_mismatch: Furnish a surveyor's map.");
    EXPECT_EQ(items[0]["notes"], "Pushed from agricultural-farm defect " + first["id"].get<std::string>());
}

// A checklist item or a defect saved again by its id keeps the matter and the
// creation time of its first save, whatever the sent record says, and only a
// first save writes the defect's "created" entry. The register lists by
// sort order, then by age.
TEST_F(Aft, ARowSavedAgainKeepsItsMatterAndCreationAndTheRegisterListsByOrderThenAge) {
    const auto live_item = [&](const std::string& id) {
        for (const auto& i : ok("aft_list_investigation_items", {{"matterId", matter_id_}}))
            if (i["id"] == id) return i;
        return json();
    };
    json item = detail()["investigation_items"][0];
    const std::string item_id = item["id"];
    exec("UPDATE aft_investigation_items SET created_at = '2026-01-01T08:00:00Z', updated_at = "
         "'2026-01-01T08:00:00Z' WHERE id = ?1",
         item_id);
    item["created_at"] = "2020-01-01T00:00:00Z";
    item["updated_at"] = "2020-01-01T00:00:00Z";
    item["status"] = "issue_found";
    item["notes"] = "Folio 1234F shows 2 ha less";
    item["linked_defect_ids"] = {"d-1", "d-2"};
    json saved = ok("aft_save_investigation_item", {{"item", item}});
    EXPECT_EQ(saved["id"], item_id);
    EXPECT_EQ(saved["matter_id"], matter_id_);
    EXPECT_EQ(saved["created_at"], "2026-01-01T08:00:00Z");
    EXPECT_NE(saved["updated_at"], "2026-01-01T08:00:00Z");
    EXPECT_NE(saved["updated_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(saved["linked_defect_ids"], json::array({"d-1", "d-2"}));
    EXPECT_EQ(live_item(item_id), saved);
    EXPECT_EQ(text("SELECT linked_defect_ids_json FROM aft_investigation_items WHERE id = ?1", item_id).value_or(""),
              R"(["d-1","d-2"])");
    item["linked_defect_ids"] = json::array();
    item["notes"] = nullptr;
    ok("aft_save_investigation_item", {{"item", item}});
    EXPECT_EQ(text("SELECT linked_defect_ids_json || '|' || coalesce(notes, 'NULL') FROM aft_investigation_items "
                   "WHERE id = ?1",
                   item_id)
                  .value_or(""),
              "[]|NULL");
    // A new item of a key of the caller's own takes a fresh id and one time.
    json fresh = item;
    fresh["id"] = "";
    fresh["item_key"] = "local_septic_tank";
    fresh["title"] = "Septic tank registration";
    fresh["sort_order"] = -1;
    json added = ok("aft_save_investigation_item", {{"item", fresh}});
    EXPECT_EQ(added["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(added["created_at"], added["updated_at"]);
    // The list is the stored rows in their order, such a key first; the
    // matter's checklist is the catalogue's points alone.
    const json listed = ok("aft_list_investigation_items", {{"matterId", matter_id_}});
    ASSERT_EQ(listed.size(), 42u);
    EXPECT_EQ(listed[0], added);
    for (std::size_t n = 1; n < listed.size(); ++n)
        EXPECT_LE(listed[n - 1]["sort_order"].get<int>(), listed[n]["sort_order"].get<int>()) << n;
    const json checklist = detail()["investigation_items"];
    EXPECT_EQ(checklist.size(), 41u);
    for (const auto& i : checklist) EXPECT_NE(i["item_key"], "local_septic_tank");
    EXPECT_EQ(ok("aft_bulk_save_investigation_items", {{"items", json::array()}}), json::array());

    // The defects: the first save's entry, then none; equal orders by age.
    json first = save_defect(defect(matter_id_, "defect_missing_root"));
    json second = save_defect(defect(matter_id_, "defect_boundary_discrepancy"));
    const json events = ok("aft_list_defect_events", {{"defectId", first["id"]}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_type"], "created");
    EXPECT_NULL_MEMBER(events[0], "actor_profile_id");
    EXPECT_EQ(events[0]["details_json"], "{}");
    EXPECT_EQ(events[0]["matter_id"], matter_id_);
    exec("UPDATE aft_defects SET created_at = '2026-01-02T09:00:00Z' WHERE id = ?1", first["id"].get<std::string>());
    exec("UPDATE aft_defects SET created_at = '2026-01-01T09:00:00Z' WHERE id = ?1", second["id"].get<std::string>());
    const auto listed_keys = [&] {
        std::vector<std::string> keys;
        for (const auto& d : ok("aft_list_defects", {{"matterId", matter_id_}})) keys.push_back(d["defect_key"]);
        return keys;
    };
    EXPECT_EQ(listed_keys(), (std::vector<std::string>{"defect_boundary_discrepancy", "defect_missing_root"}));
    json again = first;
    again["status"] = "proposed_resolution";
    again["links"] = {{"folio", "DN1234F"}};
    again["created_at"] = "2020-01-01T00:00:00Z";
    again["sort_order"] = -1;
    json resaved = save_defect(again);
    EXPECT_EQ(resaved["created_at"], "2026-01-02T09:00:00Z");
    EXPECT_NE(resaved["updated_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(resaved["status"], "proposed_resolution");
    EXPECT_EQ(resaved["links"], json({{"folio", "DN1234F"}}));
    EXPECT_EQ(ok("aft_list_defect_events", {{"defectId", first["id"]}}).size(), 1u);
    EXPECT_EQ(listed_keys(), (std::vector<std::string>{"defect_missing_root", "defect_boundary_discrepancy"}));
    // A deleted defect saved again is not found, and the refused save
    // leaves its row as it was.
    ok("aft_delete_defect", {{"id", second["id"]}});
    json binned = second;
    binned["title"] = "Back from the bin";
    EXPECT_EQ(fail("aft_save_defect", {{"defect", binned}}), "Not found: Defect not found");
    EXPECT_EQ(text("SELECT title FROM aft_defects WHERE id = ?1", second["id"].get<std::string>()).value_or(""),
              second["title"].get<std::string>());
    EXPECT_EQ(listed_keys(), (std::vector<std::string>{"defect_missing_root"}));
}

// A version is the document as a read answers it, under its label as given.
TEST_F(Aft, VersionsSnapshotTheDocumentAsReadNewestFirst) {
    EXPECT_EQ(ok("aft_list_versions", {{"matterId", matter_id_}}), json::array());
    save_defect(defect(matter_id_, "defect_right_of_way"));
    const json first = ok("aft_save_version", {{"matterId", matter_id_}, {"label", ""}});
    EXPECT_EQ(first["label"], "");
    json snapshot = json::parse(first["snapshot_json"].get<std::string>());
    EXPECT_EQ(first["snapshot_json"].get<std::string>(), call("aft_get_detail", {{"matterId", matter_id_}}).json);
    EXPECT_EQ(snapshot["defects"], detail()["defects"]);
    EXPECT_EQ(snapshot["investigation_items"], detail()["investigation_items"]);
    exec("UPDATE aft_versions SET created_at = '2020-01-01T00:00:00+00:00' WHERE id = ?1",
         first["id"].get<std::string>());
    const json second = ok("aft_save_version", {{"matterId", matter_id_}, {"label", "After survey"}});
    const json listed = ok("aft_list_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], second["id"]);
    EXPECT_EQ(listed[1]["id"], first["id"]);
    // Saving a version changes nothing the next one takes in.
    EXPECT_EQ(listed[0]["snapshot_json"], listed[1]["snapshot_json"]);
}

TEST_F(Aft, TheSampleFarm) {
    // A matter that does not exist gets no sample and no farm record.
    EXPECT_EQ(fail("aft_load_sample_data", {{"matterId", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_matter_meta WHERE matter_id = 'no-such-matter'"), 0);

    std::string farm = new_matter("Demonstration", "DEMO-10");
    json d = ok("aft_load_sample_data", {{"matterId", farm}});
    // The holding's facts whole: the parcels add up to the area declared and
    // claimed, and no felling licence is on file yet.
    EXPECT_EQ(d["entitlements"], json::parse(R"j({"total_hectares_declared":48.56,"total_hectares_folio":48.56,
        "lpis_parcels":[{"parcel_id":"OFF-2847193","hectares":32.14,"land_use":"Pasture"},
                        {"parcel_id":"OFF-2847194","hectares":16.42,"land_use":"Arable"}],
        "bps_entitlements":[{"payment_id":"BISS-2026-004821","scheme_year":"2026","hectares_claimed":48.56}],
        "single_farm_payment_ref":"DAFM-2026-11842","nitrates_zone":"Band 3 — 170 kg N/ha","forestry_present":true,
        "forestry_licence_ref":null,
        "notes":"DEMO-10 sample — Ardvane Farm entitlements (Ardvane Farm, 120 acres, Tullamore, Co. Offaly)"})j"));
    std::vector<std::string> keys;
    for (const auto& x : d["defects"]) {
        keys.push_back(x["defect_key"]);
        EXPECT_EQ(x["source"], "manual");
        EXPECT_NULL_MEMBER(x, "sdd_finding_id");
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"defect_forestry_licence", "defect_right_of_way"}));
    for (const auto& i : d["investigation_items"])
        if (i["item_key"] == "ent_forestry_licence") {
            EXPECT_EQ(i["status"], "issue_found");
            EXPECT_EQ(i["notes"], "Felling licence reference not yet supplied by vendor.");
        }
    EXPECT_EQ(ok("aft_load_sample_data", {{"matterId", farm}})["defects"].size(), 2u);
    // A second load changes nothing, not even the detail's times.
    EXPECT_EQ(ok("aft_load_sample_data", {{"matterId", farm}}), d);
    EXPECT_EQ(ok("aft_validate_entitlements", {{"matterId", farm}})["valid"], true);
}

// The farm sample goes to the demonstration farm, or to a matter whose title
// names a farm in any case; every other matter gets the short general one.
TEST_F(Aft, TheSampleFollowsTheMattersReferenceAndTitle) {
    const std::string address = "Ardvane Farm, 120 acres, Tullamore, Co. Offaly";
    struct Case {
        const char* title;
        const char* reference;
        std::vector<std::string> defects;
    } cases[] = {
        {"Sale of Lands at KILBRIDE FARM", "KB-0002", {"defect_forestry_licence", "defect_right_of_way"}},
        {"Purchase of 3 Quay Street", "KB-0003", {"defect_planning_breach", "defect_right_of_way"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        json d = ok("aft_load_sample_data", {{"matterId", new_matter(c.title, c.reference)}});
        std::vector<std::string> keys;
        std::map<std::string, json> notes;
        for (const auto& x : d["defects"]) {
            keys.push_back(x["defect_key"]);
            notes[x["defect_key"]] = x["notes"];
            EXPECT_EQ(x["source"], "manual");
        }
        EXPECT_EQ(keys, c.defects);
        std::map<std::string, std::string> status;
        for (const auto& i : d["investigation_items"]) status[i["item_key"]] = i["status"];
        if (c.defects.front() == "defect_forestry_licence") {
            // No property address on the matter: the sample's own stands in.
            EXPECT_EQ(d["entitlements"]["notes"], "DEMO-10 sample — Ardvane Farm entitlements (" + address + ")");
            EXPECT_EQ(notes["defect_right_of_way"], "Farm access right of way across neighbouring holding (" + address + ")");
            EXPECT_EQ(status["ent_nitrates_directive"], "in_progress");
            EXPECT_EQ(status["ent_greening_requirements"], "clear");
        } else {
            EXPECT_EQ(notes["defect_planning_breach"], "Sample defect from load_sample_data");
            EXPECT_TRUE(notes["defect_right_of_way"].is_null());
            EXPECT_EQ(status["plan_permission_status"], "issue_found");
            for (std::size_t i = 0; i < 5; ++i) {
                if (d["investigation_items"][i]["item_key"] != "plan_permission_status") {
                    EXPECT_EQ(d["investigation_items"][i]["status"], "clear") << i;
                }
            }
            EXPECT_TRUE(d["entitlements"]["lpis_parcels"].empty());
        }
    }
}


// A farm matter's own property address goes into the sample's notes. The
// sample is added only to a matter with no live defect: once its defects are
// deleted it can be loaded again, and the checklist results changed since
// are set back to the sample's.
TEST_F(Aft, TheSampleUsesTheMattersAddressAndLoadsAgainOnceItsDefectsAreDeleted) {
    const std::string farm = new_matter("Sale of Ardvane Farm", "KB-0009");
    tb::matter::CaseProfile profile;
    profile.property_address = "Glebe Farm, Birr, Co. Offaly";
    exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", tb::json::to_text(profile), farm);
    json d = ok("aft_load_sample_data", {{"matterId", farm}});
    EXPECT_EQ(d["entitlements"]["notes"], "DEMO-10 sample — Ardvane Farm entitlements (Glebe Farm, Birr, Co. Offaly)");
    ASSERT_EQ(d["defects"].size(), 2u);
    EXPECT_EQ(d["defects"][1]["notes"],
              "Farm access right of way across neighbouring holding (Glebe Farm, Birr, Co. Offaly)");
    auto item = [](const json& detail, const std::string& key) {
        for (const auto& i : detail["investigation_items"])
            if (i["item_key"] == key) return i;
        return json();
    };
    EXPECT_EQ(item(d, "ent_forestry_licence")["notes"], "Felling licence reference not yet supplied by vendor.");

    json changed = item(d, "ent_lpis_parcel_match");
    changed["status"] = "pending";
    ok("aft_save_investigation_item", {{"item", changed}});
    EXPECT_EQ(ok("aft_load_sample_data", {{"matterId", farm}})["defects"].size(), 2u);
    EXPECT_EQ(item(detail(farm), "ent_lpis_parcel_match")["status"], "pending");

    for (const auto& x : d["defects"]) ok("aft_delete_defect", {{"id", x["id"]}});
    d = ok("aft_load_sample_data", {{"matterId", farm}});
    std::vector<std::string> keys;
    for (const auto& x : d["defects"]) keys.push_back(x["defect_key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"defect_forestry_licence", "defect_right_of_way"}));
    EXPECT_EQ(item(d, "ent_lpis_parcel_match")["status"], "clear");
    EXPECT_EQ(item(detail(farm), "ent_lpis_parcel_match")["status"], "clear");
}

}  // namespace
}  // namespace tbtest
