// The matter's diary document, its versions, the sample content, the
// settings with the presets, the first-run seed and the suggestions.
#include <set>

#include "db/app_meta.hpp"
#include "deadline_diary/dd_fixture.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/db/library_store.hpp"
#include "modules/deadline_diary/db/sample.hpp"
#include "modules/deadline_diary/records/deadline.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class DiaryDetail : public DiaryFixture {};

TEST_F(DiaryDetail, SavesRaiseTheVersionAndMirrorASortedSummary) {
    const std::string m = make_matter();
    json d = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.1");
    d["meta"]["notes"] = "Keys with the agent";
    // The opening's sync time comes back as sent; none keeps the texts below exact.
    d["meta"]["last_synced_at"] = nullptr;
    d["deadlines"] = json::array({new_deadline(m, "Not stored")});
    json saved = ok("dd_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["meta"]["notes"], "Keys with the agent");
    EXPECT_TRUE(saved["deadlines"].empty());
    const std::string meta_version = "SELECT sync_version FROM dd_matter_meta WHERE matter_id = '" + m + "'";
    const auto first = count(meta_version);
    ok("dd_save_detail", {{"detail", d}});
    EXPECT_EQ(count(meta_version), first + 1);
    EXPECT_EQ(text("SELECT data_json FROM dd_matter_meta WHERE matter_id = '" + m + "'").substr(0, 26),
              R"({"schema_version":1,"meta")");
    // The stored text is the document's own part alone: the deadlines, the
    // matter id and the two times live in their own rows and columns.
    EXPECT_EQ(text("SELECT data_json FROM dd_matter_meta WHERE matter_id = '" + m + "'"),
              R"({"schema_version":1,"meta":{"status":"draft","notes":"Keys with the agent","catalog_version":"2026.1",)"
              R"("last_synced_at":null,"simple_view":false},"property":{"address":"","county":null,"eircode":null}})");
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'deadline-diary' AND matter_id = '" + m + "'"),
              R"({"deadlines_count":1,"meta":{"catalog_version":"2026.1","last_synced_at":null,)"
              R"("notes":"Keys with the agent","simple_view":false,"status":"draft"},)"
              R"("property":{"address":"","county":null,"eircode":null},"schema_version":1})");
    // A matter whose diary was never stored: the first save inserts (1), the second raises (2).
    const std::string fresh = make_matter("Fresh");
    exec("DELETE FROM matter_tool_data WHERE matter_id = ?1", fresh);
    json plain = d;
    plain["matter_id"] = fresh;
    plain["deadlines"] = json::array();
    const std::string versions = "SELECT (SELECT sync_version FROM dd_matter_meta WHERE matter_id = '" + fresh +
                                 "') * 10 + (SELECT sync_version FROM matter_tool_data WHERE matter_id = '" + fresh +
                                 "' AND tool_id = 'deadline-diary')";
    ok("dd_save_detail", {{"detail", plain}});
    EXPECT_EQ(count(versions), 11);
    ok("dd_save_detail", {{"detail", plain}});
    EXPECT_EQ(count(versions), 22);
}

// A matter without a diary row reads as the new document, both times one
// reading of the clock, its deadlines listed all the same, and the reading
// writes nothing. The first save stamps both times alike; a later one keeps
// the first and moves the last.
TEST_F(DiaryDetail, AMatterWithoutARowReadsAsTheNewDocumentAndItsFirstSaveStampsBothTimesAlike) {
    const std::string m = make_matter();
    create(m, "Exchange contracts", {{"due_date", "2025-07-01"}});
    exec("DELETE FROM dd_matter_meta WHERE matter_id = ?1", m);
    const std::string row = "SELECT created_at || '|' || updated_at || '|' || sync_version FROM dd_matter_meta "
                            "WHERE matter_id = '" + m + "'";
    tb::diary::DdMatterDetail d;
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto read = tb::diary::load_diary_detail(db.value().conn(), m);
        ASSERT_TRUE(read.ok()) << read.error().message();
        d = read.value();
    }
    EXPECT_EQ(d.matter_id, m);
    EXPECT_EQ(d.schema_version, 1);
    EXPECT_EQ(d.meta, tb::diary::DdMeta{});
    EXPECT_EQ(d.property, tb::diary::DdPropertyInfo{});
    EXPECT_EQ(d.created_at, d.updated_at);
    ASSERT_EQ(d.deadlines.size(), 1u);
    EXPECT_EQ(d.deadlines[0].title, "Exchange contracts");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_matter_meta WHERE matter_id = '" + m + "'"), 0);

    auto save = [&] {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto saved = tb::diary::save_diary_detail(db.value().conn(), d, nullptr);
        ASSERT_TRUE(saved.ok()) << saved.error().message();
    };
    save();
    const std::string created = text("SELECT created_at FROM dd_matter_meta WHERE matter_id = '" + m + "'");
    EXPECT_EQ(text(row), created + "|" + created + "|1");
    exec("UPDATE dd_matter_meta SET updated_at = '2020-01-01T00:00:00Z' WHERE matter_id = ?1", m);
    save();
    const std::string after = text(row);
    EXPECT_EQ(after.rfind(created + "|", 0), 0u) << after;
    EXPECT_EQ(after.find("2020-01-01"), std::string::npos) << after;
    EXPECT_EQ(after.substr(after.size() - 2), "|2") << after;
}

// The sync stamps its time on the matter's diary row; the loaded document
// gives that time, whatever the stored text last held, so the Overview can
// say when the diary was last synced. A matter never synced here keeps what
// its stored text holds.
TEST_F(DiaryDetail, TheLoadedDocumentGivesTheTimeOfTheLastSync) {
    const std::string m = make_matter();
    const std::string stamp = "SELECT last_synced_at FROM dd_matter_meta WHERE matter_id = '" + m + "'";
    json d = ok("dd_get_detail", {{"matterId", m}});
    // As if never synced here: the text then keeps the time it is sent.
    exec("UPDATE dd_matter_meta SET last_synced_at = NULL WHERE matter_id = ?1", m);
    d["meta"]["last_synced_at"] = "2020-01-01T00:00:00Z";
    ok("dd_save_detail", {{"detail", d}});
    exec("UPDATE matters SET updated_at = '2099-01-01T00:00:00Z' WHERE id = ?1", m);
    sync(m);
    const std::string synced = text(stamp);
    ASSERT_NE(synced, "2020-01-01T00:00:00Z");
    auto loaded = [&] {
        auto db = state_->lock_db();
        auto read = tb::diary::load_diary_detail(db.value().conn(), m);
        EXPECT_TRUE(read.ok()) << read.error().message();
        return read.ok() ? read.value().meta.last_synced_at : std::nullopt;
    };
    EXPECT_EQ(loaded(), synced);
    const json opened = ok("dd_get_detail", {{"matterId", m}});  // it syncs as it opens
    EXPECT_EQ(opened["meta"]["last_synced_at"], text(stamp));
    // The page sends back the time it was shown; the text keeps its own.
    ok("dd_save_detail", {{"detail", opened}});
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.meta.last_synced_at') FROM dd_matter_meta WHERE matter_id = '" +
                   m + "'"),
              "2020-01-01T00:00:00Z");
    exec("UPDATE dd_matter_meta SET last_synced_at = NULL WHERE matter_id = ?1", m);
    EXPECT_EQ(loaded(), "2020-01-01T00:00:00Z");
}

// A diary row marked deleted is not read: the matter answers the new
// document. Saving over it makes the row live again, so what was just saved
// is what the next open shows (left marked, the save would be lost from view).
TEST_F(DiaryDetail, ARowMarkedDeletedIsNotReadAndASaveOverItIsShown) {
    const std::string m = make_matter();
    json d = ok("dd_get_detail", {{"matterId", m}});
    d["meta"]["notes"] = "Before";
    ok("dd_save_detail", {{"detail", d}});
    const std::string created = text("SELECT created_at FROM dd_matter_meta WHERE matter_id = '" + m + "'");
    exec("UPDATE dd_matter_meta SET deleted_at = '2026-01-01T00:00:00Z' WHERE matter_id = ?1", m);
    json fresh = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_NULL_MEMBER(fresh["meta"], "notes");
    d["meta"]["notes"] = "After";
    json saved = ok("dd_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["meta"]["notes"], "After");
    EXPECT_EQ(ok("dd_get_detail", {{"matterId", m}})["meta"]["notes"], "After");
    EXPECT_EQ(text("SELECT created_at FROM dd_matter_meta WHERE matter_id = '" + m + "'"), created);
}

// A save for a matter that is gone writes no row of either store; a stored
// time that does not read is answered as a time, the row left as it was.
TEST_F(DiaryDetail, AGoneMatterIsRefusedBeforeAnyWriteAndAnUnreadableTimeIsNoError) {
    const std::string m = make_matter();
    json d = ok("dd_get_detail", {{"matterId", m}});
    d["matter_id"] = "gone";
    EXPECT_EQ(fail("dd_save_detail", {{"detail", d}}), "Not found: Matter not found: gone");
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM dd_matter_meta WHERE matter_id = 'gone') + "
                    "(SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = 'gone')"),
              0);
    d["matter_id"] = m;
    ok("dd_save_detail", {{"detail", d}});
    exec("UPDATE dd_matter_meta SET created_at = 'not a date' WHERE matter_id = ?1", m);
    json read = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_TRUE(read["created_at"].is_string());
    EXPECT_NE(read["created_at"], "not a date");
    EXPECT_EQ(text("SELECT created_at FROM dd_matter_meta WHERE matter_id = '" + m + "'"), "not a date");

    // A stored text is one document, white space alone after it: anything
    // else fails the opening and the row is left as it was.
    struct Stored {
        std::string data_json;
        bool reads;
    };
    for (const auto& c : std::vector<Stored>{{"{} \t\r\n", true},
                                             {R"({"schema_version":1,"meta":{"status":"active","catalog_version":"2026.1"},)"
                                              R"("property":{"address":"1 Pier Road"}})" "\n",
                                              true},
                                             {R"({"property":{"address":"1 Pier Road"}})", false},
                                             // The three keys count only at the top: nested
                                             // below another key they leave the text empty.
                                             {R"({"draft":{"schema_version":1,"meta":{}}})", true},
                                             // A key sent twice is refused by its name, never
                                             // settled by the later one.
                                             {R"({"schema_version":1,"schema_version":2,"meta":{"status":"active",)"
                                              R"("catalog_version":"2026.1"},"property":{"address":"1 Pier Road"}})",
                                              false},
                                             {"not a document", false},
                                             {"{} {}", false},
                                             {"{\"meta\":7}", false}}) {
        exec("UPDATE dd_matter_meta SET data_json = ?1 WHERE matter_id = ?2", c.data_json, m);
        auto got = call("dd_get_detail", {{"matterId", m}});
        EXPECT_EQ(got.ok, c.reads) << c.data_json << ": " << got.error_text();
        if (!c.reads) {
            EXPECT_EQ(got.error_text().substr(0, 34), "A saved record could not be read: ") << c.data_json;
        }
        EXPECT_EQ(text("SELECT data_json FROM dd_matter_meta WHERE matter_id = '" + m + "'"), c.data_json);
    }
}

// The document as the save reads it: every key required, `deadlines` too
// although the save stores none of them, and a refused document writes
// nothing. A key the document does not know is read and dropped by the next
// save; the answer holds the matter's deadlines as stored, not those given.
TEST_F(DiaryDetail, TheDocumentAndTheOtherRecordArgumentsAreReadByTheirOwnRules) {
    const std::string m = make_matter();
    const json d = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(d["matter_id"], m);
    const std::string row = "SELECT sync_version * 1000 + length(data_json) FROM dd_matter_meta WHERE matter_id = '" +
                            m + "'";
    const auto before = count(row);
    struct Case {
        const char* what;
        const char* key;
        json value;  // null with erase: the key left out
        bool erase;
        const char* expect;
    };
    const Case cases[] = {
        {"no deadlines", "deadlines", nullptr, true, "missing field `deadlines`"},
        {"deadlines null", "deadlines", nullptr, false, "invalid type: null"},
        {"no property", "property", nullptr, true, "missing field `property`"},
        {"a version with a fraction", "schema_version", 1.0, false, "invalid type"},
        {"a time without offset", "updated_at", "2025-03-01T10:00:00", false, "premature end of input"},
        {"a status in another case", "meta", json{{"status", "Active"}, {"catalog_version", "2026.1"}}, false,
         "unknown variant `Active`"},
    };
    for (const auto& c : cases) {
        json v = d;
        if (c.erase) v.erase(c.key);
        else v[c.key] = c.value;
        const std::string err = fail("dd_save_detail", {{"detail", v}});
        EXPECT_EQ(err.rfind("invalid args `detail` for command `dd_save_detail`: ", 0), 0u) << c.what << ": " << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
    }
    EXPECT_EQ(count(row), before);

    // The other records the diary's commands take are refused the same way,
    // by the argument's key, before anything is written.
    json issue = ok("dd_list_issues", json::object()).at(0);
    issue["id"] = "";
    issue["issue_key"] = "own_issue";
    issue["is_system"] = 1;
    json untitled = new_deadline(m, "Untitled");
    untitled.erase("title");
    struct Argument {
        const char* command;
        const char* key;
        json args;
    };
    const Argument arguments[] = {
        {"dd_create_deadline", "deadline",
         {{"deadline", new_deadline(m, "Critical?", {{"is_critical_path", 0}})}, {"actorProfileId", nullptr}}},
        {"dd_update_deadline", "deadline", {{"deadline", untitled}, {"actorProfileId", nullptr}}},
        {"dd_upsert_issue", "issue", {{"issue", issue}}},
        {"dd_accept_suggestions", "suggestions",
         {{"matterId", m}, {"suggestions", json::object()}, {"actorProfileId", nullptr}}},
    };
    const auto issues = count("SELECT COUNT(*) FROM dd_issue_library");
    for (const auto& a : arguments) {
        const std::string err = fail(a.command, a.args);
        const std::string start = std::string("invalid args `") + a.key + "` for command `" + a.command + "`: ";
        EXPECT_EQ(err.rfind(start, 0), 0u) << a.command << ": " << err;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = '" + m + "'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_issue_library"), issues);

    create(m, "Exchange contracts");
    json given = d;
    given["deadlines"] = json::array();
    given["property"]["county"] = "";
    json saved = ok("dd_save_detail", {{"detail", given}});
    ASSERT_EQ(saved["deadlines"].size(), 1u);
    EXPECT_EQ(saved["deadlines"][0]["title"], "Exchange contracts");
    EXPECT_EQ(saved["property"]["county"], "");

    exec("UPDATE dd_matter_meta SET data_json = ?1 WHERE matter_id = ?2",
         R"({"schema_version":1,"colour":"red","meta":{"status":"active","catalog_version":"2026.1"},)"
         R"("property":{"address":"1 Pier Road"}})",
         m);
    json read = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(read["meta"]["status"], "active");
    ok("dd_save_detail", {{"detail", read}});
    const std::string stored = text("SELECT data_json FROM dd_matter_meta WHERE matter_id = '" + m + "'");
    EXPECT_EQ(stored.find("colour"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"("address":"1 Pier Road")"), std::string::npos) << stored;
}

TEST_F(DiaryDetail, SampleDeadlinesAndTheirRisks) {
    const std::string m = make_matter();
    const std::string diary_rows = "SELECT COUNT(*) FROM dd_matter_meta WHERE matter_id = '" + m + "'";
    const std::string matter_version = "SELECT sync_version FROM matters WHERE id = '" + m + "'";
    ASSERT_EQ(count(diary_rows), 0);
    const auto version_before = count(matter_version);
    json d = ok("dd_load_sample_data", {{"matterId", m}});
    EXPECT_EQ(count(diary_rows), 1);
    EXPECT_EQ(count(matter_version), version_before + 1);
    EXPECT_EQ(d["meta"]["status"], "active");
    EXPECT_EQ(d["property"]["county"], "Dublin");
    // The sample property is a street address in Dublin 2.
    EXPECT_TRUE(d["property"]["address"].get<std::string>().ends_with(", Dublin 2")) << d["property"]["address"];
    const std::pair<int, const char*> expected[] = {
        {14, "medium"}, {21, "medium"}, {42, "critical"}, {30, "critical"}, {49, "medium"}};
    ASSERT_EQ(d["deadlines"].size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(d["deadlines"][i]["due_date"], in_days(expected[i].first)) << i;
        EXPECT_EQ(d["deadlines"][i]["risk_level"], expected[i].second) << i;
    }
    // Each is the table's row in its place, marked critical exactly when its
    // priority is, and said to be a sample.
    struct Row {
        const char* title;
        const char* category;
        const char* priority;
        bool critical;
    };
    const Row rows[] = {{"Contract signed", "conveyancing", "high", false},
                        {"Requisitions due", "conveyancing", "high", false},
                        {"Completion", "completion", "critical", true},
                        {"Stamp duty filing", "stamp_duty", "critical", true},
                        {"Registration lodged", "registration", "normal", false}};
    for (std::size_t i = 0; i < 5; ++i) {
        const json& x = d["deadlines"][i];
        EXPECT_EQ(x["title"], rows[i].title) << i;
        EXPECT_EQ(x["description"], std::string("Sample deadline: ") + rows[i].title) << i;
        EXPECT_EQ(x["category"], rows[i].category) << i;
        EXPECT_EQ(x["priority"], rows[i].priority) << i;
        EXPECT_EQ(x["is_critical_path"], rows[i].critical) << i;
        EXPECT_EQ(x["source_tool"], "sample") << i;
        EXPECT_EQ(x["source_type"], "manual") << i;
        EXPECT_EQ(x["sort_order"], static_cast<int>(i)) << i;
    }
    // Every field the sample does not set is a new manual deadline's: its
    // own id, pending, internal, no time, assignee, links or history.
    std::set<std::string> ids;
    for (const json& x : d["deadlines"]) {
        json fresh = tb::json::to_value(tb::diary::new_diary_deadline(m));
        for (const char* set : {"id", "title", "description", "due_date", "category", "priority", "source_tool",
                                "risk_level", "is_critical_path", "sort_order", "created_at", "updated_at"})
            fresh[set] = x[set];
        EXPECT_EQ(x, fresh);
        ids.insert(x["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log WHERE action = 'create' AND actor_profile_id IS NULL"), 5);
    // Each goes in through the deadline store, so it has its reminders at the
    // default offsets (7, 3 and 1 days before it is due), all pending.
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_reminders r JOIN dd_deadlines x ON x.id = r.deadline_id "
                    "WHERE x.source_tool = 'sample' AND r.status = 'pending' AND r.offset_days IN (7, 3, 1) "
                    "AND r.reminder_date = date(x.due_date, '-' || r.offset_days || ' days')"),
              15);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_reminders"), 15);
    EXPECT_EQ(ok("dd_load_sample_data", {{"matterId", m}})["deadlines"].size(), 5u);
}

// The sample writes the address, county and status only: the diary's own
// eircode and notes stay, and its deadlines are manual ones that a sync of the
// matter's dates leaves alone. A diary that already holds a deadline, typed or
// synced, is answered as it was, and a matter that is not there gets nothing.
TEST_F(DiaryDetail, TheSampleFillsOnlyAnEmptyDiaryAndKeepsWhatTheDiaryHadOfItsOwn) {
    const std::string m = make_matter();
    json d = ok("dd_get_detail", {{"matterId", m}});
    d["property"]["eircode"] = "D02 X285";
    d["meta"]["notes"] = "Keys with the agent";
    ok("dd_save_detail", {{"detail", d}});
    const json sample = ok("dd_load_sample_data", {{"matterId", m}});
    EXPECT_EQ(sample["property"]["eircode"], "D02 X285");
    EXPECT_EQ(sample["meta"]["notes"], "Keys with the agent");
    ok("update_matter", {{"input", {{"id", m}, {"key_dates", {{"completion", in_days(60)}}}}}});
    sync(m);
    const json synced_diary = ok("dd_get_detail", {{"matterId", m}});
    std::size_t samples = 0;
    for (const auto& x : synced_diary["deadlines"])
        samples += x["source_tool"] == "sample" && x["source_key"].is_null() ? 1 : 0;
    EXPECT_EQ(samples, 5u);

    struct Case {
        const char* name;
        std::string matter;
    };
    const std::string typed = make_matter("Typed");
    create(typed, "Exchange contracts", {{"due_date", in_days(10)}});
    const std::string synced = make_matter("Synced", {{"completion", in_days(30)}});
    sync(synced);
    for (const Case& c : {Case{"a deadline typed in", typed}, Case{"a deadline synced from the matter", synced}}) {
        SCOPED_TRACE(c.name);
        const json before = ok("dd_get_detail", {{"matterId", c.matter}});
        ASSERT_EQ(before["deadlines"].size(), 1u);
        const auto audit = count("SELECT COUNT(*) FROM dd_audit_log");
        EXPECT_EQ(ok("dd_load_sample_data", {{"matterId", c.matter}}), before);
        EXPECT_EQ(ok("dd_get_detail", {{"matterId", c.matter}}), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log"), audit);
    }

    const auto rows = count("SELECT (SELECT COUNT(*) FROM dd_matter_meta) + (SELECT COUNT(*) FROM dd_deadlines)");
    EXPECT_EQ(fail("dd_load_sample_data", {{"matterId", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM dd_matter_meta) + (SELECT COUNT(*) FROM dd_deadlines)"), rows);
}

// The demonstration pack loads the sample inside its own work, with no
// transaction of the sample's: a deadline refused part way keeps what was
// written before it, and a later load finds the diary no longer empty and adds
// nothing. The command, one write, leaves nothing of a refused sample.
TEST_F(DiaryDetail, ASampleRefusedPartWayKeepsWhatItWroteAndIsNotRepeated) {
    exec("CREATE TRIGGER no_completion BEFORE INSERT ON dd_deadlines WHEN NEW.title = 'Completion' "
         "BEGIN SELECT RAISE(ABORT, 'diary full'); END");
    const std::string by_command = make_matter("By command");
    const std::string rows = "SELECT (SELECT COUNT(*) FROM dd_matter_meta WHERE matter_id = '" + by_command +
                             "') + (SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = '" + by_command + "')";
    EXPECT_NE(fail("dd_load_sample_data", {{"matterId", by_command}}).find("diary full"), std::string::npos);
    EXPECT_EQ(count(rows), 0);

    const std::string m = make_matter();
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto loaded = tb::diary::load_diary_sample_data(db.value().conn(), m, nullptr);
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message().find("diary full"), std::string::npos) << loaded.error().message();
    }
    exec("DROP TRIGGER no_completion");
    const json kept = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(kept["meta"]["status"], "active");
    EXPECT_EQ(kept["property"]["county"], "Dublin");
    std::vector<std::string> titles;
    for (const auto& x : kept["deadlines"]) titles.push_back(x["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Contract signed", "Requisitions due"}));
    EXPECT_EQ(ok("dd_load_sample_data", {{"matterId", m}})["deadlines"], kept["deadlines"]);
}

TEST_F(DiaryDetail, VersionsRestoreOnlyTheirOwnMatter) {
    const std::string m = make_matter();
    const std::string other = make_matter("Other");
    json d = create(m, "Original", {{"due_date", in_days(20)}});
    json v = ok("dd_save_version", {{"matterId", m}, {"label", "Before"}, {"snapshotJson", nullptr}});
    d["title"] = "Changed";
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    create(m, "Added later");
    json restored = ok("dd_restore_version", {{"versionId", v["id"]}});
    std::vector<std::string> titles;
    for (const auto& x : restored["deadlines"]) titles.push_back(x["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Original", "Added later"}));

    // A snapshot naming another matter is refused when it is sent, and one
    // an older build kept is refused when it is restored; neither writes.
    json foreign = ok("dd_get_detail", {{"matterId", other}});
    foreign["deadlines"] = json::array({new_deadline(other, "Theirs", {{"id", "foreign-1"}})});
    json mixed = ok("dd_get_detail", {{"matterId", m}});
    mixed["deadlines"] = json::array({new_deadline(other, "Theirs", {{"id", "foreign-2"}})});
    struct Case {
        std::string snapshot, sent, restored;
    };
    const std::vector<Case> cases = {
        {foreign.dump(), "Validation error: The snapshot belongs to another matter",
         "Validation error: The version's snapshot belongs to another matter"},
        {mixed.dump(), "Validation error: The snapshot holds a deadline of another matter",
         "Validation error: The version's snapshot holds a deadline of another matter"},
        {"not a diary", "Validation error: The snapshot is not a deadline diary document: ",
         "The saved version does not read: "},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string sent = fail("dd_save_version", {{"matterId", m}, {"label", "Odd"}, {"snapshotJson", c.snapshot}});
        EXPECT_EQ(sent.rfind(c.sent, 0), 0u) << sent;
        const std::string id = "kept-by-an-older-build-" + std::to_string(i);
        exec("INSERT INTO dd_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, 'Odd', ?3, ?4)",
             id, m, c.snapshot, std::string("2025-01-01T00:00:00Z"));
        const std::string restored = fail("dd_restore_version", {{"versionId", id}});
        EXPECT_EQ(restored.rfind(c.restored, 0), 0u) << restored;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = '" + other + "'"), 0);
}

// A version no row holds, and one deleted since it was taken, is not found
// and restores nothing: a deleted version must not bring back its diary.
TEST_F(DiaryDetail, AVersionNoRowHoldsOrOneDeletedIsNotFoundAndRestoresNothing) {
    const std::string m = make_matter();
    create(m, "Original", {{"due_date", in_days(20)}});
    const std::string v = ok("dd_save_version", {{"matterId", m}, {"label", "Before"}, {"snapshotJson", nullptr}})["id"];
    create(m, "Added later");
    exec("UPDATE dd_versions SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", v);
    for (const std::string& id : {std::string("no-such-version"), v})
        EXPECT_EQ(fail("dd_restore_version", {{"versionId", id}}), "Not found: Version not found") << id;
    EXPECT_EQ(ok("dd_get_detail", {{"matterId", m}})["deadlines"].size(), 2u);
}

// A version taken without a snapshot holds the diary with its deadlines; the
// list is newest first; a restore rewrites a changed deadline as an "update"
// with its status and no actor, and a second sample load writes nothing.
TEST_F(DiaryDetail, VersionsListNewestFirstAndARestoreIsAnUpdateWithoutActor) {
    const std::string m = make_matter();
    json d = create(m, "Original", {{"due_date", in_days(20)}});
    json older = ok("dd_save_version", {{"matterId", m}, {"label", "Before"}, {"snapshotJson", nullptr}});
    EXPECT_EQ(json::parse(older["snapshot_json"].get<std::string>())["deadlines"][0]["title"], "Original");
    exec("UPDATE dd_versions SET created_at = '2025-01-01T00:00:00Z' WHERE id = ?1", older["id"].get<std::string>());
    json newer = ok("dd_save_version", {{"matterId", m}, {"label", ""}, {"snapshotJson", nullptr}});
    std::vector<std::string> ids;
    for (const auto& v : ok("dd_list_versions", {{"matterId", m}})) ids.push_back(v["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{newer["id"], older["id"]}));

    d["title"] = "Changed";
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    const std::string restore_rows = "SELECT COUNT(*) FROM dd_audit_log WHERE action = 'update' AND actor_profile_id "
                                     "IS NULL AND details_json = '{\"status\":\"pending\"}' AND deadline_id = '" +
                                     d["id"].get<std::string>() + "'";
    // A deadline added after the snapshot is no part of it: the restore leaves it be.
    const std::string later = create(m, "Added later", {{"due_date", in_days(30)}})["id"];
    EXPECT_EQ(count(restore_rows), 0);
    std::map<std::string, std::string> titles;
    const json restored = ok("dd_restore_version", {{"versionId", older["id"]}});
    for (const auto& x : restored["deadlines"]) titles[x["id"]] = x["title"];
    EXPECT_EQ(titles, (std::map<std::string, std::string>{{d["id"], "Original"}, {later, "Added later"}}));
    EXPECT_EQ(count(restore_rows), 1);

    const std::string fresh = make_matter("Sample purchase");
    const json first = ok("dd_load_sample_data", {{"matterId", fresh}});
    const auto audit = count("SELECT COUNT(*) FROM dd_audit_log");
    EXPECT_EQ(ok("dd_load_sample_data", {{"matterId", fresh}}), first);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log"), audit);
}

// A restore rewrites an automatic deadline as well: what the version holds
// comes back though staff may not edit such a deadline by hand.
TEST_F(DiaryDetail, ARestoreBringsBackAnAutomaticDeadlineToo) {
    const std::string m = make_matter();
    const std::string id = create(m, "Stamp duty return", {{"due_date", in_days(30)}})["id"];
    exec("UPDATE dd_deadlines SET source_type = 'auto', source_key = 'stamp-duty:filing' WHERE id = ?1", id);
    const json v = ok("dd_save_version", {{"matterId", m}, {"label", "Before"}, {"snapshotJson", nullptr}});
    exec("UPDATE dd_deadlines SET title = 'Moved by a sync', due_date = ?2 WHERE id = ?1", id, in_days(40));
    const json x = ok("dd_restore_version", {{"versionId", v["id"]}})["deadlines"][0];
    EXPECT_EQ(x["title"], "Stamp duty return");
    EXPECT_EQ(x["due_date"], in_days(30));
    EXPECT_EQ(x["source_type"], "auto");
}

// A restore puts the saved meta and property back as a save of the diary
// (its row and the matter each a version on), and answers the deadlines as
// they now are; the list holds only the matter's own versions.
TEST_F(DiaryDetail, ARestorePutsBackTheMetaAndPropertyAndRaisesTheVersions) {
    const std::string m = make_matter();
    const std::string other = make_matter("Other");
    json d = ok("dd_get_detail", {{"matterId", m}});
    d["meta"]["notes"] = "Before the move";
    d["property"]["county"] = "Dublin";
    ok("dd_save_detail", {{"detail", d}});
    const json v = ok("dd_save_version", {{"matterId", m}, {"label", "Before"}, {"snapshotJson", nullptr}});
    ok("dd_save_version", {{"matterId", other}, {"label", "Theirs"}, {"snapshotJson", nullptr}});
    d["meta"]["notes"] = "After the move";
    d["property"]["county"] = "Cork";
    ok("dd_save_detail", {{"detail", d}});
    const std::string later = create(m, "Added later", {{"due_date", in_days(30)}})["id"];
    const std::string versions = "SELECT (SELECT sync_version FROM dd_matter_meta WHERE matter_id = '" + m +
                                 "') * 1000 + (SELECT sync_version FROM matters WHERE id = '" + m + "')";
    const auto before = count(versions);

    const json restored = ok("dd_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["meta"]["notes"], "Before the move");
    EXPECT_EQ(restored["property"]["county"], "Dublin");
    ASSERT_EQ(restored["deadlines"].size(), 1u);
    EXPECT_EQ(restored["deadlines"][0]["id"], later);
    EXPECT_EQ(count(versions), before + 1001);

    const json listed = ok("dd_list_versions", {{"matterId", m}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], v["id"]);
}

TEST_F(DiaryDetail, ARestoreThatFailsPartWayRestoresNothing) {
    const std::string m = make_matter();
    json first = create(m, "First", {{"sort_order", 0}});
    json second = create(m, "Second", {{"sort_order", 1}});
    json v = ok("dd_save_version", {{"matterId", m}, {"label", "Both"}, {"snapshotJson", nullptr}});
    first["title"] = "First, renamed";
    ok("dd_update_deadline", {{"deadline", first}, {"actorProfileId", nullptr}});
    // The second's id now belongs to a deleted row: re-adding it is refused.
    ok("dd_delete_deadline", {{"deadlineId", second["id"]}, {"actorProfileId", nullptr}});
    const auto audit = count("SELECT COUNT(*) FROM dd_audit_log");
    EXPECT_EQ(fail("dd_restore_version", {{"versionId", v["id"]}}),
              "Validation error: A deadline with this id already exists");
    EXPECT_EQ(ok("dd_get_deadline", {{"deadlineId", first["id"]}})["title"], "First, renamed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log"), audit);
}

TEST_F(DiaryDetail, OnlyTheMasterLiftsTheRestrictionByProfile) {
    json s = ok("dd_get_settings");
    EXPECT_EQ(s["default_reminder_offsets"], json({7, 3, 1}));
    sign_in_solicitor();
    s["default_reminder_offsets"] = json({5});
    EXPECT_EQ(ok("dd_save_settings", {{"settings", s}})["default_reminder_offsets"], json({5}));
    s["restrict_diary_by_profile"] = false;
    EXPECT_EQ(fail("dd_save_settings", {{"settings", s}}),
              "Validation error: Master access is required to change \"restrict diary by profile\". Sign in as Master.");
    sign_in_master();
    EXPECT_EQ(ok("dd_save_settings", {{"settings", s}})["restrict_diary_by_profile"], false);
}

// The stored settings row as it reads: a list that does not read falls back,
// a switch is true when not 0, and one beyond 32 bits is a damaged row.
TEST_F(DiaryDetail, StoredSettingsColumnsAsTheyRead) {
    struct Case {
        std::string set;  // the SET clause for the row 'default'
        std::string key;
        json want;        // null: the read fails with `error`
        std::string error = {};
    };
    for (const auto& c : std::vector<Case>{
             {"default_reminder_offsets_json = '[]'", "default_reminder_offsets", json::array()},
             {"default_reminder_offsets_json = '[7,\"x\"]'", "default_reminder_offsets", json({7, 3, 1})},
             {"default_reminder_offsets_json = 'null'", "default_reminder_offsets", json({7, 3, 1})},
             {"court_vacation_days_json = 'not json'", "court_vacation_days", json::array()},
             {"restrict_diary_by_profile = 2", "restrict_diary_by_profile", true},
             {"google_sync_enabled = -1", "google_sync_enabled", true},
             {"restrict_diary_by_profile = 4294967296", "", nullptr,
              "Database error: Integer 4294967296 out of range at index 0"},
             {"outlook_sync_enabled = 4294967297", "", nullptr,
              "Database error: Integer 4294967297 out of range at index 5"},
             {"court_vacation_days_json = '[{\"date\":\"2026-12-24\",\"label\":\"Own day\"}]'",
              "court_vacation_days", json::array({{{"date", "2026-12-24"}, {"label", "Own day"}, {"preset_key", nullptr}}})},
             {"restrict_diary_by_profile = 'yes'", "", nullptr,
              "Database error: Invalid column type Text at index: 0, name: restrict_diary_by_profile"},
             {"restrict_diary_by_profile = 1.5", "", nullptr,
              "Database error: Invalid column type Real at index: 0, name: restrict_diary_by_profile"},
             {"permissions_json = X'7B7D'", "", nullptr,
              "Database error: Invalid column type Blob at index: 7, name: permissions_json"},
             {"default_reminder_offsets_json = '7,3,1'", "default_reminder_offsets", json({7, 3, 1})},
             {"default_reminder_offsets_json = '[7.5]'", "default_reminder_offsets", json({7, 3, 1})},
             {"default_reminder_offsets_json = '[7.0]'", "default_reminder_offsets", json({7, 3, 1})},
             {"default_reminder_offsets_json = '[1e2]'", "default_reminder_offsets", json({7, 3, 1})},
             {"default_reminder_offsets_json = '[2147483648]'", "default_reminder_offsets", json({7, 3, 1})},
             {"default_reminder_offsets_json = '[-2147483648]'", "default_reminder_offsets", json({-2147483648LL})},
             {"default_reminder_offsets_json = '[5] x'", "default_reminder_offsets", json({7, 3, 1})},
             {"default_reminder_offsets_json = ' [5]\n'", "default_reminder_offsets", json({5})},
             {"court_vacation_days_json = 'null'", "court_vacation_days", json::array()},
             {"court_vacation_days_json = '[{\"date\":\"2026-12-24\"}]'", "court_vacation_days", json::array()},
         }) {
        exec("UPDATE dd_settings SET restrict_diary_by_profile = 1, outlook_sync_enabled = 0, google_sync_enabled = 0, "
             "default_reminder_offsets_json = '[7,3,1]', court_vacation_days_json = '[]', permissions_json = '{}' "
             "WHERE id = 'default'");
        exec("UPDATE dd_settings SET " + c.set + " WHERE id = 'default'");
        if (c.want.is_null()) EXPECT_EQ(fail("dd_get_settings"), c.error) << c.set;
        else EXPECT_EQ(ok("dd_get_settings")[c.key], c.want) << c.set;
    }

    // A stored time that does not read is the time of the reading.
    exec("UPDATE dd_settings SET updated_at = 'yesterday', permissions_json = '{}' WHERE id = 'default'");
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const auto read = tb::db::parse_rfc3339(ok("dd_get_settings")["updated_at"].get<std::string>());
    ASSERT_TRUE(read.has_value());
    EXPECT_GE(*read, before);
}

// Until the first save every reading is a fresh default and writes nothing;
// the first save makes the row, each later one raises its version, and every
// save is stamped with its own time whatever the record carried.
TEST_F(DiaryDetail, TheSettingsRowIsMadeByTheFirstSaveAndStampedByEach) {
    exec("DELETE FROM dd_settings");
    json read = ok("dd_get_settings");
    EXPECT_EQ(read["default_reminder_offsets"], json({7, 3, 1}));
    EXPECT_NULL_MEMBER(read, "default_exports_path");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_settings"), 0);
    // A second reading is a default of its own, stamped when it was read.
    json again = ok("dd_get_settings");
    EXPECT_NE(again["updated_at"], read["updated_at"]);
    again["updated_at"] = read["updated_at"];
    EXPECT_EQ(again, read);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_settings"), 0);

    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    read["updated_at"] = "2019-05-01T08:00:00Z";
    struct Case {
        json path;
        std::string stored;  // the column as SQL reads it back
        std::int64_t version;
    };
    for (const auto& c : std::vector<Case>{{nullptr, "NULL", 1}, {"", "''", 2}}) {
        read["default_exports_path"] = c.path;
        json saved = ok("dd_save_settings", {{"settings", read}});
        EXPECT_EQ(saved["default_exports_path"], c.path);
        EXPECT_EQ(ok("dd_get_settings")["default_exports_path"], c.path);
        EXPECT_EQ(text("SELECT quote(default_exports_path) FROM dd_settings WHERE id = 'default'"), c.stored);
        EXPECT_EQ(count("SELECT sync_version FROM dd_settings WHERE id = 'default'"), c.version);
        const auto stamped = tb::db::parse_rfc3339(saved["updated_at"].get<std::string>());
        ASSERT_TRUE(stamped.has_value());
        EXPECT_GE(*stamped, before);
        EXPECT_EQ(text("SELECT updated_at FROM dd_settings WHERE id = 'default'").substr(0, 19),
                  saved["updated_at"].get<std::string>().substr(0, 19));
    }
}

// A new matter gets the diary by the settings as they read: no row is the
// default (yes), and a row that does not read, in any column, attaches nothing.
TEST_F(DiaryDetail, ANewMatterTakesTheDiaryByTheSettingsAsTheyRead) {
    struct Case {
        std::string sql;  // run on the settings before the matter is made
        bool attached;
    };
    for (const auto& c : std::vector<Case>{
             {"DELETE FROM dd_settings", true},
             {"UPDATE dd_settings SET auto_attach_to_new_matters = 2", true},
             {"UPDATE dd_settings SET auto_attach_to_new_matters = 0", false},
             {"UPDATE dd_settings SET restrict_diary_by_profile = 'yes'", false},
         }) {
        exec("DELETE FROM dd_settings");
        ok("dd_save_settings", {{"settings", ok("dd_get_settings")}});
        exec(c.sql);
        json m = ok("create_matter", {{"input", {{"title", "Attach " + c.sql},
                                                 {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"},
                                                 {"tool_ids", {"stamp-duty"}}}}});
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'deadline-diary' AND matter_id = '" +
                        m["id"].get<std::string>() + "'"),
                  c.attached ? 1 : 0)
            << c.sql;
    }
}

TEST_F(DiaryDetail, PresetsAppliedAndRemoved) {
    ok("dd_apply_vacation_preset", {{"presetKey", "christmas"}, {"year", 2025}});
    json s = ok("dd_apply_vacation_preset", {{"presetKey", "christmas"}, {"year", 2026}});
    ASSERT_EQ(s["court_vacation_days"].size(), 10u);
    EXPECT_EQ(s["court_vacation_days"][0]["date"], "2026-12-24");
    EXPECT_EQ(ok("dd_preview_vacation_preset", {{"presetKey", "unknown"}, {"year", 2025}}), json::array());
    EXPECT_EQ(ok("dd_list_vacation_presets")[2]["description"],
              "High Court long vacation \u2014 1 August through 30 September (inclusive).");
    EXPECT_TRUE(ok("dd_remove_vacation_preset", {{"presetKey", "christmas"}})["court_vacation_days"].empty());
}

// A preset takes its place among the days there: a day already on a date
// keeps its label, removing one preset leaves the others and the hand-made
// days, and a key that names no preset changes no day but is still saved.
TEST_F(DiaryDetail, APresetMergesWithTheDaysAlreadyThere) {
    json s = ok("dd_get_settings");
    s["court_vacation_days"] = json::array({{{"date", "2026-08-03"}, {"label", "Firm closed"}}});
    ok("dd_save_settings", {{"settings", s}});
    ok("dd_apply_vacation_preset", {{"presetKey", "christmas"}, {"year", 2026}});
    ok("dd_apply_vacation_preset", {{"presetKey", "easter"}, {"year", 2026}});
    json summer = ok("dd_apply_vacation_preset", {{"presetKey", "summer"}, {"year", 2026}})["court_vacation_days"];
    ASSERT_EQ(summer.size(), 1u + 10 + 5 + 60);
    std::size_t hand_made = 0;
    for (std::size_t i = 0; i < summer.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(summer[i - 1]["date"].get<std::string>(), summer[i]["date"].get<std::string>());
        }
        if (summer[i]["date"] == "2026-08-03") {
            EXPECT_EQ(summer[i]["label"], "Firm closed");
            EXPECT_NULL_MEMBER(summer[i], "preset_key");
            ++hand_made;
        }
    }
    EXPECT_EQ(hand_made, 1u);

    json left = ok("dd_remove_vacation_preset", {{"presetKey", "easter"}})["court_vacation_days"];
    EXPECT_EQ(left.size(), 1u + 10 + 60);
    for (const json& d : left) EXPECT_NE(d["preset_key"], "easter");

    const auto version = count("SELECT sync_version FROM dd_settings WHERE id = 'default'");
    EXPECT_EQ(ok("dd_apply_vacation_preset", {{"presetKey", "Easter"}, {"year", 2026}})["court_vacation_days"], left);
    EXPECT_EQ(count("SELECT sync_version FROM dd_settings WHERE id = 'default'"), version + 1);
}

// A remove takes only the days carrying its exact key: one differing in
// letter case, or naming no preset, takes none of the listed days, yet the
// settings are saved all the same.
TEST_F(DiaryDetail, ARemoveTakesOnlyTheDaysOfItsExactKey) {
    ok("dd_apply_vacation_preset", {{"presetKey", "easter"}, {"year", 2026}});
    const json listed = ok("dd_apply_vacation_preset", {{"presetKey", "christmas"}, {"year", 2026}})["court_vacation_days"];
    ASSERT_EQ(listed.size(), 15u);
    for (const char* key : {"Easter", "CHRISTMAS", "whitsun", ""}) {
        const auto version = count("SELECT sync_version FROM dd_settings WHERE id = 'default'");
        EXPECT_EQ(ok("dd_remove_vacation_preset", {{"presetKey", key}})["court_vacation_days"], listed) << key;
        EXPECT_EQ(count("SELECT sync_version FROM dd_settings WHERE id = 'default'"), version + 1) << key;
    }
}

// Days entered by hand keep the order they were entered in through a remove,
// which only takes days away; an apply puts the whole list in date order.
TEST_F(DiaryDetail, ARemoveKeepsTheListsOrderAndAnApplySortsIt) {
    json s = ok("dd_get_settings");
    s["court_vacation_days"] = json::array({{{"date", "2025-12-31"}, {"label", "Office party"}},
                                            {{"date", "2025-01-05"}, {"label", "Stocktake"}}});
    ok("dd_save_settings", {{"settings", s}});
    auto dates = [](const json& settings) {
        std::vector<std::string> out;
        for (const json& d : settings["court_vacation_days"]) out.push_back(d["date"]);
        return out;
    };
    EXPECT_EQ(dates(ok("dd_remove_vacation_preset", {{"presetKey", "easter"}})),
              (std::vector<std::string>{"2025-12-31", "2025-01-05"}));
    EXPECT_EQ(dates(ok("dd_apply_vacation_preset", {{"presetKey", "easter"}, {"year", 2025}})),
              (std::vector<std::string>{"2025-01-05", "2025-04-18", "2025-04-19", "2025-04-20", "2025-04-21",
                                        "2025-04-22", "2025-12-31"}));
}

// A preview stores nothing and answers every year: a year whose days cannot
// all be written as dates lists those that can, and none lies outside them.
TEST_F(DiaryDetail, APreviewLaysOutAnyYearAndStoresNothing) {
    struct Case {
        const char* key;
        std::int64_t year;
        std::size_t days;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"christmas", 2025, 10, "2025-12-24", "2026-01-02"},
        {"easter", 2025, 5, "2025-04-18", "2025-04-22"},
        {"easter", 2024, 5, "2024-03-29", "2024-04-02"},
        {"christmas", 1899, 10, "1899-12-24", "1900-01-02"},
        {"easter", 2300, 5, "2300-04-06", "2300-04-10"},
        {"christmas", 9999, 8, "9999-12-24", "9999-12-31"},
        {"christmas", 2147483647, 0, "", ""},
        {"summer", -2147483648LL, 0, "", ""},
        {"easter", 0, 0, "", ""},
        {"Easter", 2025, 0, "", ""},
    };
    const json before = ok("dd_get_settings");
    for (const auto& c : cases) {
        const json days = ok("dd_preview_vacation_preset", {{"presetKey", c.key}, {"year", c.year}});
        ASSERT_EQ(days.size(), c.days) << c.key << " " << c.year;
        if (!c.days) continue;
        EXPECT_EQ(days.front()["date"], c.first) << c.key << " " << c.year;
        EXPECT_EQ(days.back()["date"], c.last) << c.key << " " << c.year;
    }
    EXPECT_EQ(ok("dd_get_settings"), before);
}

// A preset asked for without a year, or with a null one, is laid out for
// this year, whether previewed or applied.
TEST_F(DiaryDetail, APresetWithoutAYearIsThisYears) {
    tb::diary::fix_diary_today(tb::diary::Day{std::chrono::year{2031} / 12 / 31});
    struct Case {
        const char* command;
        json args;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"dd_preview_vacation_preset", {{"presetKey", "christmas"}}, "2031-12-24", "2032-01-02"},
        {"dd_preview_vacation_preset", {{"presetKey", "easter"}, {"year", nullptr}}, "2031-04-11", "2031-04-15"},
        {"dd_apply_vacation_preset", {{"presetKey", "summer"}}, "2031-08-01", "2031-09-30"},
        {"dd_apply_vacation_preset", {{"presetKey", "easter"}, {"year", nullptr}}, "2031-04-11", "2031-04-15"},
    };
    for (const auto& c : cases) {
        json days = ok(c.command, c.args);
        if (days.is_object()) days = days["court_vacation_days"];
        std::vector<std::string> dates;
        for (const json& d : days)
            if (d["preset_key"] == c.args["presetKey"]) dates.push_back(d["date"]);
        ASSERT_FALSE(dates.empty()) << c.command << " " << c.args.dump();
        EXPECT_EQ(dates.front(), c.first) << c.command << " " << c.args.dump();
        EXPECT_EQ(dates.back(), c.last) << c.command << " " << c.args.dump();
    }
}

// The first start writes the settings row and both libraries under the one
// time its step took; a restart adds nothing.
TEST_F(DiaryDetail, TheFirstRunSeedAndARestart) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_issue_library WHERE is_system = 1 AND deleted_at IS NULL"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT created_at, updated_at FROM dd_issue_library UNION ALL "
                    "SELECT created_at, updated_at FROM dd_suggestion_templates) r, dd_settings s "
                    "WHERE s.id = 'default' AND r.created_at = s.updated_at AND r.updated_at = s.updated_at"),
              11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_suggestion_templates WHERE is_system = 1"), 5);
    EXPECT_EQ(text("SELECT default_reminder_offsets_json FROM dd_settings WHERE id = 'default'"), "[7,3,1]");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_suggestion_templates WHERE description LIKE '%LTT%'") +
                  count("SELECT COUNT(*) FROM dd_issue_library WHERE suggested_action LIKE '%LTT%'"),
              0);
    EXPECT_EQ(text("SELECT description FROM dd_suggestion_templates WHERE template_key = 'stamp_duty_filing'"),
              "File stamp duty return within 44 days of execution.");
    EXPECT_EQ(count("SELECT default_offset_days FROM dd_suggestion_templates WHERE template_key = "
                    "'court_bundle_review'"),
              -7);
    state_.reset();
    open_installation(dir_.path());
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_issue_library"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_suggestion_templates"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_settings"), 1);
}

// The first run writes each catalogue entry as worded, at its place from 0,
// as a system row under a version-4 id of its own; the templates' offsets
// are whole numbers and the sync columns keep their defaults.
TEST_F(DiaryDetail, TheFirstRunSeedsEachCatalogueEntryAsWorded) {
    const std::vector<std::string> issues = {
        "missing_completion|conveyancing|Completion date not set|No completion date recorded in the diary or matter "
        "key dates.|Confirm completion date with client and counterparty; sync from Case Hub.|high",
        "stamp_duty_overdue|stamp_duty|Stamp duty deadline approaching|Filing or payment deadline is within 7 days or "
        "overdue.|Prepare stamp duty return and arrange payment before Revenue deadline.|critical",
        "court_filing_missing|litigation|Court filing deadline not recorded|Court bundle has no filing deadline synced "
        "to diary.|Enter court order filing date in Court Bundle and re-sync.|high",
        "search_outstanding|searches|Outstanding pre-completion searches|One or more required searches remain "
        "unordered or unreceived.|Order outstanding searches and set target completion date.|medium",
        "undertaking_due|undertakings|Undertaking due date approaching|An undertaking from the register has a due date "
        "within 7 days.|Chase counterparty or confirm fulfilment in Undertakings Register.|high",
        "probate_checklist_overdue|probate|Probate checklist item overdue|An inheritance tax checklist item has passed "
        "its due date.|Review checklist in Inheritance Tax tool and update status.|medium",
    };
    const std::vector<std::string> templates = {
        "requisitions_due|conveyancing|Requisitions due|Standard requisitions on title due date (typically 21 days "
        "after contract).|high|21|case-hub|contract_signed",
        "stamp_duty_filing|stamp_duty|Stamp duty filing deadline|File stamp duty return within 44 days of "
        "execution.|critical|44|stamp-duty|execution_date",
        "search_target|searches|Target search completion|Complete all pre-completion searches before "
        "exchange/completion.|high|14|searches-due-diligence|instruction_date",
        "registration_lodged|registration|Registration lodged|Lodge registration application following "
        "completion.|normal|7|case-hub|completion",
        "court_bundle_review|litigation|Bundle compliance review|Review court bundle compliance before filing "
        "deadline.|high|-7|court-bundle|filing_deadline",
    };
    const std::string live_system_v4 =
        " WHERE deleted_at IS NULL AND is_system = 1 AND length(id) = 36 AND lower(id) = id AND substr(id, 15, 1) = '4'"
        " AND sort_order = ";
    for (std::size_t i = 0; i < issues.size(); ++i)
        EXPECT_EQ(text("SELECT issue_key || '|' || category || '|' || title || '|' || description || '|' || "
                       "suggested_action || '|' || risk_level FROM dd_issue_library" +
                       live_system_v4 + std::to_string(i)),
                  issues[i]);
    for (std::size_t i = 0; i < templates.size(); ++i)
        EXPECT_EQ(text("SELECT template_key || '|' || category || '|' || title || '|' || description || '|' || "
                       "priority || '|' || default_offset_days || '|' || source_tool || '|' || trigger_condition "
                       "FROM dd_suggestion_templates" +
                       live_system_v4 + std::to_string(i) + " AND typeof(default_offset_days) = 'integer'"),
                  templates[i]);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT id) FROM dd_issue_library"), static_cast<std::int64_t>(issues.size()));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT id) FROM dd_suggestion_templates WHERE sync_version = 1 AND "
                    "sync_status = 'local' AND remote_id IS NULL"),
              static_cast<std::int64_t>(templates.size()));
}

TEST_F(DiaryDetail, IssueLibraryKeepsItsSystemEntries) {
    json issues = ok("dd_list_issues");
    ASSERT_EQ(issues.size(), 6u);
    EXPECT_TRUE(ok("dd_delete_issue", {{"issueId", issues[0]["id"]}}).is_null());
    EXPECT_EQ(ok("dd_list_issues").size(), 6u);
    json mine = issues[0];
    mine["id"] = "";
    mine["issue_key"] = "own_issue";
    mine["is_system"] = false;
    json stored = ok("dd_upsert_issue", {{"issue", mine}});
    EXPECT_EQ(stored["id"].get<std::string>().size(), 36u);
    mine["id"] = stored["id"];
    mine["issue_key"] = "missing_completion";
    EXPECT_EQ(fail("dd_upsert_issue", {{"issue", mine}}),
              "Validation error: Issue key \"missing_completion\" is already used by another issue");
    ok("dd_delete_issue", {{"issueId", stored["id"]}});
    EXPECT_EQ(ok("dd_list_issues").size(), 6u);
}

// An entry sent with an id of its own is stored under it; a later upsert of
// it keeps when it was made (whatever times the record carries), raises its
// version and its stamp, and may move it: the list is by sort order, then by
// title as the database orders text, byte by byte, so a capital comes before
// every small letter. A deleted entry stays hidden: an upsert of its id is
// refused and the row is left as it was.
TEST_F(DiaryDetail, AnUpsertKeepsTheEntrysBirthRaisesItsVersionAndTheListIsBySortOrderThenTitle) {
    auto entry = [](const std::string& id, const std::string& key, const std::string& title, int sort_order) {
        return json{{"id", id},          {"issue_key", key},       {"category", "general"},
                    {"title", title},    {"description", ""},      {"suggested_action", ""},
                    {"risk_level", "high"}, {"is_system", false},  {"sort_order", sort_order},
                    {"created_at", "2020-01-01T00:00:00Z"},        {"updated_at", "2020-01-01T00:00:00Z"}};
    };
    exec("DELETE FROM dd_issue_library");
    EXPECT_EQ(ok("dd_list_issues"), json::array());
    const json first = ok("dd_upsert_issue", {{"issue", entry("own-b", "own_b", "Bravo", 5)}});
    EXPECT_EQ(first["id"], "own-b");
    EXPECT_EQ(first["created_at"], first["updated_at"]);
    EXPECT_NE(first["created_at"], "2020-01-01T00:00:00Z");
    ok("dd_upsert_issue", {{"issue", entry("own-a", "own_a", "Alpha", 5)}});
    ok("dd_upsert_issue", {{"issue", entry("own-c", "own_c", "Charlie", 1)}});
    ok("dd_upsert_issue", {{"issue", entry("own-d", "own_d", "alpha", 5)}});
    const std::string version = "SELECT sync_version FROM dd_issue_library WHERE id = 'own-b'";
    EXPECT_EQ(count(version), 1);
    auto ids = [&] {
        std::vector<std::string> out;
        for (const json& i : ok("dd_list_issues")) out.push_back(i["id"]);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"own-c", "own-a", "own-b", "own-d"}));

    const json moved = ok("dd_upsert_issue", {{"issue", entry("own-b", "own_b", "Bravo", 0)}});
    EXPECT_EQ(moved["created_at"], first["created_at"]);
    EXPECT_NE(moved["updated_at"], first["updated_at"]);
    EXPECT_GE(tb::db::parse_rfc3339(moved["updated_at"].get<std::string>()).value(),
              tb::db::parse_rfc3339(first["updated_at"].get<std::string>()).value());
    EXPECT_EQ(count(version), 2);
    EXPECT_EQ(ids(), (std::vector<std::string>{"own-b", "own-c", "own-a", "own-d"}));

    ok("dd_delete_issue", {{"issueId", "own-a"}});
    EXPECT_EQ(fail("dd_upsert_issue", {{"issue", entry("own-a", "own_a", "Alpha again", 5)}}),
              "Not found: Issue not found after save");
    EXPECT_EQ(text("SELECT title FROM dd_issue_library WHERE id = 'own-a'"), "Alpha");
    EXPECT_EQ(ids(), (std::vector<std::string>{"own-b", "own-c", "own-d"}));
}

// A key belongs to one live entry: a deletion frees it, and the empty key is
// a key like any other (stored as sent, refused only a second time).
TEST_F(DiaryDetail, AnIssueKeyIsFreedByADeletionAndTheEmptyKeyIsTakenOnce) {
    auto entry = [](const std::string& key, const std::string& title) {
        return json{{"id", ""},           {"issue_key", key},          {"category", "general"},
                    {"title", title},     {"description", ""},         {"suggested_action", ""},
                    {"risk_level", "low"}, {"is_system", false},       {"sort_order", 9},
                    {"created_at", "2020-01-01T00:00:00Z"},            {"updated_at", "2020-01-01T00:00:00Z"}};
    };
    for (const std::string key : {"own_key", ""}) {
        const json first = ok("dd_upsert_issue", {{"issue", entry(key, "First")}});
        EXPECT_EQ(first["issue_key"], key);
        EXPECT_EQ(fail("dd_upsert_issue", {{"issue", entry(key, "Second")}}),
                  "Validation error: Issue key \"" + key + "\" is already used by another issue");
        ok("dd_delete_issue", {{"issueId", first["id"]}});
        const json second = ok("dd_upsert_issue", {{"issue", entry(key, "Second")}});
        EXPECT_NE(second["id"], first["id"]) << key;
        EXPECT_EQ(second["title"], "Second") << key;
    }
}

// A deletion answers null whatever it finds: a system entry and an id no row
// has are left alone, a user entry is hidden, and one already hidden is
// stamped again and counts one more change.
TEST_F(DiaryDetail, AnIssueDeletionAnswersNullAndTouchesOnlyUserEntries) {
    json mine = ok("dd_list_issues").at(0);
    const std::string system = mine["id"];
    mine["id"] = "own-issue";
    mine["issue_key"] = "own_issue";
    mine["is_system"] = false;
    ok("dd_upsert_issue", {{"issue", mine}});
    const std::string row =
        "SELECT sync_version || '/' || COALESCE(deleted_at, 'live') FROM dd_issue_library WHERE id = ?1";
    const std::string seeded = *text(row, system);
    EXPECT_TRUE(ok("dd_delete_issue", {{"issueId", "no-such-issue"}}).is_null());
    EXPECT_TRUE(ok("dd_delete_issue", {{"issueId", system}}).is_null());
    EXPECT_EQ(*text(row, system), seeded);
    EXPECT_TRUE(ok("dd_delete_issue", {{"issueId", "own-issue"}}).is_null());
    const std::string hidden = *text(row, "own-issue");
    EXPECT_EQ(hidden.substr(0, 2), "2/");
    EXPECT_NE(hidden, "2/live");
    exec("UPDATE dd_issue_library SET deleted_at = '2020-01-01T00:00:00Z' WHERE id = 'own-issue'");
    EXPECT_TRUE(ok("dd_delete_issue", {{"issueId", "own-issue"}}).is_null());
    const std::string again = *text(row, "own-issue");
    EXPECT_EQ(again.substr(0, 2), "3/");
    EXPECT_NE(again, "3/2020-01-01T00:00:00Z");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_issue_library WHERE id = 'own-issue'"), 1);
    EXPECT_EQ(ok("dd_list_issues").size(), 6u);
}

// A seeded entry is protected from deletion only while it is marked as the
// system's: an upsert of its own id may rewrite every field, the mark
// included, and from then on it deletes like the firm's own entries.
TEST_F(DiaryDetail, ASeededEntryRewrittenAsTheFirmsOwnCanThenBeDeleted) {
    json seeded = ok("dd_list_issues").at(0);
    const std::string id = seeded["id"];
    const std::string created = seeded["created_at"];
    seeded["issue_key"] = "firm_completion";
    seeded["category"] = "general";
    seeded["title"] = "Completion date still open";
    seeded["description"] = "Ours now";
    seeded["suggested_action"] = "Ring the other side";
    seeded["risk_level"] = "low";
    seeded["is_system"] = false;
    seeded["sort_order"] = 40;
    const json stored = ok("dd_upsert_issue", {{"issue", seeded}});
    for (const char* key : {"id", "issue_key", "category", "title", "description", "suggested_action", "risk_level",
                            "is_system", "sort_order"})
        EXPECT_EQ(stored[key], seeded[key]) << key;
    EXPECT_EQ(stored["created_at"], created);
    EXPECT_EQ(*text("SELECT sync_version || '/' || is_system FROM dd_issue_library WHERE id = ?1", id), "2/0");

    EXPECT_TRUE(ok("dd_delete_issue", {{"issueId", id}}).is_null());
    EXPECT_EQ(ok("dd_list_issues").size(), 5u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_issue_library WHERE deleted_at IS NOT NULL"), 1);
}

// A stored issue row reads by its columns' own rules: a level the diary
// does not name exactly is medium, any non-zero flag is a system entry, and
// a stamp that does not read is the time of the reading.
TEST_F(DiaryDetail, AStoredIssueRowReadsByItsColumnsRules) {
    const std::string id = ok("dd_list_issues")[0]["id"];
    struct Case {
        const char* set;
        const char* key;
        json want;
    };
    for (const auto& c : std::vector<Case>{
             {"risk_level = 'HIGH'", "risk_level", "medium"},
             {"risk_level = 'severe'", "risk_level", "medium"},
             {"risk_level = 'critical'", "risk_level", "critical"},
             {"is_system = 5", "is_system", true},
             {"is_system = 0", "is_system", false},
             {"sort_order = -2147483648", "sort_order", -2147483648LL},
         }) {
        exec(std::string("UPDATE dd_issue_library SET ") + c.set + " WHERE id = ?1", id);
        const json listed = ok("dd_list_issues");
        auto it = std::find_if(listed.begin(), listed.end(), [&](const json& i) { return i["id"] == id; });
        ASSERT_NE(it, listed.end()) << c.set;
        EXPECT_EQ((*it)[c.key], c.want) << c.set;
    }
    // A sort order that is no whole number is a row that does not read: the
    // library is not listed without it.
    exec("UPDATE dd_issue_library SET sort_order = 'first' WHERE id = ?1", id);
    EXPECT_EQ(fail("dd_list_issues").rfind("Database error: ", 0), 0u);
    exec("UPDATE dd_issue_library SET sort_order = 0 WHERE id = ?1", id);
    exec("UPDATE dd_issue_library SET created_at = 'garbage' WHERE id = ?1", id);
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const auto read = tb::db::parse_rfc3339(ok("dd_list_issues")[0]["created_at"].get<std::string>());
    ASSERT_TRUE(read.has_value());
    EXPECT_GE(*read, before);
}

TEST_F(DiaryDetail, SuggestionsAreAcceptedTogetherOrNotAtAll) {
    const std::string m = make_matter("Sale", {{"contract_signed", "2024-03-01"}, {"completion", "2024-06-28"}});
    json s = ok("dd_suggest_for_matter", {{"matterId", m}});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["template_key"], "requisitions_due");
    EXPECT_EQ(s[0]["suggested_due_date"], "2024-03-22");
    EXPECT_EQ(s[0]["reason"], "Triggered by contract_signed");
    json created = ok("dd_accept_suggestions", {{"matterId", m}, {"suggestions", json::array({s[0]})},
                                                {"actorProfileId", nullptr}});
    EXPECT_EQ(created[0]["source_key"], "suggest:requisitions_due");
    EXPECT_EQ(created[0]["source_type"], "suggested");
    EXPECT_EQ(ok("dd_suggest_for_matter", {{"matterId", m}}).size(), 2u);
    // The second repeats an accepted one: nothing of the call stays, and the
    // refusal names it in words.
    EXPECT_EQ(fail("dd_accept_suggestions", {{"matterId", m}, {"suggestions", json::array({s[1], s[0]})},
                                             {"actorProfileId", nullptr}}),
              "Validation error: \u201c" + s[0]["title"].get<std::string>() + "\u201d is already in this matter's diary");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE deleted_at IS NULL"), 1);
}

// A key date that holds a text still fires its suggestion, even one that is
// empty or no date: the suggestion then proposes no due date.
TEST_F(DiaryDetail, AKeyDateThatIsNoDateStillSuggestsWithoutADueDate) {
    const std::string m = make_matter();
    exec("UPDATE matters SET key_dates_json = ?1 WHERE id = ?2",
         std::string(R"({"contract_signed":"soon","instruction_date":""})"), m);
    std::map<std::string, json> due;
    for (const auto& s : ok("dd_suggest_for_matter", {{"matterId", m}})) due[s["template_key"]] = s["suggested_due_date"];
    EXPECT_EQ(due, (std::map<std::string, json>{{"requisitions_due", nullptr}, {"search_target", nullptr}}));
}

// An accepted suggestion's risk comes from its priority and date like any
// deadline's; an empty list creates nothing.
TEST_F(DiaryDetail, AnAcceptedSuggestionsRiskFollowsItsPriorityAndDate) {
    const std::string m = make_matter();
    struct Case {
        const char* key;
        const char* priority;
        json due;
        const char* risk;
    };
    const Case cases[] = {
        {"closing_pack", "critical", "2099-01-10", "critical"},
        {"file_review", "normal", nullptr, "medium"},
    };
    for (const auto& c : cases) {
        const json suggestion = {{"template_key", c.key},     {"title", c.key},
                                 {"description", ""},         {"category", "conveyancing"},
                                 {"priority", c.priority},    {"source_tool", "case-hub"},
                                 {"reason", "Triggered by completion"}, {"suggested_due_date", c.due},
                                 {"default_offset_days", 7}};
        json created = ok("dd_accept_suggestions", {{"matterId", m}, {"suggestions", json::array({suggestion})},
                                                    {"actorProfileId", nullptr}});
        ASSERT_EQ(created.size(), 1u) << c.key;
        EXPECT_EQ(created[0]["risk_level"], c.risk) << c.key;
        EXPECT_EQ(created[0]["due_date"], c.due) << c.key;
        EXPECT_EQ(created[0]["source_ref"], c.key) << c.key;
    }
    EXPECT_TRUE(ok("dd_accept_suggestions", {{"matterId", m}, {"suggestions", json::array()}, {"actorProfileId", nullptr}})
                    .empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE deleted_at IS NULL"), 2);
}

// An accepted suggestion is not proposed while its deadline lives, done or
// not, and is again once that deadline is deleted; with every stored template deleted the
// built-in list proposes the same, and the court bundle review never fires.
TEST_F(DiaryDetail, ADeletedSuggestionIsProposedAgainAndTheBuiltInListStandsInForDeletedTemplates) {
    const std::string m = make_matter("Sale", {{"contract_signed", "2024-03-01"}, {"completion", "2024-06-28"},
                                               {"instruction_date", "2024-02-10"}});
    auto keys = [&] {
        std::vector<std::string> out;
        for (const auto& s : ok("dd_suggest_for_matter", {{"matterId", m}})) out.push_back(s["template_key"]);
        return out;
    };
    const std::vector<std::string> all{"requisitions_due", "stamp_duty_filing", "search_target", "registration_lodged"};
    EXPECT_EQ(keys(), all);
    json s = ok("dd_suggest_for_matter", {{"matterId", m}});
    json created = ok("dd_accept_suggestions", {{"matterId", m}, {"suggestions", json::array({s[0]})},
                                                {"actorProfileId", nullptr}});
    EXPECT_EQ(keys(), std::vector<std::string>(all.begin() + 1, all.end()));
    json done = created[0];
    done["status"] = "completed";
    EXPECT_EQ(ok("dd_update_deadline", {{"deadline", done}, {"actorProfileId", nullptr}})["status"], "completed");
    EXPECT_EQ(keys(), std::vector<std::string>(all.begin() + 1, all.end()));
    ok("dd_delete_deadline", {{"deadlineId", created[0]["id"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(keys(), all);
    exec("UPDATE dd_suggestion_templates SET deleted_at = '2026-01-01T00:00:00Z'");
    EXPECT_EQ(keys(), all);
    EXPECT_TRUE(ok("dd_suggest_for_matter", {{"matterId", make_matter("No dates")}}).empty());
}

// The firm's stored templates propose in their order (sort order, then
// title) and in their own words, and the built-in list is walked only when
// none of them fires.
TEST_F(DiaryDetail, StoredTemplatesProposeInTheirOrderAndTheBuiltInListOnlyWhenNoneFires) {
    const std::string m = make_matter("Sale", {{"contract_signed", "2024-03-01"}, {"completion", "2024-06-28"}});
    struct Case {
        const char* what;
        std::vector<std::string> edits;
        std::vector<std::string> expect;  // template key | title | due date
    };
    const Case cases[] = {
        {"one live template fires: its own words and offset, and nothing built in",
         {"UPDATE dd_suggestion_templates SET deleted_at = 'gone' WHERE template_key <> 'requisitions_due'",
          "UPDATE dd_suggestion_templates SET title = 'Requisitions (firm)', default_offset_days = 10"},
         {"requisitions_due|Requisitions (firm)|2024-03-11"}},
        {"by sort order, then by title",
         {"UPDATE dd_suggestion_templates SET sort_order = 0, title = 'Zeta requisitions' WHERE template_key = "
          "'requisitions_due'",
          "UPDATE dd_suggestion_templates SET sort_order = 0, title = 'Alpha stamp duty' WHERE template_key = "
          "'stamp_duty_filing'",
          "UPDATE dd_suggestion_templates SET sort_order = -1 WHERE template_key = 'registration_lodged'"},
         {"registration_lodged|Registration lodged|2024-07-05", "stamp_duty_filing|Alpha stamp duty|2024-08-11",
          "requisitions_due|Zeta requisitions|2024-03-22"}},
        {"live templates that do not fire: the built-in list stands in",
         {"UPDATE dd_suggestion_templates SET deleted_at = 'gone' WHERE template_key <> 'court_bundle_review'",
          "UPDATE dd_suggestion_templates SET title = 'Firm bundle review'"},
         {"requisitions_due|Requisitions due|2024-03-22", "stamp_duty_filing|Stamp duty filing deadline|2024-08-11",
          "registration_lodged|Registration lodged|2024-07-05"}},
    };
    exec("CREATE TABLE seeded_templates AS SELECT * FROM dd_suggestion_templates");
    for (const auto& c : cases) {
        exec("DELETE FROM dd_suggestion_templates");
        exec("INSERT INTO dd_suggestion_templates SELECT * FROM seeded_templates");
        for (const auto& e : c.edits) exec(e);
        std::vector<std::string> got;
        for (const auto& s : ok("dd_suggest_for_matter", {{"matterId", m}}))
            got.push_back(s["template_key"].get<std::string>() + "|" + s["title"].get<std::string>() + "|" +
                          s["suggested_due_date"].get<std::string>());
        EXPECT_EQ(got, c.expect) << c.what;
    }
}

// A suggestion template row reads every column by its own rules: a priority
// the diary does not name exactly is normal, any non-zero flag a system row,
// a stamp that does not read the time of the reading; an offset that is no
// whole number is a row that does not read, and nothing is suggested.
TEST_F(DiaryDetail, AStoredSuggestionTemplateReadsEveryColumnByItsRules) {
    exec("UPDATE dd_suggestion_templates SET id = 'tpl-1', priority = 'HIGH', is_system = 5, sort_order = -3, "
         "default_offset_days = NULL, created_at = 'garbage', updated_at = '2025-02-03T04:05:06+01:00' "
         "WHERE template_key = 'requisitions_due'");
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    auto read = [&] {
        auto db = state_->lock_db();
        return tb::diary::list_suggestion_templates(db.value().conn());
    };
    auto listed = read();
    ASSERT_TRUE(listed.ok()) << listed.error().message();
    const auto& t = listed.value().front();
    EXPECT_EQ(t.id, "tpl-1");
    EXPECT_EQ(t.template_key, "requisitions_due");
    EXPECT_EQ(t.priority, tb::diary::DeadlinePriority::normal);
    EXPECT_FALSE(t.default_offset_days.has_value());
    EXPECT_TRUE(t.is_system);
    EXPECT_EQ(t.sort_order, -3);
    EXPECT_GE(t.created_at.to_sys(), before);
    EXPECT_EQ(tb::json::format_date_time(t.updated_at), "2025-02-03T03:05:06Z");

    const std::string m = make_matter("Sale", {{"contract_signed", "2024-03-01"}});
    exec("UPDATE dd_suggestion_templates SET default_offset_days = 'three weeks' WHERE id = 'tpl-1'");
    EXPECT_FALSE(read().ok());
    EXPECT_EQ(fail("dd_suggest_for_matter", {{"matterId", m}}).rfind("Database error: ", 0), 0u);
}

// A matter no one can open any more is neither suggested for nor given the
// suggestions sent for it.
TEST_F(DiaryDetail, AMatterGoneOrDeletedIsRefusedSuggestions) {
    const std::string gone = make_matter("Withdrawn", {{"contract_signed", "2024-03-01"}});
    const json suggestion = ok("dd_suggest_for_matter", {{"matterId", gone}}).at(0);
    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE id = ?1", gone);
    for (const std::string& id : {gone, std::string("no-such-matter")}) {
        EXPECT_EQ(fail("dd_suggest_for_matter", {{"matterId", id}}), "Not found: Matter not found: " + id);
        EXPECT_EQ(fail("dd_accept_suggestions", {{"matterId", id}, {"suggestions", json::array({suggestion})},
                                                 {"actorProfileId", nullptr}}),
                  "Not found: Matter not found: " + id);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_audit_log"), 0);
}

// The stamp duty return is due 44 days after the deed's execution: the date
// the stamp duty tool holds, else completion (and the reason names which). A
// stamp duty due date is that deadline already and is proposed as it stands.
TEST_F(DiaryDetail, TheStampDutyReturnIsSuggestedFortyFourDaysAfterExecution) {
    const std::string m = make_matter("Sale", {{"completion", "2026-12-23"}});
    auto filing = [&] {
        for (const auto& s : ok("dd_suggest_for_matter", {{"matterId", m}}))
            if (s["template_key"] == "stamp_duty_filing") return s;
        return json();
    };
    EXPECT_EQ(filing()["suggested_due_date"], "2027-02-05");
    EXPECT_EQ(filing()["reason"], "Triggered by completion");
    EXPECT_EQ(filing()["description"], "File stamp duty return within 44 days of execution.");
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 'x', 'x')", m,
         std::string(R"({"meta":{"execution_date":"2026-12-10"},"scenarios":[]})"));
    EXPECT_EQ(filing()["suggested_due_date"], "2027-01-23");
    EXPECT_EQ(filing()["reason"], "Triggered by execution_date");
    ok("update_matter", {{"input", {{"id", m}, {"key_dates", {{"completion", "2026-12-23"}, {"stamp_duty_due", "2027-01-20"}}}}}});
    EXPECT_EQ(filing()["suggested_due_date"], "2027-01-20");
    EXPECT_EQ(filing()["reason"], "Triggered by stamp_duty_due");
}

}  // namespace
}  // namespace tbtest
