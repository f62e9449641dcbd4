// The firm-wide views: who sees what (the signed-in profile decides), the
// listing's filters and search, the calendar window, the counts, the
// dashboard and the critical path.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>

#include "deadline_diary/dd_fixture.hpp"
#include "db/database.hpp"
#include "services/read_db.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class DiaryViews : public DiaryFixture {
protected:
    std::vector<std::string> titles(const json& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r["deadline"]["title"]);
        return out;
    }
    json list(const json& filter) { return ok("dd_list_diary", with_viewer({{"filter", filter}})); }
};

TEST_F(DiaryViews, TheViewerIsTheSignedInProfile) {
    const std::string mine = make_matter("Master's sale");
    const std::string theirs = make_matter("Niamh's sale", json(), "profile-velmor");
    create(mine, "Master's deadline", {{"due_date", in_days(3)}});
    create(theirs, "Niamh's deadline", {{"due_date", in_days(4)}});
    EXPECT_EQ(list(json::object()).size(), 2u);
    sign_in_solicitor();
    // Claiming the master's view does not widen a solicitor's.
    EXPECT_EQ(titles(ok("dd_list_diary", {{"filter", json::object()}, {"viewerProfileId", "profile-master"},
                                          {"viewerIsMaster", true}})),
              std::vector<std::string>{"Niamh's deadline"});
    EXPECT_EQ(ok("dd_get_diary_stats", viewer())["total"], 1);
    // The reminders follow the same rule: a solicitor's own matters only.
    auto reminder_titles = [&] {
        std::set<std::string> out;
        for (const auto& r : ok("dd_list_reminders", with_viewer({{"pendingOnly", false}})))
            out.insert(r["deadline_title"].get<std::string>());
        return out;
    };
    EXPECT_EQ(reminder_titles(), std::set<std::string>{"Niamh's deadline"});
    sign_in_master();
    EXPECT_EQ(reminder_titles(), (std::set<std::string>{"Master's deadline", "Niamh's deadline"}));
    create(theirs, "Closing", {{"due_date", in_days(20)}, {"priority", "critical"}});
    ok("dd_get_detail", {{"matterId", mine}});
    exec("UPDATE dd_matter_meta SET last_synced_at = NULL WHERE matter_id = ?1", mine);
    const json firm = ok("dd_get_dashboard_stats", viewer());
    EXPECT_GT(firm["reminders_due"], 0);
    EXPECT_EQ(firm["high_risk"], 1);
    EXPECT_EQ(firm["sync_pending"], 1);
    state_->set_session(tb::Session{});
    EXPECT_TRUE(reminder_titles().empty());
    EXPECT_TRUE(list(json::object()).empty());
    EXPECT_TRUE(ok("dd_list_calendar", with_viewer({{"filter", {{"include_reminders", true}}}})).empty());
    json dash = ok("dd_get_dashboard_stats", viewer());
    EXPECT_EQ(dash["diary"], ok("dd_get_diary_stats", viewer()));
    EXPECT_EQ(dash["diary"]["total"], 0);
    EXPECT_EQ(dash["reminders_due"], 0);
    // The firm-wide counts ignore the viewer.
    EXPECT_EQ(dash["matters_with_deadlines"], 2);
    for (const char* key : {"high_risk", "sync_pending"}) EXPECT_EQ(dash[key], firm[key]) << key;
}

// Who sees which deadlines, case by case: the matter's owning profile
// decides, never the profile a deadline is assigned to; a matter owned by
// nobody is seen only where the diary is not kept by profile; without a
// profile and without the restriction lifted nothing is seen, and that is an
// empty list rather than an error. A deleted matter's deadlines are never
// listed. The list, the search and the calendar all keep to the rule.
TEST_F(DiaryViews, EachViewerSeesByTheMattersOwnerAndTheSetting) {
    const std::string hers = make_matter("Velmor sale", json(), "profile-velmor");
    const std::string master = make_matter("Master sale");
    const std::string nobodys = make_matter("Unowned sale");
    const std::string gone = make_matter("Withdrawn sale", json(), "profile-velmor");
    exec("UPDATE matters SET profile_id = NULL WHERE id = '" + nobodys + "'");
    create(hers, "A her deadline", {{"due_date", in_days(1)}});
    create(master, "B assigned to her", {{"due_date", in_days(2)}, {"assigned_profile_id", "profile-velmor"}});
    create(nobodys, "C nobody's", {{"due_date", in_days(3)}});
    create(gone, "D withdrawn", {{"due_date", in_days(4)}});
    ok("delete_matter", {{"id", gone}});
    const std::vector<std::string> all = {"A her deadline", "B assigned to her", "C nobody's"};
    struct Case {
        const char* who;
        tb::Session session;
        bool restricted;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"the master", {"profile-master", true}, true, all},
        {"a solicitor", {"profile-velmor", false}, true, {"A her deadline"}},
        {"a solicitor, the diary not kept by profile", {"profile-velmor", false}, false, all},
        {"no profile", {}, true, {}},
        {"no profile, the diary not kept by profile", {}, false, all},
    };
    for (const auto& c : cases) {
        sign_in_master();
        json s = ok("dd_get_settings");
        s["restrict_diary_by_profile"] = c.restricted;
        ok("dd_save_settings", {{"settings", s}});
        state_->set_session(c.session);
        EXPECT_EQ(titles(list(json::object())), c.seen) << c.who;
        EXPECT_EQ(titles(ok("dd_search_deadlines", with_viewer({{"query", "  sale "}}))), c.seen) << c.who;
        EXPECT_EQ(titles(ok("dd_list_calendar", with_viewer({{"filter", {{"include_reminders", true}}}}))), c.seen)
            << c.who;
        // The counts are the viewer's; the dashboard's matter count is firm-wide,
        // the withdrawn matter's pending deadline included.
        const auto n = c.seen.size();
        const json counts = {{"total", n},   {"pending", n},  {"completed", 0},     {"postponed", 0},
                             {"overdue", 0}, {"due_today", 0}, {"due_this_week", n}, {"critical_path", 0}};
        EXPECT_EQ(ok("dd_get_diary_stats", viewer()), counts) << c.who;
        const json dash = ok("dd_get_dashboard_stats", viewer());
        EXPECT_EQ(dash["diary"], counts) << c.who;
        EXPECT_EQ(dash["matters_with_deadlines"], 4) << c.who;
    }
}

// A due date that is not a date is no lateness and no count of days, and the
// calendar still carries it on the text it holds where its window lets it in.
TEST_F(DiaryViews, ADueDateInWordsIsNeitherLateNorCountedAndTheCalendarKeepsItsText) {
    const std::string m = make_matter();
    create(m, "Whenever the bank says", {{"due_date", "after the bank replies"}});
    const json row = list(json::object()).at(0);
    EXPECT_EQ(row["is_overdue"], false);
    EXPECT_NULL_MEMBER(row, "days_until_due");
    auto calendar = [&](const json& start, const json& end) {
        std::vector<std::string> out;
        const json filter = {{"start_date", start}, {"end_date", end}, {"include_reminders", true}};
        for (const auto& e : ok("dd_list_calendar", with_viewer({{"filter", filter}})))
            out.push_back(e["event_kind"].get<std::string>() + " " + e["event_date"].get<std::string>());
        return out;
    };
    EXPECT_EQ(calendar(nullptr, nullptr), std::vector<std::string>{"due after the bank replies"});
    EXPECT_EQ(calendar("a", "b"), std::vector<std::string>{"due after the bank replies"});  // "af..." lies between
    EXPECT_TRUE(calendar("2025-01-01", "2025-12-31").empty());
    // A postponement to words goes with its deadline wherever its due date
    // takes it, since no window can place it.
    json d = create(m, "Exchange", {{"due_date", "2025-03-10"}});
    ok("dd_postpone_deadline", {{"deadlineId", d["id"]}, {"postponedTo", "when the bank replies"},
                                {"postponeReason", nullptr}, {"actorProfileId", nullptr}});
    EXPECT_EQ(calendar("2025-03-01", "2025-03-31"),
              (std::vector<std::string>{"due 2025-03-10", "postponed when the bank replies"}));
    EXPECT_TRUE(calendar("2025-04-01", "2025-04-30").empty());
}

// Holds a reader connection at its first steps of SQL until the test lets it
// go: the list it serves stops there with its snapshot taken, so what is sent
// meanwhile is seen by order of events, never by the clock. It lasts as long
// as the program: the connection goes back to the pool with it.
struct HeldRead {
    std::mutex m;
    std::condition_variable cv;
    bool armed = false, reached = false, released = false, gave_up = false;

    static int on_progress(void* self) {
        auto& h = *static_cast<HeldRead*>(self);
        std::unique_lock lk(h.m);
        if (!h.armed || h.released || h.gave_up) return 0;
        h.reached = true;
        h.cv.notify_all();
        // Only a read never let go sees the limit (and then the save waited).
        if (!h.cv.wait_for(lk, std::chrono::minutes(2), [&] { return h.released; })) h.gave_up = true;
        return 0;
    }
    bool wait_reached() {
        std::unique_lock lk(m);
        return cv.wait_for(lk, std::chrono::minutes(2), [&] { return reached; });
    }
    void release() {
        std::lock_guard lk(m);
        released = true;
        cv.notify_all();
    }
    void arm() {
        std::lock_guard lk(m);
        armed = true;
        reached = released = gave_up = false;
    }
};

// The firm-wide list reads on a connection of its own: a save sent while a
// long list is being read is answered before the list is.
TEST_F(DiaryViews, ASaveIsAnsweredWhileTheFirmWideListRuns) {
    const std::string m = make_matter("Sale of 3 Long Row");
    const std::string first = create(m, "Closing", {{"due_date", in_days(10)}})["id"];
    exec("CREATE TEMP TABLE copies AS SELECT d.* FROM dd_deadlines d, (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
         "SELECT i + 1 FROM n WHERE i < 19999) SELECT i FROM n) WHERE d.id = ?1",
         first);
    exec("UPDATE copies SET id = 'copy-' || rowid; INSERT INTO dd_deadlines SELECT * FROM copies; DROP TABLE copies");

    // The idle reader the next read takes (the pool hands out the one it got
    // back last) holds that read.
    static HeldRead held;
    {
        auto r = tb::read_db(*state_);
        ASSERT_TRUE(r.ok()) << r.error().message();
        sqlite3_progress_handler(r.value().conn().raw(), 100, &HeldRead::on_progress, &held);
    }
    held.arm();
    const json args = with_viewer({{"filter", json::object()}});
    auto list = std::async(std::launch::async, [&] { return call("dd_list_diary", args); });
    const bool reached = held.wait_reached();
    const tb::Answer save = reached ? call("update_matter", {{"input", {{"id", m}, {"title", "Sale of 3 Long Row (renamed)"}}}})
                                    : tb::Answer::failure("not sent");
    held.release();
    const tb::Answer rows = list.get();
    ASSERT_TRUE(reached) << "the list never read on the held reader";
    ASSERT_TRUE(save.ok) << save.error_text();
    ASSERT_TRUE(rows.ok) << rows.error_text();
    EXPECT_FALSE(held.gave_up) << "the save waited for the list";
    const json listed = json::parse(rows.json);
    ASSERT_EQ(listed.size(), 20000u);
    EXPECT_EQ(listed[0]["matter_title"], "Sale of 3 Long Row");  // the list's snapshot predates the save
}

// Each row carries its matter's property address from the diary's document:
// none without one, none when the stored document does not read; the same
// whether the list is firm-wide or one matter's.
TEST_F(DiaryViews, RowsCarryTheirMattersPropertyAddress) {
    const std::string with = make_matter("Sale of 12 Main Street");
    const std::string without = make_matter("Sale of a site");
    const std::string unreadable = make_matter("Sale of 4 Pier Road");
    // A diary document that was deleted keeps its address in the row, but no
    // longer speaks for the matter.
    const std::string deleted = make_matter("Sale of 3 Bridge Street");
    for (const auto& [m, title] : {std::pair{with, "Exchange"}, {without, "Searches"}, {unreadable, "Closing"},
                                   {deleted, "Deeds"}})
        create(m, title, {{"due_date", in_days(5)}});
    json profile = ok("get_matter", {{"id", with}})["case_profile"];
    profile["property_address"] = "12 Main St, Dublin 2";
    ok("update_matter", {{"input", {{"id", with}, {"case_profile", profile}}}});
    ok("dd_get_detail", {{"matterId", with}});
    ok("dd_get_detail", {{"matterId", unreadable}});
    exec("UPDATE dd_matter_meta SET data_json = '{\"property\": 7}' WHERE matter_id = ?1", unreadable);
    ok("dd_get_detail", {{"matterId", deleted}});
    exec("UPDATE dd_matter_meta SET data_json = json_set(data_json, '$.property.address', '3 Bridge St'), "
         "deleted_at = '2026-01-01T00:00:00Z' WHERE matter_id = ?1",
         deleted);
    ASSERT_EQ(count("SELECT COUNT(*) FROM dd_matter_meta WHERE property_address = '3 Bridge St'"), 1);
    std::map<std::string, json> address;
    for (const auto& row : list(json::object())) address[row["matter_id"]] = row["property_address"];
    EXPECT_EQ(address, (std::map<std::string, json>{{with, "12 Main St, Dublin 2"}, {without, nullptr},
                                                    {unreadable, nullptr}, {deleted, nullptr}}));
    for (const auto& [m, expected] : address) EXPECT_EQ(list({{"matter_id", m}})[0]["property_address"], expected);
}

// The address the list shows follows every write of the diary's document,
// whichever path wrote it: a save of the detail, one emptying it, a restore
// of a version, a text that is no JSON written straight into the row, and a
// column written apart from its document.
TEST_F(DiaryViews, TheListedAddressFollowsEveryWriteOfTheDocument) {
    const std::string m = make_matter("Sale of 9 Harbour View");
    create(m, "Exchange", {{"due_date", in_days(5)}});
    auto listed = [&] { return list(json::object())[0]["property_address"]; };
    auto save_address = [&](const std::string& address) {
        json detail = ok("dd_get_detail", {{"matterId", m}});
        detail["property"]["address"] = address;
        ok("dd_save_detail", {{"detail", detail}});
    };
    save_address("9 Harbour View, Howth");
    EXPECT_EQ(listed(), "9 Harbour View, Howth");
    const json version = ok("dd_save_version", {{"matterId", m}, {"label", "Before the move"}});
    save_address("");
    EXPECT_EQ(listed(), nullptr);
    ok("dd_restore_version", {{"versionId", version["id"]}});
    EXPECT_EQ(listed(), "9 Harbour View, Howth");
    exec("UPDATE dd_matter_meta SET property_address = 'A stale address' WHERE matter_id = ?1", m);
    EXPECT_EQ(listed(), "9 Harbour View, Howth");
    exec("UPDATE dd_matter_meta SET data_json = 'not a document' WHERE matter_id = ?1", m);
    EXPECT_EQ(listed(), nullptr);
    exec("UPDATE dd_matter_meta SET data_json = '{\"property\":{\"address\":\"1 Pier Road\"}}' WHERE matter_id = ?1", m);
    EXPECT_EQ(listed(), "1 Pier Road");
}

// A database stored before the address was kept beside the document gets it
// filled from each stored document once, and the list answers as before.
TEST_F(DiaryViews, AnOlderDatabaseGetsItsAddressesOnce) {
    const std::string with = make_matter("Sale of 12 Main Street");
    const std::string without = make_matter("Sale of a site");
    const std::string unreadable = make_matter("Sale of 4 Pier Road");
    for (const auto& [m, title] : {std::pair{with, "Exchange"}, {without, "Searches"}, {unreadable, "Closing"}})
        create(m, title, {{"due_date", in_days(5)}});
    json detail = ok("dd_get_detail", {{"matterId", with}});
    detail["property"]["address"] = "12 Main St, Dublin 2";
    ok("dd_save_detail", {{"detail", detail}});
    ok("dd_get_detail", {{"matterId", unreadable}});
    exec("UPDATE dd_matter_meta SET data_json = '{\"property\": 7}' WHERE matter_id = ?1", unreadable);
    const json before = list(json::object());
    const std::string version = "047_dd_property_address";
    exec("DROP TRIGGER dd_matter_meta_address_on_insert; DROP TRIGGER dd_matter_meta_address_on_update; "
         "ALTER TABLE dd_matter_meta DROP COLUMN property_address; "
         "DELETE FROM schema_migrations WHERE version = '" + version + "'");
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_migrations WHERE version = '" + version + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_matter_meta WHERE property_address = '12 Main St, Dublin 2'"), 1);
    EXPECT_EQ(list(json::object()).dump(), before.dump());
}

TEST_F(DiaryViews, FiltersSearchAndCounts) {
    const std::string m = make_matter("Purchase at 50 Quay Street");
    json done = create(m, "Completed today", {{"due_date", in_days(0)}, {"status", "completed"}});
    create(m, "Undated");
    create(m, "Overdue", {{"due_date", in_days(-2)}, {"description", "Ask for the 50% deposit"}});
    EXPECT_EQ(titles(list(json::object())), (std::vector<std::string>{"Overdue", "Undated"}));
    EXPECT_EQ(titles(list({{"include_completed", true}})),
              (std::vector<std::string>{"Overdue", "Completed today", "Undated"}));
    EXPECT_EQ(titles(list({{"status", "completed"}, {"include_completed", false}})),
              std::vector<std::string>{"Completed today"});
    EXPECT_EQ(titles(list({{"status", "completed"}, {"include_completed", true}})),
              std::vector<std::string>{"Completed today"});
    EXPECT_EQ(titles(list({{"due_before", in_days(0)}})), std::vector<std::string>{"Overdue"});
    EXPECT_EQ(titles(list({{"due_after", in_days(-2)}})), std::vector<std::string>{"Overdue"});
    // A field sent as empty text still holds: no deadline has an empty category.
    EXPECT_EQ(titles(list({{"category", ""}})), std::vector<std::string>{});
    EXPECT_EQ(titles(list({{"category", "general"}, {"search", " "}})), (std::vector<std::string>{"Overdue", "Undated"}));
    // Each finds every row through the matter's title, the completed one
    // included: "%" and "_" are wildcards, case does not count, and a query
    // of blanks alone (no-break and ideographic spaces too) is no condition
    // at all.
    for (const char* query : {"50%", "quay", "%", " \t ", "quay_street", "\xc2\xa0\xe3\x80\x80"})
        EXPECT_EQ(ok("dd_search_deadlines", with_viewer({{"query", query}})).size(), 3u) << query;
    for (const char* query : {"  DEPOSIT  ", "\xc2\xa0" "deposit\xe3\x80\x80"})
        EXPECT_EQ(ok("dd_search_deadlines", with_viewer({{"query", query}})).size(), 1u) << query;
    json stats = ok("dd_get_diary_stats", viewer());
    EXPECT_EQ(stats, json::parse(R"({"total":3,"pending":2,"completed":1,"postponed":0,"overdue":1,"due_today":1,)"
                                 R"("due_this_week":1,"critical_path":0})"));
    json row = list({{"include_completed", true}})[1];
    EXPECT_EQ(row["is_overdue"], false);
    EXPECT_EQ(row["days_until_due"], 0);
    EXPECT_EQ(row["deadline"]["id"], done["id"]);
    // Irish letters are found in either case, their accents kept.
    create(m, "Ó Briain's consent");
    for (const char* query : {"ó briain", "Ó BRIAIN"})
        EXPECT_EQ(titles(ok("dd_search_deadlines", with_viewer({{"query", query}}))),
                  std::vector<std::string>{"Ó Briain's consent"})
            << query;
    EXPECT_EQ(ok("dd_search_deadlines", with_viewer({{"query", "o briain"}})), json::array());
}

// Each listed row's lateness and count of days, judged by the day it is due
// (or put off to) against today, a Monday; a matter with no reference gives a
// null reference in every record that carries one, keys always written in order.
TEST_F(DiaryViews, EachRowsLatenessDaysAndMatterContext) {
    const std::string m = make_matter();
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", m);
    create(m, "No dates", {{"is_critical_path", true}});
    create(m, "Done yesterday", {{"due_date", in_days(-1)}, {"status", "completed"}});
    create(m, "Day first with slashes", {{"due_date", "01/06/2025"}});
    create(m, "Put off to next Monday",
           {{"due_date", in_days(-7)}, {"status", "postponed"}, {"postponed_to", in_days(7)}});
    struct Case {
        const char* title;
        bool is_overdue;
        json days_until_due;
    };
    const Case cases[] = {
        {"No dates", false, nullptr},
        {"Done yesterday", false, -1},
        {"Day first with slashes", false, nullptr},
        {"Put off to next Monday", false, 7},
    };
    const json rows = list({{"include_completed", true}});
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const auto& c : cases) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const json& r) { return r["deadline"]["title"] == c.title; });
        ASSERT_NE(row, rows.end()) << c.title;
        EXPECT_EQ((*row)["is_overdue"], c.is_overdue) << c.title;
        EXPECT_EQ((*row)["days_until_due"], c.days_until_due) << c.title;
    }
    // The first record's keys in the order the answer's text writes them.
    auto keys = [&](const std::string& command, const json& args) {
        const auto answer = nlohmann::ordered_json::parse(call(command, args).json);
        std::vector<std::string> out;
        if (!answer.empty())
            for (const auto& [k, v] : answer[0].items()) out.push_back(k);
        return out;
    };
    EXPECT_EQ(keys("dd_list_diary", with_viewer({{"filter", json::object()}})), (std::vector<std::string>{"deadline", "matter_id", "matter_title", "matter_reference",
                                                       "profile_id", "property_address", "client_name", "is_overdue",
                                                       "days_until_due"}));
    const json calendar = with_viewer({{"filter", {{"include_reminders", true}}}});
    const json events = ok("dd_list_calendar", calendar);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(keys("dd_list_calendar", calendar), (std::vector<std::string>{"deadline", "matter_id", "matter_title", "matter_reference",
                                                         "profile_id", "property_address", "event_date", "event_kind"}));
    const json path = ok("dd_get_critical_path", with_viewer({{"matterId", m}}));
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(keys("dd_get_critical_path", with_viewer({{"matterId", m}})), (std::vector<std::string>{"deadline", "matter_id", "matter_title", "matter_reference",
                                                       "days_until_due", "dependency_count"}));
    for (const json* records : {&rows, &events, &path})
        for (const auto& r : *records) EXPECT_NULL_MEMBER(r, "matter_reference") << r;

    // The counts, the dashboard and the preview are single records; each,
    // and the counts nested in the two last, keeps its own key order.
    auto record_keys = [&](const std::string& command, const json& args, const char* member) {
        auto answer = nlohmann::ordered_json::parse(call(command, args).json);
        if (member) answer = answer.at(member);
        std::vector<std::string> out;
        for (const auto& [k, v] : answer.items()) out.push_back(k);
        return out;
    };
    const std::vector<std::string> counts{"total",   "pending",  "completed",     "postponed",
                                          "overdue", "due_today", "due_this_week", "critical_path"};
    struct Order {
        const char* command;
        json args;
        const char* member;  // the nested record, or null for the answer itself
        std::vector<std::string> keys;
    };
    const Order orders[] = {
        {"dd_get_diary_stats", viewer(), nullptr, counts},
        {"dd_get_dashboard_stats", viewer(), nullptr,
         {"diary", "matters_with_deadlines", "reminders_due", "sync_pending", "high_risk"}},
        {"dd_get_dashboard_stats", viewer(), "diary", counts},
        {"dd_get_preview_html", {{"matterId", m}}, nullptr, {"html", "stats"}},
        {"dd_get_preview_html", {{"matterId", m}}, "stats", counts},
    };
    for (const auto& o : orders)
        EXPECT_EQ(record_keys(o.command, o.args, o.member), o.keys) << o.command << " " << (o.member ? o.member : "");
}

TEST_F(DiaryViews, TheCalendarKeepsAPostponementIntoItsWindow) {
    const std::string m = make_matter();
    json d = create(m, "Exchange", {{"due_date", "2025-03-10"}});
    ok("dd_postpone_deadline", {{"deadlineId", d["id"]}, {"postponedTo", "2025-04-02"}, {"postponeReason", nullptr},
                                {"actorProfileId", nullptr}});
    auto calendar = [&](const json& start, const json& end, bool reminders) {
        std::vector<std::string> out;
        for (const auto& e : ok("dd_list_calendar", with_viewer({{"filter", {{"start_date", start},
                                                                              {"end_date", end},
                                                                              {"status", nullptr},
                                                                              {"include_reminders", reminders},
                                                                              {"matter_id", nullptr}}}})))
            out.push_back(e["event_kind"].get<std::string>() + " " + e["event_date"].get<std::string>());
        return out;
    };
    EXPECT_EQ(calendar("2025-03-01", "2025-03-31", true), std::vector<std::string>{"due 2025-03-10"});
    EXPECT_EQ(calendar("2025-04-01", "2025-04-30", true), std::vector<std::string>{"postponed 2025-04-02"});
    EXPECT_TRUE(calendar("2025-04-01", "2025-04-30", false).empty());
    EXPECT_EQ(calendar(nullptr, nullptr, true), (std::vector<std::string>{"due 2025-03-10", "postponed 2025-04-02"}));
    EXPECT_TRUE(calendar("2025-05-01", "2025-01-01", true).empty());

    // A postponement typed without leading zeros is placed by the day it
    // names, as its lateness and days to go read it, though as text it sorts
    // after every day of the month.
    json late = create(m, "Searches back", {{"due_date", "2025-03-20"}});
    ok("dd_postpone_deadline", {{"deadlineId", late["id"]}, {"postponedTo", "2025-3-25"}, {"postponeReason", nullptr},
                                {"actorProfileId", nullptr}});
    EXPECT_EQ(calendar("2025-03-01", "2025-03-31", true),
              (std::vector<std::string>{"due 2025-03-10", "due 2025-03-20", "postponed 2025-3-25"}));
}

TEST_F(DiaryViews, DashboardAndCriticalPath) {
    const std::string m = make_matter();
    create(m, "Tomorrow", {{"due_date", in_days(1)}, {"is_critical_path", true}, {"priority", "high"}});
    create(m, "Undated critical", {{"is_critical_path", true}});
    create(m, "Not critical", {{"due_date", in_days(1)}});
    json path = ok("dd_get_critical_path", with_viewer({{"matterId", m}}));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0]["deadline"]["title"], "Undated critical");
    EXPECT_EQ(path[1]["days_until_due"], 1);
    json dash = ok("dd_get_dashboard_stats", viewer());
    EXPECT_EQ(dash["high_risk"], 1);
    EXPECT_EQ(dash["matters_with_deadlines"], 1);
    EXPECT_EQ(dash["reminders_due"], 2);  // each deadline due tomorrow keeps only its one-day reminder, dated today
}

// The critical path is the pending deadlines marked critical: those of the
// matter asked for, or of every matter when none is; one that is done, put
// off or not marked never appears, and each names how many tools it links.
TEST_F(DiaryViews, TheCriticalPathTakesOnlyPendingCriticalDeadlines) {
    const std::string m = make_matter("Sale of 3 Quay Street");
    const std::string other = make_matter("Purchase of 9 Mill Lane");
    const json links = json::array({{{"tool_id", "searches-due-diligence"}, {"label", "Searches"}, {"path", nullptr}},
                                    {{"tool_id", "contract-for-sale"}, {"label", "Contract"}, {"path", nullptr}}});
    create(m, "Closing", {{"due_date", in_days(5)}, {"is_critical_path", true}, {"tool_links_json", links}});
    create(m, "Signed contract back", {{"due_date", in_days(-3)}, {"is_critical_path", true}, {"status", "completed"}});
    create(m, "Loan cheque", {{"due_date", in_days(-1)}, {"is_critical_path", true}, {"status", "postponed"},
                              {"postponed_to", in_days(2)}});
    create(m, "Requisitions", {{"due_date", in_days(1)}});
    create(other, "Mortgage offer", {{"due_date", in_days(4)}, {"is_critical_path", true}});
    struct Case {
        json matter;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {m, {"Closing"}},
        {other, {"Mortgage offer"}},
        {nullptr, {"Mortgage offer", "Closing"}},
    };
    for (const auto& c : cases) {
        const json path = ok("dd_get_critical_path", with_viewer({{"matterId", c.matter}}));
        std::vector<std::string> got;
        for (const auto& e : path) got.push_back(e["deadline"]["title"]);
        EXPECT_EQ(got, c.titles) << c.matter;
        for (const auto& e : path)
            EXPECT_EQ(e["dependency_count"], e["deadline"]["title"] == "Closing" ? 2 : 0) << e["deadline"]["title"];
    }
}

// The calendar takes the listing's deadlines: completed ones only when that
// status is asked for, one day's events in the listing's order (by title),
// an empty window end leaves every due date after it, and a matter asked for
// keeps out every other matter's.
TEST_F(DiaryViews, TheCalendarsStatusDayOrderAndAnEmptyEnd) {
    const std::string m = make_matter();
    const std::string other = make_matter("Purchase of 9 Mill Lane");
    create(m, "Bravo searches", {{"due_date", "2025-03-10"}});
    create(m, "Alpha requisitions", {{"due_date", "2025-03-10"}});
    create(m, "Closing done", {{"due_date", "2025-03-12"}, {"status", "completed"}});
    create(other, "Mortgage offer", {{"due_date", "2025-04-10"}});
    struct Case {
        const char* what;
        json start, end, status;
        std::vector<std::string> titles;
        json matter = nullptr;
    };
    const Case cases[] = {
        {"any open status", "2025-03-01", "2025-03-31", nullptr, {"Alpha requisitions", "Bravo searches"}},
        {"completed asked for", "2025-03-01", "2025-03-31", "completed", {"Closing done"}},
        {"an empty end", "2025-03-01", "", nullptr, {}},
        {"every matter", nullptr, nullptr, nullptr, {"Alpha requisitions", "Bravo searches", "Mortgage offer"}},
        {"one matter", nullptr, nullptr, nullptr, {"Alpha requisitions", "Bravo searches"}, m},
        {"the other matter", nullptr, nullptr, nullptr, {"Mortgage offer"}, other},
    };
    for (const auto& c : cases) {
        const json filter = {{"start_date", c.start}, {"end_date", c.end},      {"status", c.status},
                             {"include_reminders", true}, {"matter_id", c.matter}};
        EXPECT_EQ(titles(ok("dd_list_calendar", with_viewer({{"filter", filter}}))), c.titles) << c.what;
    }
}

// A deadline put off from yesterday is judged by the day it was put off to:
// three days on it is due this week and not late, ten days on neither.
TEST_F(DiaryViews, APostponementFromYesterdayDecidesTheWeekAndLateness) {
    const std::string m = make_matter();
    json d = create(m, "Loan approval", {{"due_date", in_days(-1)}});
    struct Case {
        int to;
        int this_week, overdue;
    };
    for (const Case c : {Case{3, 1, 0}, Case{10, 0, 0}}) {
        ok("dd_postpone_deadline", {{"deadlineId", d["id"]}, {"postponedTo", in_days(c.to)},
                                    {"postponeReason", nullptr}, {"actorProfileId", nullptr}});
        const json stats = ok("dd_get_diary_stats", viewer());
        EXPECT_EQ(stats["due_this_week"], c.this_week) << c.to;
        EXPECT_EQ(stats["overdue"], c.overdue) << c.to;
    }
}

// The counts at their edges: a postponement's day decides lateness, the week
// runs from today to seven days on, and a deleted matter's deadline counts
// only firm-wide; critical deadlines of one day come by their order, then title.
TEST_F(DiaryViews, TheCountsAtTheirEdgesAndTheCriticalPathWithinADay) {
    const std::string m = make_matter();
    create(m, "Put off to yesterday", {{"due_date", in_days(30)}, {"status", "postponed"}, {"postponed_to", in_days(-1)}});
    create(m, "Yesterday", {{"due_date", in_days(-1)}});
    create(m, "In seven days", {{"due_date", in_days(7)}});
    create(m, "In eight days", {{"due_date", in_days(8)}});
    struct Critical {
        const char* title;
        int sort_order;
    };
    for (const Critical c : {Critical{"Beta", 2}, Critical{"Alpha", 2}, Critical{"Gamma", 1}})
        create(m, c.title, {{"due_date", in_days(3)}, {"is_critical_path", true}, {"sort_order", c.sort_order}});
    const json counts = json::parse(R"({"total":7,"pending":6,"completed":0,"postponed":1,"overdue":2,"due_today":0,)"
                                    R"("due_this_week":4,"critical_path":3})");
    EXPECT_EQ(ok("dd_get_diary_stats", viewer()), counts);
    std::vector<std::string> path;
    for (const auto& e : ok("dd_get_critical_path", with_viewer({{"matterId", m}}))) path.push_back(e["deadline"]["title"]);
    EXPECT_EQ(path, (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));

    const json before = ok("dd_get_dashboard_stats", viewer());
    const std::string gone = make_matter("Withdrawn purchase");
    create(gone, "Loan offer expires", {{"due_date", in_days(60)}, {"risk_level", "high"}});
    ok("delete_matter", {{"id", gone}});
    const json after = ok("dd_get_dashboard_stats", viewer());
    EXPECT_EQ(after["diary"], counts);
    EXPECT_EQ(after["matters_with_deadlines"], before["matters_with_deadlines"].get<int>() + 1);
    EXPECT_EQ(after["high_risk"], before["high_risk"].get<int>() + 1);
}

// The dashboard's firm-wide counts take only what is still open: a matter
// counts once while it has a pending deadline, and a deadline is high risk
// while it is pending at the high or critical level; one put off or done
// counts in neither, whatever its level.
TEST_F(DiaryViews, TheDashboardsFirmCountsTakeOnlyPendingDeadlines) {
    struct Case {
        const char* status;
        const char* risk;
        int matters, high_risk;
    };
    const Case cases[] = {
        {"pending", "medium", 1, 0},  {"pending", "high", 1, 1},   {"pending", "critical", 1, 1},
        {"postponed", "high", 0, 0},  {"postponed", "critical", 0, 0}, {"completed", "critical", 0, 0},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.status) + " " + c.risk;
        const json before = ok("dd_get_dashboard_stats", viewer());
        const std::string m = make_matter(label);
        // Far enough off that the level sent is the level stored.
        json d = create(m, "Closing", {{"due_date", in_days(60)}, {"risk_level", c.risk}, {"status", c.status}});
        ASSERT_EQ(d["risk_level"], c.risk) << label;
        create(m, "Closing again", {{"due_date", in_days(61)}, {"risk_level", c.risk}, {"status", c.status}});
        const json after = ok("dd_get_dashboard_stats", viewer());
        EXPECT_EQ(after["matters_with_deadlines"].get<int>() - before["matters_with_deadlines"].get<int>(), c.matters)
            << label;
        EXPECT_EQ(after["high_risk"].get<int>() - before["high_risk"].get<int>(), 2 * c.high_risk) << label;
    }
}

// A diary is waiting for a sync while it was never synced or changed since;
// a deleted one is not counted, and a count that cannot be made is 0.
TEST_F(DiaryViews, TheDashboardCountsTheDiariesWaitingForASync) {
    const std::string m = make_matter();
    ok("dd_get_detail", {{"matterId", m}});
    auto pending = [&] { return ok("dd_get_dashboard_stats", viewer())["sync_pending"].get<int>(); };
    const int before = pending();
    const std::string where = " WHERE matter_id = '" + m + "'";
    struct Case {
        const char* what;
        const char* set;
        int more;
    };
    const Case cases[] = {
        {"changed since its sync", "updated_at = '2999-01-01T00:00:00Z'", 1},
        {"never synced", "last_synced_at = NULL", 1},
        {"deleted", "deleted_at = '2025-06-01T00:00:00Z'", 0},
        {"live again", "deleted_at = NULL", 1},
    };
    for (const auto& c : cases) {
        exec(std::string("UPDATE dd_matter_meta SET ") + c.set + where);
        EXPECT_EQ(pending(), before + c.more) << c.what;
    }
    exec("ALTER TABLE dd_matter_meta RENAME COLUMN last_synced_at TO synced_when");
    EXPECT_EQ(pending(), 0);
}

}  // namespace
}  // namespace tbtest
