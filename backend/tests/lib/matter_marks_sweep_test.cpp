// A matter is marked changed for every write to any of its rows, whichever
// command makes it: every command of the program is called (as the page
// calls it, with arguments made from what the program says of it,
// support/made_arguments.hpp) on a matter that has every tool, and where the
// command answers as done and any row of the matter changed, the matter must
// read as changed (its version moved on, or its time). The matter's rows are
// found from the schema, not from a list: its own row, every row of a table
// with a `matter_id` column that names it (the completion spine's working
// state aside), and every row that points (by a foreign key) at one of those. The version saves, which once wrote their
// rows and left the matter as it was, are among the commands that write.
#include <map>
#include <set>

#include "services/completion/spine.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/made_arguments.hpp"
#include "support/version_saves.hpp"

namespace tbtest {
namespace {

class EveryWriteMarks : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        if (HasFatalFailure()) return;
        tb::session::sign_in_master(*state_, "profile-master");
        matter_ = matter_with_every_tool(*state_, "Purchase of 4 Quay St");
        ASSERT_FALSE(matter_.empty());
        find_matter_tables();
    }

    // The tables that hold a matter's rows, and how each names it.
    struct Held {
        std::string table, where;  // `where` selects the matter's rows, ?1 its id
    };
    void find_matter_tables() {
        auto db = state_->lock_db();
        auto& c = db.value().conn();
        std::set<std::string> direct;
        (void)c.query("SELECT m.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table' AND "
                      "p.name = 'matter_id' AND m.name <> 'matters'",
                      [&](const tb::db::Row& r) { direct.insert(r.text(0)); });
        // The completion spine is the tab's working state, rewritten by each
        // reading of the dashboard: no change of the matter (its own tests
        // check the matter stays unmarked).
        for (std::string_view t : tb::completion::kSpineTables) direct.erase(std::string(t));
        for (const auto& t : direct) held_.push_back({t, "matter_id = ?1"});
        (void)c.query("SELECT m.name, k.\"from\", k.\"table\", COALESCE(k.\"to\", 'id') FROM sqlite_master m JOIN "
                      "pragma_foreign_key_list(m.name) k WHERE m.type = 'table' AND k.seq = 0",
                      [&](const tb::db::Row& r) {
                          const std::string child = r.text(0), parent = r.text(2);
                          if (direct.count(child) || !direct.count(parent)) return;
                          held_.push_back({child, tb::db::sql_identifier(r.text(1)) + " IN (SELECT " +
                                                      tb::db::sql_identifier(r.text(3)) + " FROM " +
                                                      tb::db::sql_identifier(parent) + " WHERE matter_id = ?1)"});
                      });
        held_.push_back({"matters", "id = ?1"});
    }

    // Every row of the matter as stored, the matter's own stamp aside.
    std::string rows_of_matter() {
        std::string out;
        auto db = state_->lock_db();
        auto& c = db.value().conn();
        for (const auto& h : held_) {
            out += "## " + h.table + "\n";
            (void)c.query("SELECT * FROM " + tb::db::sql_identifier(h.table) + " WHERE " + h.where + " ORDER BY rowid",
                          [&](const tb::db::Row& row) {
                              for (int i = 0; i < row.column_count(); ++i) {
                                  const std::string name = row.column_name(i);
                                  if (h.table == "matters" && (name == "sync_version" || name == "updated_at")) continue;
                                  out += row.is_null(i) ? std::string("NULL") : row.text(i);
                                  out += '|';
                              }
                              out += '\n';
                          },
                          matter_);
        }
        return out;
    }
    std::string stamp() {
        return text("SELECT sync_version || ' ' || updated_at FROM matters WHERE id = ?1", matter_).value_or("");
    }

    std::string matter_;
    std::vector<Held> held_;
};

TEST_F(EveryWriteMarks, EveryCommandThatWritesARowOfAMatterLeavesItMarkedChanged) {
    const auto& registry = tb::Registry::global();
    const IdFor ids = [&](const std::string& key) {
        return key == "matterId" || key == "matter_id" ? matter_ : std::string();
    };
    std::set<std::string> wrote;
    for (const auto& name : registry.names()) {
        for (const bool every_argument : {false, true}) {
            SCOPED_TRACE(name + (every_argument ? " (every argument given)" : ""));
            // A command may sign out, or archive the matter: each starts as the first did.
            tb::session::sign_in_master(*state_, "profile-master");
            exec("UPDATE matters SET deleted_at = NULL WHERE id = ?1 AND deleted_at IS NOT NULL", matter_);
            const std::string rows = rows_of_matter(), stamped = stamp();
            const MadeCall made =
                call_with_made_arguments(*state_, name, ids, every_argument, json{{"label", "Swept version"}});
            if (!made.answer || !made.answer->ok || rows_of_matter() == rows) continue;
            wrote.insert(name);
            EXPECT_NE(stamp(), stamped) << name << " answered as done and changed a row of the matter, which still "
                                        << "reads as unchanged; sent " << made.args.dump().substr(0, 300);
        }
    }
    for (const auto& name : matter_version_commands())
        EXPECT_TRUE(wrote.count(name)) << name << " saved no version of the matter";
}

// The sweep's made calls delete a scenario id that names nothing, so it never
// sees a real scenario go: each register's delete of one of the matter's own
// scenarios must leave the matter marked and queued for sync (or a peer keeps
// the scenario, or sends it back), while an id of no scenario, answered as
// done, leaves the matter as it was.
TEST_F(EveryWriteMarks, AScenarioDeletedMarksItsMatterAndAnIdOfNoScenarioMarksNothing) {
    cloud_sync_on();
    const auto queued = [&] {
        return count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter' AND entity_id = '" + matter_ + "'");
    };
    for (const std::string tool : {"aft", "tdr"}) {
        SCOPED_TRACE(tool);
        const json saved = ok(tool + "_save_scenario",
                              {{"scenario",
                                {{"id", ""}, {"matter_id", matter_}, {"label", "Root deed waived"},
                                 {"input_json", R"({"waive_defect_keys":["missing_root"]})"}, {"result_json", "{}"},
                                 {"created_at", "2026-01-01T10:00:00Z"}, {"updated_at", "2026-01-01T10:00:00Z"}}}});
        const std::string id = saved.value("id", "");
        ASSERT_FALSE(id.empty());

        const std::string before = stamp();
        const std::int64_t queued_before = queued();
        EXPECT_TRUE(ok(tool + "_delete_scenario", {{"id", "no-such-scenario"}}).is_null());
        EXPECT_EQ(stamp(), before) << "an id of no scenario marked the matter";
        EXPECT_EQ(queued(), queued_before);

        EXPECT_TRUE(ok(tool + "_delete_scenario", {{"id", id}}).is_null());
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + tool + "_scenarios WHERE id = '" + id + "' AND deleted_at IS NOT NULL"),
                  1);
        EXPECT_NE(stamp(), before) << "the scenario's delete left its matter unmarked";
        EXPECT_GT(queued(), queued_before) << "the scenario's delete queued nothing for sync";
        EXPECT_TRUE(ok(tool + "_list_scenarios", {{"matterId", matter_}}).empty());
    }
}

}  // namespace
}  // namespace tbtest
