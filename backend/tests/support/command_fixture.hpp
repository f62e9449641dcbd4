#pragma once
// A migrated and seeded installation in a temporary folder, its commands
// called through the dispatcher the way the front end calls them, and small
// helpers to poke at and read back the database behind the commands' backs.
// Module fixtures derive from it and add their own builders. The helpers that
// are no templates are compiled once, in command_fixture.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/matter_marks.hpp"
#include "services/app_state.hpp"
#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "repositories/sqlite/matters.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

using nlohmann::json;

class CommandFixture : public ::testing::Test {
protected:
    // The core's own tests see no engagement notice: the program's notice
    // comes from the official forms module, whose tests put it back with
    // `engagement_notice_.restore()`.
    struct NoEngagementNotice {
        tb::repo::EngagementNoticeFiler saved = tb::repo::set_engagement_notice_filer(nullptr);
        void restore() { tb::repo::set_engagement_notice_filer(saved); }
        ~NoEngagementNotice() { restore(); }
    } engagement_notice_;

    void SetUp() override;

    // Runs the start-up hook on `data` (migrations and seed rows). A fixture
    // that keeps its data folder elsewhere, or must prepare the environment
    // first, overrides SetUp and calls this under ASSERT_NO_FATAL_FAILURE.
    void open_installation(const std::filesystem::path& data);

    tb::Answer call(const std::string& name, const json& args = json::object());
    // The parsed answer of a call that must succeed.
    json ok(const std::string& name, const json& args = json::object());
    // The error text of a call that must fail.
    std::string fail(const std::string& name, const json& args = json::object());
    // Stores the matter's requisitions document as the workspace saves it:
    // the standard list marked N/A, then these items (each `text`, `status`,
    // `raised`).
    void store_requisitions(const std::string& matter_id, const json& items);
    // The list of the matter's requisitions the tool shows as still awaiting
    // a reply, one "- <text>" line each: what a new document holds when none
    // is stored.
    std::string requisitions_awaiting_replies(const std::string& matter_id);
    // Calls `name` on a thread of its own and holds it the first time it
    // reaches `point` (base/hold_points.hpp); while it is held, a save of
    // `matter_id`'s notes must be answered, which it can only be if the work
    // holds no writer there. Answers the call's answer once it is let go.
    tb::Answer call_saving_while_held(std::string_view point, const std::string& name, const json& args,
                                      const std::string& matter_id);

    // Runs SQL outside any command: a batch of statements, or one statement
    // with bound values. What it writes stands for rows that were there
    // already: it marks no matter changed (db/matter_marks.hpp).
    template <class... A>
    void exec(const std::string& sql, const A&... args) {
        const tb::db::KeepingVersions as_found;
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        if constexpr (sizeof...(A) == 0) {
            auto r = db.value().conn().exec_batch(sql);
            ASSERT_TRUE(r.ok()) << r.error().message();
        } else {
            auto r = db.value().conn().execute(sql, args...);
            ASSERT_TRUE(r.ok()) << r.error().message();
        }
    }
    // A statement no command makes, met by the tables' own rules (keys,
    // references and what a removal takes with it).
    struct TableRule {
        const char* what;
        std::string sql;
        const char* refused;  // a part of the error; empty when it runs
        std::string check;    // a count that must then be 0
    };
    // Runs each rule's statement in order, outside any command as `exec`
    // does: one with `refused` must fail with an error holding it, any other
    // must run; then its `check`, when it has one, must count 0.
    void expect_table_rules(std::span<const TableRule> rules);
    // Runs the program's migrations again on the open database, as a start
    // does: a test that undoes a script (and its row in schema_migrations)
    // to stand for an older installation sees it run once more.
    void rerun_migrations();
    std::int64_t count(const std::string& sql);
    // The first column of the first row, "<null>" when it is NULL.
    std::string text(const std::string& sql);
    // What a command's work does when a fault escapes it with the writer
    // held: the lock is left poisoned for every later command.
    void poison_writer() {
        EXPECT_THROW(
            {
                auto writer = state_->lock_db();
                ASSERT_TRUE(writer.ok());
                throw std::runtime_error("fault inside a command");
            },
            std::runtime_error);
    }
    // The same with bound values, keeping NULL apart from any text.
    template <class A, class... R>
    std::optional<std::string> text(const std::string& sql, const A& first, const R&... rest) {
        auto db = state_->lock_db();
        auto r = db.value().conn().scalar_text(sql, first, rest...);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : std::nullopt;
    }

    // The payload of the data-safety vault's current copy of a record
    // ("Current/<type>/<id>.json"), as written once the command that
    // recorded its change has answered; null when there is none.
    json vault_copy(const std::string& entity_type, const std::string& entity_id);

    void cloud_sync_on() {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('true')) "
             "WHERE id = 'default'");
    }
    // A matter of nothing but its title, for a save that must not touch the
    // one a test works on.
    void add_plain_matter(const std::string& id) {
        exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES (?1, 'Another matter', "
             "'letters-notices', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
             id);
    }
    // The names of the files in `folder` (none when it is missing), and the
    // names of the files the paths `sql` reads name (its first column; NULLs
    // left out): what a folder should hold when every file in it is a row's.
    static std::set<std::string> file_names_in(const std::filesystem::path& folder);
    std::set<std::string> file_names_of_rows(const std::string& sql);
    // Every insert into `table` fails from now on.
    void break_inserts(const std::string& table) {
        exec("CREATE TRIGGER fail_" + table + " BEFORE INSERT ON " + table +
             " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    }

    TempDir dir_;
    // A folder of the user's own apart from the data folder, for files
    // written where a caller chooses (no caller's path reaches into the
    // data folder).
    TempDir outside_;
    std::unique_ptr<tb::AppState> state_;
};

}  // namespace tbtest
