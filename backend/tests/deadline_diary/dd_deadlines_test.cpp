// Deadlines through the dispatcher: create with its derived risk, audit and
// reminders in one transaction; the protection of automatic deadlines; the
// reminders with their snoozes; a held id or a live key refused in words.
#include "db/app_meta.hpp"
#include "deadline_diary/dd_fixture.hpp"
#include "json/json.hpp"
#include "modules/deadline_diary/records/deadline.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class DiaryDeadlines : public DiaryFixture {};

TEST_F(DiaryDeadlines, CreateDerivesRiskStampsTheMatterAndPlansReminders) {
    const std::string m = make_matter();
    const auto version = count("SELECT sync_version FROM matters WHERE id = '" + m + "'");
    json d = create(m, "Searches back", {{"due_date", in_days(20)}, {"risk_level", "low"}});
    EXPECT_EQ(d["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(d["risk_level"], "low");  // 20 days ahead: the sent level stays
    EXPECT_NE(d["created_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + m + "'"), version + 1);
    EXPECT_EQ(text("SELECT group_concat(reminder_date || ':' || offset_days, ',') FROM (SELECT * FROM dd_reminders "
                   "WHERE deleted_at IS NULL ORDER BY reminder_date)"),
              in_days(13) + ":7," + in_days(17) + ":3," + in_days(19) + ":1");
    EXPECT_EQ(text("SELECT action || ' ' || details_json FROM dd_audit_log"), R"(create {"title":"Searches back"})");
    EXPECT_EQ(create(m, "Critical", {{"priority", "critical"}, {"due_date", in_days(40)}})["risk_level"], "critical");
    EXPECT_EQ(create(m, "Late", {{"due_date", in_days(-1)}})["risk_level"], "high");
    // An id the caller gives is kept; the times are still the server's.
    const json given = create(m, "Given id", {{"id", "dd-given-1"}});
    EXPECT_EQ(given["id"], "dd-given-1");
    EXPECT_EQ(ok("dd_get_deadline", {{"deadlineId", "dd-given-1"}})["title"], "Given id");
    EXPECT_NE(given["created_at"], "2020-01-01T00:00:00Z");
    // The title in the create entry is JSON text, escaped where it must be.
    create(m, "Café \"Nº 5\"\n\x01/", {{"id", "dd-quoted"}});
    EXPECT_EQ(text("SELECT details_json FROM dd_audit_log WHERE deadline_id = 'dd-quoted'"),
              R"({"title":"Café \"Nº 5\"\n\u0001/"})");
}

// The risk a write stores is worked out from the priority, the status and
// the date it falls due (a postponement's when there is one); only a date
// eight or more days off, or none, keeps the level sent.
TEST_F(DiaryDeadlines, TheStoredRiskFollowsThePriorityTheStatusAndTheDayItFallsDue) {
    const std::string m = make_matter();
    struct Case {
        const char* name;
        json changes;
        const char* risk;
    };
    const std::vector<Case> cases = {
        {"critical whatever was sent", {{"priority", "critical"}, {"due_date", in_days(60)}}, "critical"},
        {"high and overdue", {{"priority", "high"}, {"due_date", in_days(-1)}}, "critical"},
        {"normal and overdue", {{"due_date", in_days(-1)}}, "high"},
        {"high two days ahead", {{"priority", "high"}, {"due_date", in_days(2)}}, "high"},
        {"normal due today", {{"due_date", in_days(0)}}, "medium"},
        {"low five days ahead", {{"priority", "low"}, {"due_date", in_days(5)}}, "medium"},
        {"high seven days ahead", {{"priority", "high"}, {"due_date", in_days(7)}}, "medium"},
        {"eight days ahead keeps what was sent", {{"due_date", in_days(8)}}, "low"},
        {"thirty days ahead keeps what was sent", {{"due_date", in_days(30)}}, "low"},
        {"no date keeps what was sent", json::object(), "low"},
        {"a date that does not read keeps what was sent", {{"due_date", "soon"}}, "low"},
        {"completed last week", {{"priority", "low"}, {"status", "completed"}, {"due_date", in_days(-7)}}, "medium"},
        {"postponed past a passed date",
         {{"due_date", in_days(-3)}, {"status", "postponed"}, {"postponed_to", in_days(20)}}, "low"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json changes = c.changes;
        changes["risk_level"] = "low";
        EXPECT_EQ(create(m, c.name, changes)["risk_level"], c.risk);
        // An edit works it out again the same way.
        json edited = create(m, c.name, {{"risk_level", "low"}});
        for (auto& [k, v] : changes.items()) edited[k] = v;
        EXPECT_EQ(ok("dd_update_deadline", {{"deadline", edited}, {"actorProfileId", nullptr}})["risk_level"], c.risk);
    }
}

// Every write of a deadline stamps its matter once; a refused one stamps nothing.
TEST_F(DiaryDeadlines, EachWriteStampsTheMatterOnceAndARefusalNothing) {
    const std::string m = make_matter("Sale", {{"completion", in_days(30)}});
    const std::string version = "SELECT sync_version FROM matters WHERE id = '" + m + "'";
    json d = create(m, "Call client", {{"due_date", in_days(20)}});
    sync(m);
    const json automatic = by_key(m).at("hub:completion");
    json moved = automatic;
    moved["due_date"] = in_days(31);
    d["title"] = "Call the client";
    struct Case {
        const char* name;
        std::string command;
        json args;
        bool stamps;
    };
    const std::vector<Case> cases = {
        {"an edit", "dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}}, true},
        {"a postponement", "dd_postpone_deadline",
         {{"deadlineId", d["id"]}, {"postponedTo", in_days(25)}, {"postponeReason", nullptr}, {"actorProfileId", nullptr}},
         true},
        {"an automatic deadline's date moved", "dd_update_deadline", {{"deadline", moved}, {"actorProfileId", nullptr}},
         false},
        {"an automatic deadline deleted", "dd_delete_deadline",
         {{"deadlineId", automatic["id"]}, {"actorProfileId", nullptr}}, false},
        {"a deletion", "dd_delete_deadline", {{"deadlineId", d["id"]}, {"actorProfileId", nullptr}}, true},
        {"the same deletion again", "dd_delete_deadline", {{"deadlineId", d["id"]}, {"actorProfileId", nullptr}}, false},
        {"a postponement of a deleted deadline", "dd_postpone_deadline",
         {{"deadlineId", d["id"]}, {"postponedTo", in_days(25)}, {"postponeReason", nullptr}, {"actorProfileId", nullptr}},
         false},
    };
    const std::string old_stamp = "2020-01-01T00:00:00+00:00";
    const std::string stamp = "SELECT updated_at FROM matters WHERE id = '" + m + "'";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE matters SET updated_at = ?1 WHERE id = ?2", old_stamp, m);
        const auto before = count(version);
        const std::string started = tb::db::now_rfc3339();
        if (c.stamps)
            ok(c.command, c.args);
        else
            fail(c.command, c.args);
        EXPECT_EQ(count(version), before + (c.stamps ? 1 : 0));
        // A write stamps the matter with the time of the command.
        if (c.stamps)
            EXPECT_GE(text(stamp).substr(0, 19), started.substr(0, 19));
        else
            EXPECT_EQ(text(stamp), old_stamp);
    }
}

TEST_F(DiaryDeadlines, ACreateThatFailsPartWayLeavesNothing) {
    const std::string m = make_matter();
    break_inserts("dd_reminders");
    fail("dd_create_deadline", {{"deadline", new_deadline(m, "Half", {{"due_date", in_days(20)}})},
                                {"actorProfileId", nullptr}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log"), 0);
    EXPECT_EQ(fail("dd_create_deadline", {{"deadline", new_deadline("no-such-matter", "X")}, {"actorProfileId", nullptr}}),
              "Not found: Matter not found: no-such-matter");
    // A deleted matter's row is still there for the deadline to point at,
    // but it takes no new deadlines.
    const std::string gone = make_matter("Gone");
    ok("delete_matter", {{"id", gone}});
    EXPECT_EQ(fail("dd_create_deadline", {{"deadline", new_deadline(gone, "X")}, {"actorProfileId", nullptr}}),
              "Not found: Matter not found: " + gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines"), 0);
}

// The offsets come from the settings: with a settings row that does not read
// a replan is refused and its reminders stay as planned, and the reminder
// list says why rather than showing none due.
TEST_F(DiaryDeadlines, SettingsThatDoNotReadPlanAndListNothing) {
    const std::string m = make_matter();
    json d = create(m, "Searches back", {{"due_date", in_days(20)}});
    const std::string plan = "SELECT group_concat(id || reminder_date || ifnull(deleted_at, '-'), ',') FROM "
                             "(SELECT * FROM dd_reminders ORDER BY reminder_date)";
    const std::string before = text(plan);
    exec("UPDATE dd_settings SET restrict_diary_by_profile = 'yes' WHERE id = 'default'");
    const std::string error = "Database error: Invalid column type Text at index: 0, name: restrict_diary_by_profile";
    d["due_date"] = in_days(30);
    EXPECT_EQ(fail("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}}), error);
    EXPECT_EQ(text(plan), before);
    EXPECT_EQ(fail("dd_list_reminders", with_viewer({{"pendingOnly", nullptr}})), error);
}

TEST_F(DiaryDeadlines, ADeadlineTakingAHeldIdOrALiveKeyIsRefusedInWords) {
    const std::string m = make_matter();
    const std::string other = make_matter("Other");
    const std::string held = create(m, "Held", {{"source_key", "manual:searches"}})["id"];
    const std::string gone = create(m, "Gone", {{"source_key", "manual:gone"}})["id"];
    ok("dd_delete_deadline", {{"deadlineId", gone}, {"actorProfileId", nullptr}});
    struct Case {
        const char* name;
        std::string matter;
        json changes;
        std::string error;  // empty: created
    };
    const std::vector<Case> cases = {
        {"the key of a live deadline", m, {{"source_key", "manual:searches"}},
         "Validation error: A live deadline with this key already exists on this matter"},
        {"the id of a live deadline", other, {{"id", held}},
         "Validation error: A deadline with this id already exists"},
        {"the id of a deleted deadline", m, {{"id", gone}},
         "Validation error: A deadline with this id already exists"},
        {"the key on another matter", other, {{"source_key", "manual:searches"}}, ""},
        {"the key of a deleted deadline", m, {{"source_key", "manual:gone"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = count("SELECT COUNT(*) FROM dd_deadlines");
        const auto audit = count("SELECT COUNT(*) FROM dd_audit_log");
        const json args = {{"deadline", new_deadline(c.matter, "Again", c.changes)}, {"actorProfileId", nullptr}};
        if (c.error.empty()) {
            ok("dd_create_deadline", args);
            EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines"), rows + 1);
            continue;
        }
        EXPECT_EQ(fail("dd_create_deadline", args), c.error);
        EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines"), rows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log"), audit);
    }
    // An edit taking a live deadline's key is refused the same way, the row as it was.
    json second = create(m, "Second", {{"source_key", "manual:second"}});
    second["source_key"] = "manual:searches";
    EXPECT_EQ(fail("dd_update_deadline", {{"deadline", second}, {"actorProfileId", nullptr}}),
              "Validation error: A live deadline with this key already exists on this matter");
    EXPECT_EQ(ok("dd_get_deadline", {{"deadlineId", second["id"]}})["source_key"], "manual:second");
}

// A postponement moves the date the risk was worked out from but keeps the
// risk the deadline had: only a create or an edit works it out again.
TEST_F(DiaryDeadlines, APostponementKeepsTheRiskTheDeadlineHad) {
    const std::string m = make_matter();
    const json d = create(m, "Searches back", {{"due_date", in_days(30)}, {"risk_level", "low"}});
    ASSERT_EQ(d["risk_level"], "low");
    const json postponed = ok("dd_postpone_deadline", {{"deadlineId", d["id"]}, {"postponedTo", in_days(1)},
                                                       {"postponeReason", nullptr}, {"actorProfileId", nullptr}});
    EXPECT_EQ(postponed["postponed_to"], in_days(1));
    EXPECT_EQ(postponed["risk_level"], "low");
    EXPECT_EQ(ok("dd_get_deadline", {{"deadlineId", d["id"]}})["risk_level"], "low");
}

// Each postponement sets its own reason: one given without a reason leaves
// none, not the reason of the postponement before it.
TEST_F(DiaryDeadlines, EachPostponementSetsItsOwnReason) {
    const std::string m = make_matter();
    const std::string id = create(m, "Searches back", {{"due_date", in_days(20)}})["id"];
    struct Step {
        const char* to;
        json reason;
    };
    const Step steps[] = {{"2025-07-01", "Lender delay"}, {"2025-07-08", nullptr}, {"2025-07-15", "Vendor away"},
                          {"2025-07-22", "Vendor away"}, {"2025-07-29", nullptr}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to);
        const json answered = ok("dd_postpone_deadline", {{"deadlineId", id}, {"postponedTo", s.to},
                                                          {"postponeReason", s.reason}, {"actorProfileId", nullptr}});
        const json stored = ok("dd_get_deadline", {{"deadlineId", id}});
        for (const json* d : {&answered, &stored}) {
            EXPECT_EQ((*d)["postponed_to"], s.to);
            EXPECT_EQ((*d)["postpone_reason"], s.reason);
        }
    }
}

// A postponed deadline keeps being reminded, and from the day it is due:
// the day it was put off to is the user's note, not a new due date.
TEST_F(DiaryDeadlines, APostponedDeadlineIsRemindedFromItsDueDate) {
    const std::string m = make_matter();
    const json d = create(m, "Searches back", {{"due_date", in_days(20)}});
    const auto pending = [&] {
        return text("SELECT group_concat(reminder_date || ':' || offset_days, ',') FROM (SELECT * FROM dd_reminders "
                    "WHERE deleted_at IS NULL AND status = 'pending' ORDER BY reminder_date)");
    };
    ok("dd_postpone_deadline", {{"deadlineId", d["id"]}, {"postponedTo", in_days(40)}, {"postponeReason", nullptr},
                                {"actorProfileId", nullptr}});
    EXPECT_EQ(pending(), in_days(13) + ":7," + in_days(17) + ":3," + in_days(19) + ":1");
    json postponed = ok("dd_get_deadline", {{"deadlineId", d["id"]}});
    ASSERT_EQ(postponed["status"], "postponed");
    postponed["due_date"] = in_days(30);
    ok("dd_update_deadline", {{"deadline", postponed}, {"actorProfileId", nullptr}});
    EXPECT_EQ(pending(), in_days(23) + ":7," + in_days(27) + ":3," + in_days(29) + ":1");
}

TEST_F(DiaryDeadlines, AutomaticDeadlinesAreReadOnlyButForTheirStatus) {
    const std::string m = make_matter("Sale", {{"completion", in_days(30)}});
    sync(m);
    json d = by_key(m).at("hub:completion");
    EXPECT_EQ(fail("dd_delete_deadline", {{"deadlineId", d["id"]}, {"actorProfileId", nullptr}}),
              "Validation error: Auto-synced deadlines cannot be deleted; re-sync to remove stale entries.");
    json changed = d;
    changed["due_date"] = in_days(31);
    EXPECT_EQ(fail("dd_update_deadline", {{"deadline", changed}, {"actorProfileId", nullptr}}),
              "Validation error: Auto-synced deadlines are read-only except for status (complete/postpone)");
    json done = d;
    done["status"] = "completed";
    done["completed_at"] = "2025-06-02T10:00:00Z";
    EXPECT_EQ(ok("dd_update_deadline", {{"deadline", done}, {"actorProfileId", nullptr}})["status"], "completed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_reminders WHERE deleted_at IS NULL AND status = 'pending'"), 0);
    json postponed = ok("dd_postpone_deadline", {{"deadlineId", d["id"]}, {"postponedTo", in_days(40)},
                                                 {"postponeReason", "Lender delay"}, {"actorProfileId", nullptr}});
    EXPECT_EQ(postponed["status"], "postponed");
    EXPECT_EQ(postponed["due_date"], in_days(30));
}

// Each of an automatic deadline's own fields is the sync's: changing any
// one of them refuses the whole edit and leaves the row as it was (an absent
// time is not an empty one). What goes with its status may change.
TEST_F(DiaryDeadlines, EachProtectedFieldOfAnAutomaticDeadlineIsTheSyncs) {
    const std::string m = make_matter("Sale", {{"completion", in_days(30)}});
    sync(m);
    const std::string id = by_key(m).at("hub:completion")["id"];
    const std::string version = "SELECT sync_version FROM dd_deadlines WHERE id = '" + id + "'";
    const std::string refused =
        "Validation error: Auto-synced deadlines are read-only except for status (complete/postpone)";
    const json stored = ok("dd_get_deadline", {{"deadlineId", id}});
    ASSERT_TRUE(stored["due_time"].is_null());
    struct Case {
        const char* field;
        json value;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"title", "Completion (moved)", false},
        {"description", stored["description"].get<std::string>() + " more", false},
        {"due_date", in_days(31), false},
        {"due_time", "", false},
        {"category", stored["category"].get<std::string>() + "-other", false},
        {"priority", stored["priority"] == "low" ? "high" : "low", false},
        {"assigned_profile_id", "profile-master", false},
        {"source_tool", "manual", false},
        {"source_ref", stored["source_ref"].is_null() ? json("ref-other") : json(nullptr), false},
        {"source_key", "hub:other", false},
        {"recurrence_rule_json", R"({"freq":"monthly"})", false},
        {"is_critical_path", !stored["is_critical_path"].get<bool>(), false},
        {"visibility", stored["visibility"] == "client" ? "internal" : "client", false},
        {"sort_order", stored["sort_order"].get<int>() + 1, false},
        {"status", "completed", true},
        {"completed_at", "2025-06-02T10:00:00Z", true},
        {"completed_by_profile_id", "profile-master", true},
        {"postponed_to", "after Easter", true},
        {"postpone_reason", "Lender delay", true},
        {"postponed_at", "2025-06-01T09:00:00+00:00", true},
        {"recurrence_parent_id", "dd-parent", true},
        {"tool_links_json", json::array({{{"tool_id", "stamp-duty"}, {"label", "Stamp duty"}, {"path", nullptr}}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        json edited = ok("dd_get_deadline", {{"deadlineId", id}});
        edited[c.field] = c.value;
        const auto before = count(version);
        if (!c.allowed) {
            EXPECT_EQ(fail("dd_update_deadline", {{"deadline", edited}, {"actorProfileId", nullptr}}), refused);
            EXPECT_EQ(count(version), before);
            continue;
        }
        EXPECT_EQ(ok("dd_update_deadline", {{"deadline", edited}, {"actorProfileId", nullptr}})[c.field], c.value);
        EXPECT_EQ(count(version), before + 1);
    }
}

TEST_F(DiaryDeadlines, AnUpdateNamingAnotherMatterIsRefused) {
    const std::string m = make_matter();
    const std::string other = make_matter("Other");
    json d = create(m, "Mine", {{"due_date", in_days(20)}});
    d["matter_id"] = other;
    EXPECT_EQ(fail("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}}),
              "Validation error: A deadline cannot be moved to another matter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = '" + m + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log WHERE action = 'update'"), 0);
}

TEST_F(DiaryDeadlines, DeleteAndTheAuditLogNewestFirst) {
    const std::string m = make_matter();
    json d = create(m, "Call client", {{"due_date", in_days(5)}});
    ok("dd_postpone_deadline",
       {{"deadlineId", d["id"]}, {"postponedTo", "no date"}, {"postponeReason", nullptr}, {"actorProfileId", "x"}});
    EXPECT_TRUE(ok("dd_delete_deadline", {{"deadlineId", d["id"]}, {"actorProfileId", nullptr}}).is_null());
    EXPECT_EQ(fail("dd_get_deadline", {{"deadlineId", d["id"]}}), "Not found: Deadline not found");
    json log = ok("dd_list_audit_log", {{"matterId", m}});
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["action"], "delete");
    EXPECT_NULL_MEMBER(log[0], "details_json");
    EXPECT_EQ(log[1]["details_json"], R"({"status":"postponed"})");
    EXPECT_EQ(log[1]["actor_profile_id"], "profile-master");  // the signed-in profile acts
}

// What each write leaves in its row: the store's own times on insert, the
// version raised by every later write, a postponement's text kept as typed
// with the due date untouched, and a soft delete that keeps the row but ends
// every later read. An automatic deadline stays the sync's until its kind is
// changed, and then it may be deleted like any other.
TEST_F(DiaryDeadlines, EachWriteLeavesItsRowAsItsRulesSay) {
    const std::string m = make_matter("Sale", {{"completion", in_days(30)}});
    auto row = [&](const std::string& id) {
        return text("SELECT sync_version || '|' || sync_status || '|' || ifnull(deleted_at, '-') || '|' || "
                    "ifnull(postponed_to, '-') || '|' || ifnull(due_date, '-') || '|' || status FROM dd_deadlines "
                    "WHERE id = '" + id + "'");
    };
    const std::string before = tb::db::now_rfc3339();
    json d = create(m, "Call client", {{"due_date", in_days(5)}});  // sent stamped 2020-01-01
    const std::string id = d["id"];
    EXPECT_EQ(d["created_at"], d["updated_at"]);
    EXPECT_GE(d["created_at"].get<std::string>().substr(0, 19), before.substr(0, 19));
    EXPECT_EQ(row(id), "1|local|-|-|" + in_days(5) + "|pending");

    const std::string asked = tb::db::now_rfc3339();
    json later = ok("dd_postpone_deadline", {{"deadlineId", id}, {"postponedTo", "after the Easter break"},
                                             {"postponeReason", nullptr}, {"actorProfileId", nullptr}});
    EXPECT_EQ(row(id), "2|local|-|after the Easter break|" + in_days(5) + "|postponed");
    for (const char* stamp : {"postponed_at", "updated_at"})
        EXPECT_GE(later[stamp].get<std::string>().substr(0, 19), asked.substr(0, 19)) << stamp;
    EXPECT_EQ(later["created_at"], d["created_at"]);
    // The postponement's time is a text of the row, answered as stored (the
    // store's "+00:00" form), unlike the record's own timestamps.
    const std::string stored_at = text("SELECT postponed_at FROM dd_deadlines WHERE id = '" + id + "'");
    EXPECT_EQ(later["postponed_at"], stored_at);
    EXPECT_TRUE(stored_at.ends_with("+00:00")) << stored_at;

    ok("dd_delete_deadline", {{"deadlineId", id}, {"actorProfileId", nullptr}});
    EXPECT_EQ(row(id).substr(0, 8), "3|local|");
    EXPECT_EQ(text("SELECT deleted_at LIKE '____-__-__T%' FROM dd_deadlines WHERE id = '" + id + "'"), "1");
    const std::string gone = "Not found: Deadline not found";
    EXPECT_EQ(fail("dd_update_deadline", {{"deadline", later}, {"actorProfileId", nullptr}}), gone);
    EXPECT_EQ(fail("dd_postpone_deadline", {{"deadlineId", id}, {"postponedTo", "x"}, {"postponeReason", nullptr},
                                            {"actorProfileId", nullptr}}),
              gone);
    EXPECT_EQ(fail("dd_delete_deadline", {{"deadlineId", id}, {"actorProfileId", nullptr}}), gone);
    EXPECT_EQ(row(id).substr(0, 2), "3|");

    // An automatic deadline: a completion that also renames it is refused whole.
    sync(m);
    json a = by_key(m).at("hub:completion");
    const std::string auto_id = a["id"];
    const std::string kept = row(auto_id);
    const auto updates = count("SELECT COUNT(*) FROM dd_audit_log WHERE action = 'update'");
    json renamed = a;
    renamed["status"] = "completed";
    renamed["completed_at"] = "2025-06-02T10:00:00Z";
    renamed["title"] = "Completion (moved)";
    EXPECT_EQ(fail("dd_update_deadline", {{"deadline", renamed}, {"actorProfileId", nullptr}}),
              "Validation error: Auto-synced deadlines are read-only except for status (complete/postpone)");
    EXPECT_EQ(row(auto_id), kept);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log WHERE action = 'update'"), updates);
    json own = a;
    own["source_type"] = "manual";
    EXPECT_EQ(ok("dd_update_deadline", {{"deadline", own}, {"actorProfileId", nullptr}})["source_type"], "manual");
    ok("dd_delete_deadline", {{"deadlineId", auto_id}, {"actorProfileId", nullptr}});
    EXPECT_EQ(fail("dd_get_deadline", {{"deadlineId", auto_id}}), gone);
}

// The log answers one matter's entries newest first by their stored time,
// its details as text; a stored time that does not read is the time of the
// listing, and a matter with no entries answers an empty list.
TEST_F(DiaryDeadlines, TheAuditLogReadsOneMattersRowsByTheirOwnRules) {
    const std::string m = make_matter();
    const std::string other = make_matter();
    exec("INSERT INTO dd_audit_log (id, matter_id, deadline_id, action, actor_profile_id, details_json, created_at) "
         "VALUES ('a1', ?1, 'd1', 'create', NULL, '{\"title\":\"Lodge\"}', '2025-01-02T10:00:00+00:00'), "
         "('a2', ?1, 'd1', 'update', 'p1', '{\"status\":\"completed\"}', '2025-01-03T10:00:00.5+00:00'), "
         "('a3', ?1, NULL, 'delete', NULL, NULL, 'not a time'), "
         "('b1', ?2, 'd2', 'create', NULL, NULL, '2025-06-01T00:00:00+00:00')",
         m, other);
    const std::string before = tb::db::now_rfc3339();
    const std::string answer = call("dd_list_audit_log", {{"matterId", m}}).json;
    const json log = json::parse(answer);
    ASSERT_EQ(log.size(), 3u) << answer;
    EXPECT_EQ(log[1], json::parse(R"({"id":"a2","matter_id":")" + m +
                                  R"(","deadline_id":"d1","action":"update","actor_profile_id":"p1",)"
                                  R"("details_json":"{\"status\":\"completed\"}","created_at":"2025-01-03T10:00:00.500Z"})"));
    EXPECT_EQ(log[2]["created_at"], "2025-01-02T10:00:00Z");
    EXPECT_EQ(log[2]["details_json"], R"({"title":"Lodge"})");
    // Stored text sorts "not a time" first; it is answered as the listing's time.
    EXPECT_EQ(log[0]["id"], "a3");
    EXPECT_NULL_MEMBER(log[0], "deadline_id");
    EXPECT_GE(log[0]["created_at"].get<std::string>().substr(0, 19), before.substr(0, 19));
    EXPECT_NE(answer.find(R"("actor_profile_id":null,"details_json":null,"created_at":")"), std::string::npos);
    EXPECT_EQ(ok("dd_list_audit_log", {{"matterId", "no-such-matter"}}), json::array());
}

TEST_F(DiaryDeadlines, RemindersDueSnoozedAndDismissed) {
    const std::string m = make_matter();
    create(m, "Due in two days", {{"due_date", in_days(2)}});   // reminders yesterday and tomorrow
    create(m, "Due in five days", {{"due_date", in_days(5)}});  // reminders in 2 and 4 days
    auto due = [&] { return ok("dd_list_reminders", with_viewer({{"pendingOnly", nullptr}})); };
    json listed = due();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["reminder_date"], in_days(-1));
    EXPECT_EQ(listed[0]["offset_days"], 3);
    const std::string id = listed[0]["id"];
    ok("dd_snooze_reminder", {{"reminderId", id}, {"snoozedUntil", in_days(1)}, {"reason", "Client away"},
                              {"actorProfileId", nullptr}});
    EXPECT_TRUE(due().empty());
    // Snoozed until today: listed again.
    ok("dd_snooze_reminder", {{"reminderId", id}, {"snoozedUntil", in_days(0)}, {"reason", nullptr},
                              {"actorProfileId", nullptr}});
    ASSERT_EQ(due().size(), 1u);
    EXPECT_EQ(due()[0]["status"], "snoozed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_snooze_log"), 2);
    ok("dd_dismiss_reminder", {{"reminderId", id}});
    EXPECT_TRUE(due().empty());
    EXPECT_EQ(ok("dd_list_reminders", with_viewer({{"pendingOnly", false}})).size(), 4u);
    EXPECT_EQ(fail("dd_snooze_reminder", {{"reminderId", "nope"}, {"snoozedUntil", in_days(1)}, {"reason", nullptr},
                                          {"actorProfileId", nullptr}}),
              "Not found: Reminder not found");
    // A reminder that falls today is due now; the one two days on is not yet.
    create(m, "Due in three days", {{"due_date", in_days(3)}});  // reminders today and in two days
    listed = due();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["deadline_title"], "Due in three days");
    EXPECT_EQ(listed[0]["reminder_date"], in_days(0));
}

// A reminder is answered with its deadline and matter, keys in their order;
// a snooze stores its date as sent and logs each time who put it off, to
// when and why; a dismissal stamps its time. Neither touches the row's sync
// counters, and a dismissed reminder can still be snoozed.
TEST_F(DiaryDeadlines, ASnoozeIsLoggedEachTimeAndTheReminderKeepsItsLastDate) {
    const std::string m = make_matter("Sale of 4 Quay Street");
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", m);
    const std::string deadline = create(m, "Lodge the deed", {{"due_date", in_days(2)}})["id"];
    const std::string answer = call("dd_list_reminders", with_viewer({{"pendingOnly", true}})).json;
    const json listed = json::parse(answer);
    ASSERT_EQ(listed.size(), 1u) << answer;
    const std::string id = listed[0]["id"];
    EXPECT_EQ(answer, "[{\"id\":\"" + id + "\",\"deadline_id\":\"" + deadline + "\",\"matter_id\":\"" + m +
                          "\",\"deadline_title\":\"Lodge the deed\",\"reminder_date\":\"" + in_days(-1) +
                          "\",\"offset_days\":3,\"status\":\"pending\",\"matter_title\":\"Sale of 4 Quay Street\","
                          "\"matter_reference\":null,\"due_date\":\"" + in_days(2) + "\"}]");

    // The arguments' actor is not believed: the signed-in profile is logged.
    ok("dd_snooze_reminder", {{"reminderId", id}, {"snoozedUntil", in_days(3)}, {"reason", "Client abroad"},
                              {"actorProfileId", "someone-else"}});
    ok("dd_snooze_reminder", {{"reminderId", id}, {"snoozedUntil", "after the holidays"}, {"reason", nullptr},
                              {"actorProfileId", nullptr}});
    EXPECT_EQ(text("SELECT status || '|' || snoozed_until || '|' || sync_version || '|' || sync_status || '|' || "
                   "(dismissed_at IS NULL) FROM dd_reminders WHERE id = ?1", id),
              "snoozed|after the holidays|1|local|1");
    const std::string log = "SELECT group_concat(row, ';') FROM (SELECT reminder_id || '|' || deadline_id || '|' || "
                            "matter_id || '|' || snoozed_until || '|' || coalesce(reason, '-') || '|' || "
                            "coalesce(actor_profile_id, '-') AS row FROM dd_snooze_log ORDER BY rowid)";
    const std::string first = id + "|" + deadline + "|" + m + "|" + in_days(3) + "|Client abroad|profile-master";
    const std::string second = id + "|" + deadline + "|" + m + "|after the holidays|-|profile-master";
    EXPECT_EQ(text(log), first + ";" + second);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_snooze_log WHERE length(id) = 36 AND created_at LIKE '____-__-__T%'"), 2);

    ok("dd_dismiss_reminder", {{"reminderId", id}});
    EXPECT_EQ(text("SELECT status || '|' || (dismissed_at = updated_at) || '|' || sync_version FROM dd_reminders "
                   "WHERE id = ?1", id),
              "dismissed|1|1");
    ok("dd_snooze_reminder", {{"reminderId", id}, {"snoozedUntil", in_days(5)}, {"reason", nullptr},
                              {"actorProfileId", nullptr}});
    EXPECT_EQ(text("SELECT status || '|' || snoozed_until FROM dd_reminders WHERE id = ?1", id), "snoozed|" + in_days(5));
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_snooze_log"), 3);
}

// Planning again retires only the pending reminders: a snoozed or dismissed
// one stays through a completion and a reopening, which plans afresh.
TEST_F(DiaryDeadlines, ReplanningRetiresOnlyPendingReminders) {
    const std::string m = make_matter();
    json d = create(m, "Lodge the deed", {{"due_date", in_days(20)}});
    auto live = [&](const std::string& status) {
        return count("SELECT COUNT(*) FROM dd_reminders WHERE deleted_at IS NULL AND status = '" + status + "'");
    };
    const json all = ok("dd_list_reminders", with_viewer({{"pendingOnly", false}}));
    ASSERT_EQ(all.size(), 3u);
    ok("dd_snooze_reminder", {{"reminderId", all[0]["id"]}, {"snoozedUntil", in_days(14)}, {"reason", nullptr},
                              {"actorProfileId", nullptr}});
    ok("dd_dismiss_reminder", {{"reminderId", all[1]["id"]}});
    d["status"] = "completed";
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    EXPECT_EQ(live("pending"), 0);
    EXPECT_EQ(live("snoozed"), 1);
    EXPECT_EQ(live("dismissed"), 1);
    d["status"] = "pending";
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    EXPECT_EQ(text("SELECT group_concat(offset_days, ',') FROM (SELECT offset_days FROM dd_reminders WHERE "
                   "deleted_at IS NULL AND status = 'pending' ORDER BY reminder_date)"),
              "7,3,1");
    EXPECT_EQ(live("snoozed"), 1);
    EXPECT_EQ(live("dismissed"), 1);
    // A date that does not read plans nothing and retires what was pending.
    d["due_date"] = "12/06/2025";
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    EXPECT_EQ(live("pending"), 0);
    // So does a due date cleared.
    d["due_date"] = in_days(20);
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    EXPECT_EQ(live("pending"), 3);
    d["due_date"] = nullptr;
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    EXPECT_EQ(live("pending"), 0);
}

// The full list holds every live reminder of a live deadline and matter,
// by date and then by the deadline's title; a deleted deadline keeps its
// reminder rows but they are no longer listed, nor a deleted matter's.
TEST_F(DiaryDeadlines, TheReminderListKeepsToLiveDeadlinesAndMattersInDateOrder) {
    const std::string m = make_matter();
    const std::string gone_matter = make_matter("Withdrawn");
    create(m, "B searches", {{"due_date", in_days(2)}});
    create(m, "A deed", {{"due_date", in_days(2)}});
    const std::string gone = create(m, "Gone", {{"due_date", in_days(2)}})["id"];
    create(gone_matter, "Withdrawn sale", {{"due_date", in_days(2)}});
    ok("dd_delete_deadline", {{"deadlineId", gone}, {"actorProfileId", nullptr}});
    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE id = ?1", gone_matter);
    auto listed = [&] {
        std::string out;
        for (const auto& r : ok("dd_list_reminders", with_viewer({{"pendingOnly", false}})))
            out += r["deadline_title"].get<std::string>() + " " + r["reminder_date"].get<std::string>() + " " +
                   r["status"].get<std::string>() + ";";
        return out;
    };
    const std::string all = "A deed " + in_days(-1) + " pending;B searches " + in_days(-1) + " pending;A deed " +
                            in_days(1) + " pending;B searches " + in_days(1) + " pending;";
    EXPECT_EQ(listed(), all);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_reminders WHERE deadline_id = '" + gone + "' AND deleted_at IS NULL"), 2);
    // Dismissing a reminder that is not there is silent and changes nothing.
    ok("dd_dismiss_reminder", {{"reminderId", "no-such-reminder"}});
    EXPECT_EQ(listed(), all);
    // One stored offset beyond 32 bits fails the whole list.
    exec("UPDATE dd_reminders SET offset_days = 1099511627776 WHERE reminder_date = ?1", in_days(1));
    EXPECT_EQ(fail("dd_list_reminders", with_viewer({{"pendingOnly", false}})),
              "Database error: Integer 1099511627776 out of range at index 5");
}

// A row another build or a hand edit left: each code column reads its
// exact text or its default, tool links that do not read as none, and a
// time that does not read as now; a sort order beyond 32 bits as the nearest.
// The table's first columns are the record's fields in its own order, and a
// row given only the four values the table has no default for reads as the
// new deadline the diary makes. A link is stored as compact JSON, its absent
// path as null.
TEST_F(DiaryDeadlines, TheTableHoldsTheRecordInItsOrderWithTheNewDeadlinesDefaults) {
    const std::string m = make_matter();
    const std::string written = tb::json::to_text(tb::diary::new_diary_deadline(m));
    std::string record_keys;
    const auto in_order = nlohmann::ordered_json::parse(written);
    for (const auto& [key, value] : in_order.items()) record_keys += key + ",";
    json fresh = json::parse(written);
    const std::string columns =
        text("SELECT group_concat(name, ',') || ',' FROM (SELECT name FROM pragma_table_info('dd_deadlines') ORDER BY cid)");
    EXPECT_EQ(columns.substr(0, record_keys.size()), record_keys) << columns;

    exec("INSERT INTO dd_deadlines (id, matter_id, created_at, updated_at) VALUES "
         "('bare', ?1, '2025-05-01T08:00:00+00:00', '2025-05-01T08:00:00+00:00')",
         m);
    json bare = ok("dd_get_deadline", {{"deadlineId", "bare"}});
    fresh["id"] = "bare";
    fresh["created_at"] = fresh["updated_at"] = "2025-05-01T08:00:00Z";
    EXPECT_EQ(bare, fresh);

    const std::string linked =
        create(m, "Searches back", {{"tool_links_json", json::parse(R"([{"tool_id":"searches-due-diligence",)"
                                                                    R"("label":"Searches & Due Diligence"}])")}})["id"];
    EXPECT_EQ(text("SELECT tool_links_json FROM dd_deadlines WHERE id = '" + linked + "'"),
              R"([{"tool_id":"searches-due-diligence","label":"Searches & Due Diligence","path":null}])");
}

// A matter's list runs by sort order, then dated before undated, then by
// date, then by title in byte order ("Beta" before "alpha"); deleted
// deadlines and other matters' stay out.
TEST_F(DiaryDeadlines, AMattersListRunsBySortOrderThenDateThenTitle) {
    const std::string m = make_matter();
    const std::string other = make_matter("Another sale");
    create(m, "Later in the list", {{"due_date", in_days(1)}, {"sort_order", 1}});
    create(m, "Undated");
    create(m, "alpha", {{"due_date", in_days(5)}});
    create(m, "Beta", {{"due_date", in_days(5)}});
    create(m, "Zulu", {{"due_date", in_days(2)}});
    const std::string gone = create(m, "Deleted", {{"due_date", in_days(0)}})["id"];
    ok("dd_delete_deadline", {{"deadlineId", gone}, {"actorProfileId", nullptr}});
    create(other, "Another matter's", {{"due_date", in_days(0)}});
    std::vector<std::string> listed;
    for (const auto& d : ok("dd_list_for_matter", {{"matterId", m}})) listed.push_back(d["title"]);
    EXPECT_EQ(listed, (std::vector<std::string>{"Zulu", "Beta", "alpha", "Undated", "Later in the list"}));
}

TEST_F(DiaryDeadlines, StoredColumnsReadLeniently) {
    const std::string m = make_matter();
    const std::string id = create(m, "Hand edited", {{"priority", "high"}, {"source_type", "suggested"}})["id"];
    struct Case {
        const char* set;
        const char* key;
        json expect;
    };
    const Case cases[] = {
        {"priority = 'High'", "priority", "normal"},
        {"priority = 'critical'", "priority", "critical"},
        {"status = 'done'", "status", "pending"},
        {"status = 'postponed'", "status", "postponed"},
        {"source_type = 'Auto'", "source_type", "manual"},
        {"source_type = 'auto'", "source_type", "auto"},
        {"risk_level = 'severe'", "risk_level", "medium"},
        {"risk_level = 'low'", "risk_level", "low"},
        {"is_critical_path = 2", "is_critical_path", true},
        {"tool_links_json = '[] x'", "tool_links_json", json::array()},
        {"tool_links_json = 'not json'", "tool_links_json", json::array()},
        {"tool_links_json = '[{\"tool_id\":\"court-bundle\",\"label\":\"Court Bundle\"}]  \n'", "tool_links_json",
         json::array({{{"tool_id", "court-bundle"}, {"label", "Court Bundle"}, {"path", nullptr}}})},
        {"created_at = '2025-03-01 10:00:00+01:00'", "created_at", "2025-03-01T09:00:00Z"},
    };
    for (const auto& c : cases) {
        exec("UPDATE dd_deadlines SET " + std::string(c.set) + " WHERE id = ?1", id);
        EXPECT_EQ(ok("dd_get_deadline", {{"deadlineId", id}})[c.key], c.expect) << c.set;
    }
    exec("UPDATE dd_deadlines SET created_at = '2025-03-01T10:00:00' WHERE id = ?1", id);
    EXPECT_NE(ok("dd_get_deadline", {{"deadlineId", id}})["created_at"].get<std::string>().rfind("2025-03-01", 0), 0u);
    // A position past 32 bits reads as the nearest one, not as a failed read.
    exec("UPDATE dd_deadlines SET sort_order = 3000000000 WHERE id = ?1", id);
    EXPECT_EQ(ok("dd_get_deadline", {{"deadlineId", id}})["sort_order"], 2147483647);
}

// A stored row the reader cannot take fails every read that meets it, the
// matter's list and the firm-wide listing whole, not the row alone.
TEST_F(DiaryDeadlines, AStoredRowThatDoesNotReadFailsEachReadThatMeetsIt) {
    const std::string m = make_matter();
    create(m, "Readable", {{"due_date", in_days(1)}});
    const std::string id = create(m, "Hand edited", {{"due_date", in_days(2)}})["id"];
    struct Case {
        const char* set;
        const char* error;
    };
    const Case cases[] = {
        {"is_critical_path = 4294967296", "Database error: Integer 4294967296 out of range at index 18"},
        {"is_critical_path = 'yes'", "Database error: Invalid column type Text at index: 18, name: is_critical_path"},
        {"sort_order = 'first'", "Database error: Invalid column type Text at index: 25, name: sort_order"},
        {"priority = x'6869'", "Database error: Invalid column type Blob at index: 7, name: priority"},
    };
    const json listing = {
        {"filter", {{"include_completed", true}}}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}};
    for (const auto& c : cases) {
        exec("UPDATE dd_deadlines SET " + std::string(c.set) + " WHERE id = ?1", id);
        EXPECT_EQ(fail("dd_get_deadline", {{"deadlineId", id}}), c.error) << c.set;
        EXPECT_EQ(fail("dd_list_for_matter", {{"matterId", m}}), c.error) << c.set;
        EXPECT_EQ(fail("dd_list_diary", listing), c.error) << c.set;
        exec("UPDATE dd_deadlines SET is_critical_path = 0, sort_order = 0, priority = 'normal' WHERE id = ?1", id);
        EXPECT_EQ(ok("dd_list_for_matter", {{"matterId", m}}).size(), 2u) << c.set;
    }
}

}  // namespace
}  // namespace tbtest
