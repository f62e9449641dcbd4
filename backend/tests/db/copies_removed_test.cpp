// A row removed as a copy leaves the pages it freed as they were: its
// removal writes the few pages that named it into the log, not every page it
// held; the connection deletes securely again afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/copies_removed.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

using tb::db::Connection;

// Frames in the log after `remove` ran on a log emptied first.
int frames_written_by(Connection& c, const char* remove) {
    if (!c.exec_batch("PRAGMA wal_checkpoint(TRUNCATE)").ok() || !c.exec_batch(remove).ok()) return -1;
    auto frames = c.query_one<std::int64_t>("PRAGMA wal_checkpoint(PASSIVE)",
                                            [](const tb::db::Row& row) { return row.int64(1); });
    return frames.ok() ? static_cast<int>(frames.value()) : -1;
}

TEST(CopiesRemovedFast, ARemovalWritesOnlyThePagesThatNamedTheRow) {
    TempDir dir;
    auto opened = Connection::open(dir.path() / "t.db");
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    Connection& c = *opened.value();
    // Each row some hundred pages long.
    ASSERT_TRUE(c.exec_batch("PRAGMA secure_delete = ON; CREATE TABLE t (id INTEGER PRIMARY KEY, b BLOB); "
                             "INSERT INTO t VALUES (1, randomblob(400000)), (2, randomblob(400000))")
                    .ok());

    const int securely = frames_written_by(c, "DELETE FROM t WHERE id = 1");
    EXPECT_GT(securely, 90);

    int fast = -1;
    {
        const tb::db::CopiesRemovedFast copies(c);
        EXPECT_EQ(c.scalar_int("PRAGMA secure_delete").value(), 2);
        fast = frames_written_by(c, "DELETE FROM t WHERE id = 2");
    }
    EXPECT_GE(fast, 1);
    EXPECT_LT(fast, 10);
    EXPECT_EQ(c.scalar_int("PRAGMA secure_delete").value(), 1);
    EXPECT_EQ(c.scalar_int("SELECT COUNT(*) FROM t").value(), 0);
    EXPECT_EQ(c.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// A connection that does not delete securely is left so.
TEST(CopiesRemovedFast, AConnectionThatDoesNotDeleteSecurelyIsLeftAsItIs) {
    TempDir dir;
    auto opened = Connection::open(dir.path() / "t.db");
    ASSERT_TRUE(opened.ok());
    Connection& c = *opened.value();
    ASSERT_TRUE(c.exec_batch("PRAGMA secure_delete = OFF").ok());
    {
        const tb::db::CopiesRemovedFast copies(c);
        EXPECT_EQ(c.scalar_int("PRAGMA secure_delete").value(), 0);
    }
    EXPECT_EQ(c.scalar_int("PRAGMA secure_delete").value(), 0);
}

}  // namespace
}  // namespace tbtest
