// Long work written in pieces keeps what each piece changes: taken back, every
// row is exactly as it was (a real number to its last bit, a text that reads
// as JSON still a text, NULLs), the rows it added are gone and those it
// removed are back; a start takes back the runs of processes that are gone,
// forgets those that stood, and leaves a live process's run alone. Rows a
// run holds whole are refused to every other writer until it stands.
#include <sys/wait.h>
#include <unistd.h>

#include <future>

#include "services/long_work/undo_journal.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class UndoJournal : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        exec("CREATE TABLE scratch_rows (id TEXT PRIMARY KEY, amount REAL, note TEXT, n INTEGER)");
        exec("INSERT INTO scratch_rows VALUES ('kept', 0.1 + 0.2, '[1, 2]', NULL), ('gone', -1.0 / 7, NULL, 7), "
             "('same', 2.5, 'plain', 3)");
    }
    // Every cell with its type, exactly.
    std::string rows() {
        return text("SELECT group_concat(id || ':' || typeof(amount) || quote(amount) || ':' || typeof(note) || "
                    "quote(note) || ':' || typeof(n) || quote(n), ' / ') FROM (SELECT * FROM scratch_rows ORDER BY id)");
    }
    // One piece of a run, as long work writes it.
    void piece(tb::long_work::UndoJournal& journal, const std::function<void(tb::db::Connection&)>& body) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = tb::db::in_transaction(db.value().conn(), [&](tb::db::Connection& c) -> tb::Result<void> {
            TB_TRY_VOID(journal.start(c));
            body(c);
            return {};
        });
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    // A run that changes one row, removes one and adds one, over two pieces.
    void change_rows(tb::long_work::UndoJournal& journal) {
        piece(journal, [&](tb::db::Connection& c) {
            ASSERT_TRUE(journal.keep(c, "scratch_rows", "id IN ('kept', 'gone')", "").ok());
            ASSERT_TRUE(c.execute("UPDATE scratch_rows SET amount = 1, note = 'changed', n = 1 WHERE id = 'kept'").ok());
            ASSERT_TRUE(c.execute("DELETE FROM scratch_rows WHERE id = 'gone'").ok());
        });
        piece(journal, [&](tb::db::Connection& c) {
            // Kept again by a later piece, it is still kept as it was first.
            ASSERT_TRUE(journal.keep(c, "scratch_rows", "id = 'kept'", "").ok());
            ASSERT_TRUE(c.execute("UPDATE scratch_rows SET note = 'changed twice' WHERE id = 'kept'").ok());
            ASSERT_TRUE(c.execute("INSERT INTO scratch_rows VALUES ('added', 9.0, 'new', 9)").ok());
            ASSERT_TRUE(journal.note_written(c, "scratch_rows", {c.last_insert_rowid()}).ok());
        });
    }
    std::int64_t journal_rows() {
        return count("SELECT (SELECT COUNT(*) FROM long_work_runs) + (SELECT COUNT(*) FROM long_work_undo)");
    }
};

TEST_F(UndoJournal, ARunTakenBackLeavesEveryRowExactlyAsItWas) {
    const std::string before = rows();
    tb::long_work::UndoJournal journal("a test's run");
    change_rows(journal);
    ASSERT_NE(rows(), before);
    ASSERT_TRUE(journal.take_back(*state_).ok());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(journal_rows(), 0);
}

TEST_F(UndoJournal, AStartSettlesTheRunsOfProcessesThatAreGone) {
    const std::string before = rows();
    // A process that has ended, and one that runs (the first of all).
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    struct Case {
        std::string run_id;
        bool stood;
        std::string rows_after;  // empty: as before the run
        std::int64_t journal_after;
    };
    const std::string changed = [&] {
        tb::long_work::UndoJournal run("changes");
        change_rows(run);
        const std::string out = rows();
        EXPECT_TRUE(run.take_back(*state_).ok());
        return out;
    }();
    const std::vector<Case> cases = {
        {"pid-" + std::to_string(child) + "-cut-short", false, "", 0},
        {"pid-" + std::to_string(child) + "-stood", true, changed, 0},
        {"pid-1-still-running", false, changed, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run_id);
        ASSERT_EQ(rows(), before);
        tb::long_work::UndoJournal run("the run " + c.run_id);
        change_rows(run);
        // The run as that process left it.
        exec("UPDATE long_work_runs SET id = ?1 WHERE id = ?2", c.run_id, run.run_id());
        exec("UPDATE long_work_undo SET run_id = ?1 WHERE run_id = ?2", c.run_id, run.run_id());
        if (c.stood) exec("UPDATE long_work_runs SET stood_at = '2026-12-29T00:00:00Z' WHERE id = ?1", c.run_id);
        const std::int64_t journal = journal_rows();
        {
            auto db = state_->lock_db();
            testing::internal::CaptureStderr();
            auto settled = tb::long_work::settle_unfinished_runs(db.value().conn());
            testing::internal::GetCapturedStderr();
            ASSERT_TRUE(settled.ok()) << settled.error().message();
            EXPECT_EQ(settled.value(), c.journal_after < 0 ? 0u : 1u);
        }
        EXPECT_EQ(rows(), c.rows_after.empty() ? before : c.rows_after);
        EXPECT_EQ(journal_rows(), c.journal_after < 0 ? journal : c.journal_after);
        // Back as it was for the next case.
        exec("DELETE FROM long_work_undo; DELETE FROM long_work_runs; DELETE FROM scratch_rows;");
        exec("INSERT INTO scratch_rows VALUES ('kept', 0.1 + 0.2, '[1, 2]', NULL), ('gone', -1.0 / 7, NULL, 7), "
             "('same', 2.5, 'plain', 3)");
    }
}

// Rows a run holds whole (a matter it writes in pieces) are refused to
// another thread's insert, change and removal until the run stands, whether
// the run has written them yet or not, while the run's own writes go
// through and rows outside the hold stay free; what one run has claimed
// another cannot claim until the first lets its rows go.
TEST_F(UndoJournal, RowsHeldWholeAreRefusedToOtherWritersUntilTheRunStands) {
    tb::long_work::UndoJournal journal("a test's run");
    piece(journal, [&](tb::db::Connection& c) {
        ASSERT_TRUE(journal.hold_rows(c, "scratch_rows", [](std::string_view row) {
                              return std::string(row) + ".n = 3";
                          }).ok());
    });
    ASSERT_TRUE(journal.claim("matter one"));
    piece(journal, [&](tb::db::Connection& c) {
        ASSERT_TRUE(c.execute("UPDATE scratch_rows SET note = 'the run' WHERE id = 'same'").ok());
    });
    const std::vector<std::string> writes = {
        "UPDATE scratch_rows SET note = 'another' WHERE id = 'same'", "DELETE FROM scratch_rows WHERE id = 'same'",
        "INSERT INTO scratch_rows VALUES ('added', 1.0, NULL, 3)", "UPDATE scratch_rows SET n = 3 WHERE id = 'kept'",
        "UPDATE scratch_rows SET note = 'free' WHERE id = 'gone'"};
    // Another command's writes come from a thread of its own.
    auto written_by_another = [&] {
        return std::async(std::launch::async, [&] {
                   std::vector<std::string> out;
                   for (const auto& sql : writes) {
                       auto db = state_->lock_db();
                       auto r = tb::db::in_transaction(db.value().conn(),
                                                       [&](tb::db::Connection& c) { return c.execute(sql); });
                       out.push_back(r.ok() ? "written" : r.error().message());
                   }
                   return out;
               })
            .get();
    };
    const std::string refused = std::string("Validation error: ") + tb::long_work::kHeldRowRefusal;
    EXPECT_EQ(written_by_another(), (std::vector<std::string>{refused, refused, refused, refused, "written"}));
    EXPECT_EQ(text("SELECT note FROM scratch_rows WHERE id = 'same'"), "the run");
    {
        tb::long_work::UndoJournal other("another run");
        EXPECT_FALSE(other.claim("matter one"));
        EXPECT_TRUE(other.claim("matter two"));
    }
    piece(journal, [&](tb::db::Connection& c) { ASSERT_TRUE(journal.stand(c).ok()); });
    ASSERT_TRUE(journal.forget(*state_).ok());
    EXPECT_EQ(written_by_another(), (std::vector<std::string>(writes.size(), "written")));
    tb::long_work::UndoJournal later("a later run");
    EXPECT_TRUE(later.claim("matter one"));
}

}  // namespace
}  // namespace tbtest
