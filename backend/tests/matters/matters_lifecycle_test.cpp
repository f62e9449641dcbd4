// The matter store through its commands: duplicating, archiving, tools,
// reference numbering, lenient reading of stored rows and the start-up
// repairs.
#include <filesystem>
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "lib/app_state.hpp"
#include "matters/matters_fixture.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/matter_reference.hpp"

namespace tbtest {
namespace {

// The tests drive the matter commands and then compare the answers with the rows left in the
// database, so a command that answers well but stores badly still fails. Raw SQL bends stored rows
// into the states a test needs, and refusals are matched to their full text. Where a command
// writes several rows, break_inserts makes one table refuse and the test checks that the earlier
// writes are gone too. The numbering tests call the reference function directly on a locked
// connection, and the start-up test rebuilds the application state over the same folder.
TEST_F(Matters, DuplicateAndArchive) {
    auto m = create_simple("Source");
    std::string id = m["id"];
    ok("update_matter", {{"input", {{"id", id}, {"stage", "completion"}, {"internal_notes", "n"}}}});
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('td1', '" + id + "', 'stamp-duty', '{\"x\":1}', 'a', 'a'), ('td2', '" + id +
         "', 'pra-builder', '{}', 'a', 'a')");
    // Only td1 stays live, so the copy must end up with one tool data row. Copying without looking
    // at deleted_at would give it two.
    exec("UPDATE matter_tool_data SET deleted_at = 'x' WHERE id = 'td2'");

    auto copy = ok("duplicate_matter", {{"id", id}});
    EXPECT_EQ(copy["title"], "Source (Copy)");
    // The copy draws its own reference, while stage, notes and attached tools are carried over
    // from the source.
    EXPECT_NE(copy["reference"], m["reference"]);
    EXPECT_EQ(copy["stage"], "completion");
    EXPECT_EQ(copy["internal_notes"], "n");
    EXPECT_EQ(copy["attached_tool_ids"], m["attached_tool_ids"]);
    // The source is at version 2 after its update, but the copy is a new record and starts at 1.
    EXPECT_EQ(copy["sync_version"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + copy["id"].get<std::string>() +
                    "' AND data_json = '{\"x\":1}'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + copy["id"].get<std::string>() + "'"),
              1);
    // Duplicating writes no activity entry, neither here nor in the source's log, which is counted
    // below.
    EXPECT_EQ(ok("list_matter_activity", {{"matterId", copy["id"]}}).size(), 0u);

    // Archiving is the soft delete: gone from every read, its log kept.
    sign_in_master();
    EXPECT_EQ(call("delete_matter", {{"id", id}}).json, "null");
    EXPECT_EQ(fail("get_matter", {{"id", id}}), "Not found: Matter not found: " + id);
    // A second delete is refused rather than quietly accepted, because the lookup already treats
    // the archived matter as absent.
    EXPECT_EQ(fail("delete_matter", {{"id", id}}), "Not found: Matter not found: " + id);
    EXPECT_EQ(fail("duplicate_matter", {{"id", id}}), "Not found: Matter not found: " + id);
    EXPECT_EQ(ids_of(ok("list_matters", {{"query", {{"include_all_profiles", true}}}})),
              (std::vector<std::string>{"Source (Copy)"}));
    auto log = ok("list_matter_activity", {{"matterId", id}});
    // Creation, the update and the archiving make three, newest first. The refused calls on the
    // archived matter left no entry.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["activity_type"], "case_archived");
    // An unknown matter gives an empty log, not an error.
    EXPECT_EQ(ok("list_matter_activity", {{"matterId", "nobody"}}), json::array());

    // A duplicate whose tool data cannot be copied leaves no copy behind.
    break_inserts("matter_tool_data");
    // The copy still holds a live tool data row, so duplicating it has to insert into the broken
    // table; without that row the failure would not be reached.
    EXPECT_EQ(fail("duplicate_matter", {{"id", copy["id"]}}), "Database error: refused by test");
    // The two rows are the archived source, which is still stored, and the first copy. A third
    // would be a matter kept without its tool data.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 2);
}

TEST_F(Matters, AttachAndDetachTools) {
    auto m = create({{"title", "T"}, {"profile_id", "profile-velmor"}, {"tool_ids", {"stamp-duty"}}});
    std::string id = m["id"];
    // Returns the raw answer instead of using ok, so the same helper serves attachments that must
    // be refused.
    auto attach = [&](const std::string& tool) {
        return call("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", tool}}}});
    };
    auto detach = [&](const std::string& tool) {
        return call("detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", tool}}}});
    };

    EXPECT_EQ(attach("will-drafter").error_text(), "Validation error: Tool 'will-drafter' is disabled in app settings");
    // Both the tool and the matter are wrong here, and the tool is reported: the switch is checked
    // before the matter is looked up.
    EXPECT_EQ(fail("attach_matter_tool", {{"input", {{"matter_id", "nobody"}, {"tool_id", "no-tool"}}}}),
              "Validation error: Tool 'no-tool' is disabled in app settings");
    EXPECT_EQ(fail("attach_matter_tool", {{"input", {{"matter_id", "nobody"}, {"tool_id", "stamp-duty"}}}}),
              "Not found: Matter not found: nobody");
    // The input fields are snake_case. The camelCase names fail while the arguments are read,
    // before the tool or the matter is checked.
    EXPECT_EQ(fail("attach_matter_tool", {{"input", {{"matterId", id}, {"toolId", "x"}}}}),
              "invalid args `input` for command `attach_matter_tool`: missing field `matter_id`");
    set_tool_switch("deadline-diary", "false");
    set_tool_switch("will-drafter", "true");
    set_tool_switch("contract-for-sale", "false");
    // A switch set to false does not refuse this tool, while contract-for-sale with the same
    // setting is refused just below.
    EXPECT_TRUE(attach("deadline-diary").ok);
    EXPECT_EQ(attach("contract-for-sale").error_text(),
              "Validation error: Tool 'contract-for-sale' is disabled in app settings");

    auto a = json::parse(attach("will-drafter").json);
    a = json::parse(attach("will-drafter").json);  // already live: no second row
    EXPECT_EQ(a["attached_tool_ids"], json({"stamp-duty", "deadline-diary", "letters-notices", "will-drafter"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'will-drafter'"), 1);

    auto d = json::parse(detach("stamp-duty").json);  // the primary tool may go
    // Detaching removes the attachment only; the matter keeps naming the tool as its primary one.
    EXPECT_EQ(d["primary_tool_id"], "stamp-duty");
    EXPECT_TRUE(detach("never-attached").ok);
    d = json::parse(attach("stamp-duty").json);
    EXPECT_EQ(d["attached_tool_ids"], json({"deadline-diary", "letters-notices", "will-drafter", "stamp-duty"}));
    // Attaching again adds a new row beside the detached one instead of reviving it, which is also
    // why stamp-duty moved to the end of the list.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'stamp-duty'"), 2);
    // Attaching and detaching do not raise the matter's version.
    EXPECT_EQ(d["sync_version"], 1);

    auto log = ok("list_matter_activity", {{"matterId", id}});
    std::vector<std::string> summaries;
    for (const auto& e : log) summaries.push_back(e["summary"]);
    // Newest first. Calls that changed nothing are logged as well: the repeated will-drafter and
    // the never-attached tool each have an entry, while refused calls have none.
    EXPECT_EQ(summaries, (std::vector<std::string>{"Tool attached: stamp-duty", "Tool detached: never-attached",
                                                   "Tool detached: stamp-duty", "Tool attached: will-drafter",
                                                   "Tool attached: will-drafter", "Tool attached: deadline-diary",
                                                   "Case created"}));
    EXPECT_EQ(log[0]["profile_id"], "profile-velmor");

    // An attachment whose activity entry fails is not kept.
    break_inserts("matter_activity");
    EXPECT_EQ(attach("pra-builder").error_text(), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'pra-builder'"), 0);
    // Detaching is undone in the same way, so the row must still have no detached_at.
    EXPECT_EQ(detach("will-drafter").error_text(), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'will-drafter' AND detached_at IS "
                    "NULL"),
              1);
}

TEST_F(Matters, ReferenceNumbering) {
    // Four digits is a minimum width: 1 is padded to 0001, and 10000 is written in full.
    EXPECT_EQ(tb::format_matter_reference("2025", 1), "2025/0001");
    EXPECT_EQ(tb::format_matter_reference("2025", 10000), "2025/10000");
    struct Case {
        const char* stored;  // nullptr: no key yet
        const char* reference;
        const char* after;
    };
    // The stored text is the last number given, so 41 yields 0042 and leaves 42. Text that does
    // not read as an unsigned 32-bit number counts as zero: abc, the empty text, -3 and
    // 4294967296, one past the maximum, all yield 0001.
    const std::vector<Case> cases = {
        {nullptr, "1999/0001", "1"}, {"41", "1999/0042", "42"}, {"9999", "1999/10000", "10000"},
        {"+7", "1999/0008", "8"},    {"abc", "1999/0001", "1"}, {"", "1999/0001", "1"},
        {"-3", "1999/0001", "1"},    {"4294967296", "1999/0001", "1"},
    };
    for (const auto& c : cases) {
        // Clears the previous round's counter, so the nullptr case really has no key and the
        // insert meets no existing one.
        exec("DELETE FROM app_meta WHERE key = 'matter_ref_1999'");
        if (c.stored) exec(std::string("INSERT INTO app_meta (key, value) VALUES ('matter_ref_1999', '") + c.stored + "')");
        auto db = state_->lock_db();
        auto r = tb::next_matter_reference_for_year(db.value().conn(), "1999");
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(r.value(), c.reference);
        EXPECT_EQ(tb::db::get_app_meta(db.value().conn(), "matter_ref_1999").value_or("?"), c.after);
    }
    // This is the largest unsigned 32-bit value. The next number must be refused, since wrapping
    // round would hand out old references again.
    exec("UPDATE app_meta SET value = '4294967295' WHERE key = 'matter_ref_1999'");
    auto db = state_->lock_db();
    auto r = tb::next_matter_reference_for_year(db.value().conn(), "1999");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Validation error: Matter reference numbers for 1999 are exhausted");
}

TEST_F(Matters, ReferencesCountPerUtcYearAndStartAgainInANewYear) {
    const std::string year = tb::db::current_utc_year();
    const std::string last_year = std::to_string(std::stoi(year) - 1);
    const std::string next_year = std::to_string(std::stoi(year) + 1);
    // Last year's counter went far; this year's numbers start from one.
    exec("INSERT INTO app_meta (key, value) VALUES ('matter_ref_" + last_year + "', '57')");
    EXPECT_EQ(create_simple("First")["reference"], year + "/0001");
    EXPECT_EQ(create_simple("Second")["reference"], year + "/0002");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'matter_ref_" + last_year + "'"), "57");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'matter_ref_" + year + "'"), "2");
    // The first matter of the next year takes that year's first number.
    auto db = state_->lock_db();
    // Passing the year by name stands in for the clock moving on.
    auto r = tb::next_matter_reference_for_year(db.value().conn(), next_year);
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value(), next_year + "/0001");
}

TEST_F(Matters, StoredRowsReadLeniently) {
    auto m = create_simple("Odd");
    std::string id = m["id"];
    // 'Contract' differs from a known stage only in its capital, yet it reads as the fallback
    // below: stored values are matched by exact case.
    exec("UPDATE matters SET matter_type = 'nonsense', stage = 'Contract', status = 'weird', case_profile_json = "
         "'not json', key_dates_json = '{}', profile_id = NULL WHERE id = '" + id + "'");
    auto got = ok("get_matter", {{"id", id}});
    EXPECT_EQ(got["matter_type"], "residential_purchase");
    EXPECT_EQ(got["stage"], "instruction");
    EXPECT_EQ(got["status"], "active");
    EXPECT_EQ(got["case_profile"]["folios"], json::array());
    EXPECT_TRUE(got["profile_display_name"].is_null());

    // touch_matter stamps even an archived matter.
    ok("delete_matter", {{"id", id}});
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(tb::repo::touch_matter(db.value().conn(), id).ok());
    }
    // Creation gave version 1 and the touch made it 2, so archiving itself did not raise it.
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), 2);
}

TEST_F(Matters, StartUpGivesUnownedMattersAnOwnerAndTheirPrimaryTool) {
    auto loose = create_simple("Loose");
    auto owned = create({{"title", "Owned"}, {"profile_id", "profile-master"}});
    auto gone = create_simple("Gone");
    ok("delete_matter", {{"id", gone["id"]}});
    // Leaves one live and one archived matter without an owner, and no matter with any tool
    // attached.
    exec("UPDATE matters SET profile_id = NULL WHERE title IN ('Loose', 'Gone'); DELETE FROM matter_attached_tools;");
    auto entries = count("SELECT COUNT(*) FROM matter_activity");
    // The old state is released before the set-up runs again on the same folder.
    state_.reset();
    auto st = tb::run_setup_hook(dir_.path(), std::make_shared<tb::EventBus>());
    ASSERT_TRUE(st.ok()) << st.error().message();
    state_ = std::move(st).value();

    auto m = ok("get_matter", {{"id", loose["id"]}});
    EXPECT_EQ(m["profile_id"], "profile-velmor");
    EXPECT_EQ(m["attached_tool_ids"], json({"contract-for-sale"}));
    // The repair does not count as an edit: the version stays at 1, and the activity count below
    // is unchanged.
    EXPECT_EQ(m["sync_version"], 1);
    EXPECT_EQ(ok("get_matter", {{"id", owned["id"]}})["profile_id"], "profile-master");
    EXPECT_EQ(text("SELECT IFNULL(profile_id, 'none') FROM matters WHERE title = 'Gone'"), "none");
    // The one attachment is Loose's. Owned, which kept its profile, and the archived Gone were
    // given none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), entries);
}

}  // namespace
}  // namespace tbtest
