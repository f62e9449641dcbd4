// The farm tool's stored rows read back through its list commands: each
// column by its own rule, and a row that does not read failing the list in
// words rather than answering part of it.
#include <chrono>
#include <optional>

#include "agricultural_farm/aft_fixture.hpp"
#include "db/app_meta.hpp"

namespace tbtest {
namespace {

using AftRows = AftFixture;

// Each value is written straight into the table by SQL, past the save commands, so what is tested
// is the reading of a row and not the checking of what a caller sends.
TEST_F(AftRows, StoredColumnsReadByTheirOwnRules) {
    json saved = save_defect(defect(matter_id_, "defect_flood_risk"));
    const std::string id = saved["id"];
    struct Case {
        // This text is joined into the UPDATE as it stands, so it holds only literals from the
        // tables below; the row's id is bound apart as ?1.
        std::string set;  // SQL assignments on the defect row
        std::string key;
        json expected;
    };
    // A level counts only in its exact case, so 'Critical' reads as medium where 'critical' stays.
    // Links read whole or not at all: one value that is no text, as in {"a":1}, empties the
    // object. Of a key written twice the last value stands, and spaces around the JSON do no harm.
    const std::vector<Case> defects = {
        {"risk_level = 'Critical'", "risk_level", "medium"},
        {"risk_level = 'critical'", "risk_level", "critical"},
        {"status = ''", "status", "open"},
        {"source = 'manual_x'", "source", "manual"},
        {"links_json = '[]'", "links", json::object()},
        {"links_json = '{\"a\":1}'", "links", json::object()},
        {"links_json = 'not json'", "links", json::object()},
        {"links_json = '{\"a\":\"x\",\"a\":\"y\"}'", "links", json::object({{"a", "y"}})},
        {"links_json = ' {\"a\":\"x\"} '", "links", json::object({{"a", "x"}})},
        {"notes = NULL", "notes", nullptr},
    };
    // Nothing is put back between cases, so the assignments pile up on the one row. That works
    // because each case looks only at its own key and each odd value still lets the row read.
    for (const auto& c : defects) {
        exec("UPDATE aft_defects SET " + c.set + " WHERE id = ?1", id);
        json listed = ok("aft_list_defects", {{"matterId", matter_id_}});
        ASSERT_EQ(listed.size(), 1u) << c.set;
        EXPECT_EQ(listed[0][c.key], c.expected) << c.set;
    }
    json item = detail()["investigation_items"][0];
    // The same whole-or-nothing rule holds for the linked ids: the number in ["a", 1] loses "a" as
    // well, and text after the closing bracket empties the list.
    const std::vector<Case> items = {
        {"status = 'complete'", "status", "pending"},
        {"status = 'blocked'", "status", "pending"},
        {"risk_level = 'medium'", "risk_level", "medium"},
        {"risk_level = 'LOW'", "risk_level", "medium"},
        {"linked_defect_ids_json = '[\"a\", 1]'", "linked_defect_ids", json::array()},
        {"linked_defect_ids_json = '  [\"a\"]  '", "linked_defect_ids", json::array({"a"})},
        {"linked_defect_ids_json = '[\"a\"] x'", "linked_defect_ids", json::array()},
    };
    for (const auto& c : items) {
        exec("UPDATE aft_investigation_items SET " + c.set + " WHERE id = ?1", item["id"].get<std::string>());
        json listed = ok("aft_list_investigation_items", {{"matterId", matter_id_}});
        // Without this flag a list that had lost the item would pass, since the comparison inside
        // the loop would never run.
        bool found = false;
        for (const auto& i : listed)
            if (i["id"] == item["id"]) {
                found = true;
                EXPECT_EQ(i[c.key], c.expected) << c.set;
            }
        EXPECT_TRUE(found) << c.set;
    }
    json r = save_resolution(resolution(saved, "indemnity", "T", "B"));
    // The two columns differ: a type in the wrong case falls back to "requisition", though the row
    // was saved as an indemnity, while the status comes back as stored.
    exec("UPDATE aft_resolutions SET resolution_type = 'Indemnity', status = 'pushed' WHERE id = ?1",
         r["id"].get<std::string>());
    json pack = ok("aft_get_resolution_pack", {{"defectId", id}});
    ASSERT_EQ(pack["resolutions"].size(), 1u);
    EXPECT_EQ(pack["resolutions"][0]["resolution_type"], "requisition");
    EXPECT_EQ(pack["resolutions"][0]["status"], "pushed");
    json lib = ok("aft_list_common_library", json::object());
    ASSERT_FALSE(lib.empty());
    const std::string lib_id = lib[0]["id"];
    // Any integer but 0 should read as a set flag, so 2 is tried rather than 1. The number among
    // the defect keys empties that list without failing the row.
    exec("UPDATE aft_common_library SET is_system = 2, defect_keys_json = '[\"k\", 2]' WHERE id = ?1", lib_id);
    const json relisted = ok("aft_list_common_library", json::object());
    for (const auto& e : relisted)
        if (e["id"] == lib_id) {
            EXPECT_EQ(e["is_system"], true);
            EXPECT_EQ(e["defect_keys"], json::array());
        }
    // A place past 32 bits reads as the nearest and the library stands.
    exec("UPDATE aft_common_library SET sort_order = 3000000000 WHERE id = ?1", lib_id);
    // The entry must also come last, which shows that the large place still orders the list; the
    // equal size shows that no entry was dropped for it.
    const json past = ok("aft_list_common_library", json::object());
    EXPECT_EQ(past.size(), relisted.size());
    EXPECT_EQ(past.back()["id"], lib_id);
    EXPECT_EQ(past.back()["sort_order"], 2147483647);
    exec("UPDATE aft_common_library SET sort_order = 0, is_system = 0 WHERE id = ?1", lib_id);
    for (const auto& e : ok("aft_list_common_library", json::object()))
        if (e["id"] == lib_id) {
            EXPECT_EQ(e["is_system"], false);
        }
    // A value of another kind than its column's fails the whole list in the
    // database's words, naming the column; a flag is an integer, never text.
    struct Refused {
        std::string table, id, set, restore, command;
        json args;
        std::string error;
    };
    // SQLite column types are affinities, so these misfits can be stored: 'yes' and 'first' cannot
    // become integers and stay text, and X'41' is a blob literal, which is never converted. The
    // messages are compared whole, so the column's index is part of what is expected.
    const Refused refused[] = {
        {"aft_common_library", lib_id, "is_system = 'yes'", "is_system = 1", "aft_list_common_library", json::object(),
         "Database error: Invalid column type Text at index: 9, name: is_system"},
        {"aft_defects", id, "title = X'41'", "title = 'Flood risk'", "aft_list_defects", {{"matterId", matter_id_}},
         "Database error: Invalid column type Blob at index: 3, name: title"},
        {"aft_defects", id, "notes = X'41'", "notes = NULL", "aft_list_defects", {{"matterId", matter_id_}},
         "Database error: Invalid column type Blob at index: 12, name: notes"},
        {"aft_defects", id, "sort_order = 'first'", "sort_order = 0", "aft_list_defects", {{"matterId", matter_id_}},
         "Database error: Invalid column type Text at index: 13, name: sort_order"},
    };
    for (const auto& r : refused) {
        exec("UPDATE " + r.table + " SET " + r.set + " WHERE id = ?1", r.id);
        EXPECT_EQ(fail(r.command, r.args), r.error) << r.set;
        // A version is the document as read, so one that does not read saves none.
        if (r.table == "aft_defects") {
            EXPECT_EQ(fail("aft_save_version", {{"matterId", matter_id_}, {"label", "Before exchange"}}), r.error) << r.set;
        }
        // Three of the cases share one defect row. Left broken, its title would go on failing the
        // list and the later columns would never be the ones named.
        exec("UPDATE " + r.table + " SET " + r.restore + " WHERE id = ?1", r.id);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_versions"), 0);
    // A time that does not read is the time of reading, never an error.
    exec("UPDATE aft_defects SET created_at = 'soon', updated_at = '' WHERE id = ?1", id);
    // The bound lies one second back so that an answer cut to whole seconds still passes: a read
    // at 10:00:00.7 written as 10:00:00 is earlier than the read itself but later than 09:59:59.7.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const auto recent = [&](const json& time) {
        // A text that does not parse gives no time and counts as not recent, so 'soon' handed back
        // unchanged would fail here.
        auto t = tb::db::parse_rfc3339(time.get<std::string>());
        return t && *t >= before;
    };
    const json timed = ok("aft_list_defects", {{"matterId", matter_id_}});
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_TRUE(recent(timed[0]["created_at"])) << timed[0]["created_at"];
    EXPECT_TRUE(recent(timed[0]["updated_at"])) << timed[0]["updated_at"];
    // A time of a far year is kept as written, in the list and in its history.
    exec("UPDATE aft_defects SET created_at = '2999-01-01T00:00:00+00:00' WHERE id = ?1", id);
    // The insert names no event type, yet the entry is answered as a "note". Its far year must put
    // it ahead of the entry written when the defect was first saved.
    exec("INSERT INTO aft_defect_events (id, defect_id, matter_id, created_at) VALUES ('far', ?1, ?2, "
         "'2999-01-01T09:00:00Z')",
         id, matter_id_);
    EXPECT_EQ(ok("aft_list_defects", {{"matterId", matter_id_}})[0]["created_at"], "2999-01-01T00:00:00Z");
    const json events = ok("aft_list_defect_events", {{"defectId", id}});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["id"], "far");
    EXPECT_EQ(events[0]["created_at"], "2999-01-01T09:00:00Z");
    EXPECT_EQ(events[0]["event_type"], "note");
}

// The matter's record carries its twenty newest live documents, newest
// first; the template list marks favourites only for the profile asked for.
TEST_F(AftRows, TheDetailListsTheTwentyNewestDocumentsAndFavouritesNeedAProfile) {
    const std::string template_id = text("SELECT id FROM aft_templates WHERE template_key = 'investigation_report'");
    // The padding keeps text order and time order alike: 9 gives "09", which sorts before "10". It
    // holds for i from 0 to 59.
    auto stamp = [](int i) { return std::string("2026-03-01T10:00:") + (i < 10 ? "0" : "") + std::to_string(i) + "Z"; };
    // Of g0 to g25 the newest, g25, is deleted, which leaves 25 live. The twenty newest of those
    // are g24 down to g5, so a limit taken before deleted rows were left out would give one too
    // few.
    for (int i = 0; i < 26; ++i)
        exec("INSERT INTO aft_generated_documents (id, matter_id, template_id, title, created_at, updated_at, "
             "deleted_at) VALUES (?1, ?2, ?3, 'Report', ?4, ?4, ?5)",
             "g" + std::to_string(i), matter_id_, template_id, stamp(i),
             i == 25 ? std::optional<std::string>(stamp(i)) : std::nullopt);
    std::vector<std::string> listed, newest;
    // The document is kept in a name because the loop walks a reference inside it, which must not
    // outlive the document.
    const json d = detail();
    for (const auto& g : d["recent_documents"]) listed.push_back(g["id"]);
    for (int i = 24; i >= 5; --i) newest.push_back("g" + std::to_string(i));
    EXPECT_EQ(listed, newest);

    ok("aft_toggle_favourite", {{"profileId", "p1"}, {"templateId", template_id}});
    // A favourite naming a template deleted since matches nothing listed.
    const std::string gone = text("SELECT id FROM aft_templates WHERE id <> ?1 LIMIT 1", template_id).value();
    ok("aft_toggle_favourite", {{"profileId", "p2"}, {"templateId", gone}});
    exec("UPDATE aft_templates SET deleted_at = '2026-03-02T00:00:00Z' WHERE id = ?1", gone);
    // No profile gives no favourites, p2 gives none because its only one names the deleted
    // template, and p1 gives one.
    for (const json& profile : {json(nullptr), json("p2"), json("p1")}) {
        int favourites = 0;
        for (const auto& t : ok("aft_list_templates", {{"profileId", profile}}))
            favourites += t["is_favourite"].get<bool>() ? 1 : 0;
        EXPECT_EQ(favourites, profile == "p1" ? 1 : 0) << profile;
    }
}

// The audit log answers its 500 newest entries, of one matter or, with the
// matter null or left out alike, of all matters and of none.
TEST_F(AftRows, TheAuditLogListsItsFiveHundredNewestEntries) {
    state_->set_session(tb::Session{"profile-master", true});
    const std::string other = new_matter("Grazing at Ballyroe", "KB-0002");
    // The entries a1 to a501 stand one minute apart, a501 at 08:21. That is one more than the
    // limit, so the matter's own list must drop a1 and end at a2.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
         "INSERT INTO aft_audit_log (id, matter_id, action, created_at) "
         "SELECT 'a' || i, ?1, 'generate', strftime('%Y-%m-%dT%H:%M:%SZ', '2026-01-01', '+' || i || ' minutes') FROM n",
         matter_id_);
    exec("INSERT INTO aft_audit_log (id, matter_id, action, created_at) "
         "VALUES ('b', ?1, 'export', '2025-01-01T00:00:00Z')",
         other);
    // Over all matters there are 503 entries. This one is the newest and takes a place, leaving
    // 499 for a501 down to a3; a2, a1 and the older 'b' fall outside.
    exec("INSERT INTO aft_audit_log (id, matter_id, action, created_at) "
         "VALUES ('c', NULL, 'template_update', '2027-01-01T00:00:00Z')");
    struct Case {
        json args;
        std::string newest, oldest;
    } cases[] = {
        {{{"matterId", matter_id_}}, "a501", "a2"},
        {{{"matterId", nullptr}}, "c", "a3"},
        {json::object(), "c", "a3"},
    };
    for (const auto& c : cases) {
        const json log = ok("aft_list_audit_log", c.args);
        // The size is asserted first because front and back need a list that is not empty.
        ASSERT_EQ(log.size(), 500u) << c.args.dump();
        EXPECT_EQ(log.front()["id"], c.newest) << c.args.dump();
        EXPECT_EQ(log.back()["id"], c.oldest) << c.args.dump();
    }
    // The entry 'b' was crowded out of the full list but is found here, so the limit applies after
    // the matter is picked out.
    EXPECT_EQ(ok("aft_list_audit_log", {{"matterId", other}}).size(), 1u);
}

}  // namespace
}  // namespace tbtest
