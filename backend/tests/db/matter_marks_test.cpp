// The writer's connection marks a matter changed for every write to any of
// its rows (db/matter_marks.hpp), on a database file of its own: once a
// transaction however many of its rows it writes, before the transaction
// reads on (or, asked, as it commits), through a row that names one of the
// matter's rows, never for a
// write undone, never twice for a write that stamps the matter itself, and
// not at all while versions are kept; the matters it marked and did not
// announce are handed on as it commits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/matter_marks.hpp"
#include "db/sqlite.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

using tb::db::Connection;
using tb::db::Transaction;

class MatterMarks : public ::testing::Test {
protected:
    void SetUp() override {
        auto c = Connection::open(dir_.path() / "marks.db");
        ASSERT_TRUE(c.ok()) << c.error().message();
        c_ = std::move(c).value();
        ASSERT_TRUE(c_->exec_batch(
                          "CREATE TABLE matters (id TEXT PRIMARY KEY, title TEXT, sync_version INTEGER NOT NULL DEFAULT "
                          "1, updated_at TEXT NOT NULL DEFAULT '2026-01-01T00:00:00Z');"
                          "CREATE TABLE entries (id TEXT PRIMARY KEY, matter_id TEXT, amount INTEGER);"
                          "CREATE TABLE parties (id TEXT PRIMARY KEY, entry_id TEXT REFERENCES entries(id), name TEXT);"
                          "CREATE TABLE firm_rows (id TEXT PRIMARY KEY, name TEXT);"
                          "INSERT INTO matters (id, title) VALUES ('m1', 'One'), ('m2', 'Two');"
                          "INSERT INTO entries VALUES ('e1', 'm1', 10), ('e2', 'm2', 20), ('e0', NULL, 0);")
                        .ok());
        const std::vector<tb::db::MatterKey> keys = {{"entries", "matter_id", "", ""},
                                                     {"parties", "entry_id", "entries", "id"},
                                                     {"no_such_table", "matter_id", "", ""}};
        ASSERT_TRUE(tb::db::mark_matters_on(*c_, keys, [this](Connection&, const std::vector<std::string>& ids) {
                        announced_.push_back(ids);
                        return tb::Result<void>{};
                    }).ok());
    }
    std::int64_t version(const std::string& id) {
        return c_->scalar_int("SELECT sync_version FROM matters WHERE id = ?1", id).value();
    }
    void run(const std::string& sql) { ASSERT_TRUE(c_->execute(sql).ok()) << sql; }

    TempDir dir_;
    std::unique_ptr<Connection> c_;
    std::vector<std::vector<std::string>> announced_;
};

TEST_F(MatterMarks, EachWriteOfAMattersRowsMarksItOnceForTheTransaction) {
    struct Case {
        std::string name;
        std::vector<std::string> writes;  // one transaction
        std::int64_t m1, m2;             // the versions after it
    };
    const std::vector<Case> cases = {
        {"a row added", {"INSERT INTO entries VALUES ('e3', 'm1', 5)"}, 2, 1},
        {"many rows of one matter", {"UPDATE entries SET amount = amount + 1 WHERE matter_id = 'm1'",
                                     "INSERT INTO entries VALUES ('e4', 'm1', 1)", "DELETE FROM entries WHERE id = 'e4'"},
         2, 1},
        {"a row moved from one matter to another", {"UPDATE entries SET matter_id = 'm2' WHERE id = 'e1'"}, 2, 2},
        {"a row naming a row of the matter", {"INSERT INTO parties VALUES ('p1', 'e2', 'Nóra')"}, 1, 2},
        {"the matter's own row", {"UPDATE matters SET title = 'Uno' WHERE id = 'm1'"}, 2, 1},
        {"a matter stamped by its own write",
         {"UPDATE matters SET title = 'Uno', sync_version = sync_version + 1 WHERE id = 'm1'",
          "INSERT INTO entries VALUES ('e5', 'm1', 1)"},
         2, 1},
        {"a new matter with its rows",
         {"INSERT INTO matters (id, title) VALUES ('m3', 'Three')", "INSERT INTO entries VALUES ('e6', 'm3', 1)"}, 1, 1},
        {"rows of no matter", {"UPDATE entries SET amount = 1 WHERE id = 'e0'", "INSERT INTO firm_rows VALUES ('f', 'x')"},
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t m1 = version("m1"), m2 = version("m2");
        auto tx = Transaction::begin(*c_);
        ASSERT_TRUE(tx.ok());
        for (const auto& w : c.writes) run(w);
        ASSERT_TRUE(tx.value().commit().ok());
        EXPECT_EQ(version("m1") - m1, c.m1 - 1);
        EXPECT_EQ(version("m2") - m2, c.m2 - 1);
    }
    EXPECT_EQ(version("m3"), 1) << "a new matter keeps the version it was written with";
}

TEST_F(MatterMarks, TheTransactionReadsTheMarkBeforeItCommitsAndUndoneWritesLeaveNone) {
    auto tx = Transaction::begin(*c_);
    ASSERT_TRUE(tx.ok());
    run("INSERT INTO entries VALUES ('e3', 'm1', 5)");
    EXPECT_EQ(version("m1"), 2) << "what the transaction reads next is the matter as marked";
    {
        auto sp = Transaction::begin(*c_);
        ASSERT_TRUE(sp.ok());
        run("INSERT INTO entries VALUES ('e4', 'm2', 5)");
        EXPECT_EQ(version("m2"), 2);
        sp.value().rollback();
    }
    EXPECT_EQ(version("m2"), 1) << "the savepoint's write and its mark were undone";
    ASSERT_TRUE(tx.value().commit().ok());
    EXPECT_EQ(version("m1"), 2);
    EXPECT_EQ(version("m2"), 1);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0], std::vector<std::string>{"m1"}) << "the matter undone is not announced";

    // Work that checks one stored row after another against what it read
    // before the transaction has its marks made as the transaction commits.
    {
        const tb::db::MarksAsItCommits at_commit;
        auto batch = Transaction::begin(*c_);
        ASSERT_TRUE(batch.ok());
        run("INSERT INTO entries VALUES ('e5', 'm1', 5)");
        EXPECT_EQ(version("m1"), 2);
        run("INSERT INTO entries VALUES ('e6', 'm1', 5)");
        ASSERT_TRUE(batch.value().commit().ok());
    }
    EXPECT_EQ(version("m1"), 3);

    // A transaction rolled back marks nothing; one that announced its
    // matter itself is not announced again.
    {
        auto undone = Transaction::begin(*c_);
        ASSERT_TRUE(undone.ok());
        run("DELETE FROM entries WHERE id = 'e2'");
    }
    EXPECT_EQ(version("m2"), 1);
    auto told = Transaction::begin(*c_);
    ASSERT_TRUE(told.ok());
    run("DELETE FROM entries WHERE id = 'e2'");
    tb::db::matter_announced(*c_, "m2");
    ASSERT_TRUE(told.value().commit().ok());
    EXPECT_EQ(version("m2"), 2);
    EXPECT_EQ(announced_.size(), 2u);
}

TEST_F(MatterMarks, AWriteOutsideATransactionIsMarkedAtOnceAndKeptVersionsMarkNothing) {
    run("INSERT INTO entries VALUES ('e3', 'm1', 5)");
    EXPECT_EQ(version("m1"), 2);
    ASSERT_EQ(announced_.size(), 1u);
    {
        const tb::db::KeepingVersions keeping;
        run("UPDATE entries SET amount = 0 WHERE matter_id = 'm1'");
        run("UPDATE matters SET title = 'As the copy has it' WHERE id = 'm1'");
    }
    EXPECT_EQ(version("m1"), 2);
    EXPECT_EQ(announced_.size(), 1u);
}

}  // namespace
}  // namespace tbtest
