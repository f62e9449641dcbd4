// A start with nothing new skips the migration check and the seeding; any
// write since brings them back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "db/database.hpp"
#include "db/seed.hpp"
#include "db/start_stamp.hpp"
#include "support/database_start.hpp"
#include "support/temp_dir.hpp"

using namespace tb;
using namespace tb::db;
using tbtest::count_rows;
using tbtest::start_database;
using tbtest::TempDir;
namespace fs = std::filesystem;

namespace {

std::atomic<int> g_probe_runs{0};

// A seeding step that only counts how often seeding ran.
Result<void> count_probe(Connection&) {
    ++g_probe_runs;
    return {};
}

void register_probe() {
    static const bool once = [] {
        register_tool_seeder({"start-stamp-probe", 100000, count_probe});
        return true;
    }();
    (void)once;
}

// File times move in coarse steps; a start right after a write does not
// record the database.
void let_the_file_time_settle() { std::this_thread::sleep_for(std::chrono::milliseconds(80)); }

// Two starts in a row: the second finds nothing to seed and records that.
void start_twice(const fs::path& dir) {
    { ASSERT_TRUE(start_database(dir)); }
    let_the_file_time_settle();
    { ASSERT_TRUE(start_database(dir)); }
    ASSERT_TRUE(fs::exists(dir / kStartStampFile));
}

constexpr const char* kEmptyLibrary = "UPDATE rot_common_replies SET deleted_at = '2025-01-01T00:00:00+00:00'";
constexpr const char* kLiveReplies = "SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL";

}  // namespace

TEST(DbStartStamp, NothingNewSkipsSeedingAndACheckpointedWriteBringsItBack) {
    register_probe();
    TempDir dir;
    start_twice(dir.path());
    const int runs = g_probe_runs;
    {
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        EXPECT_EQ(count_rows(*c, kLiveReplies), 20);
    }
    EXPECT_EQ(g_probe_runs, runs) << "a start with nothing new seeded again";

    // Another program empties a library and closes: its write is in the
    // database file itself by the next start.
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE((*c)->exec_batch(kEmptyLibrary).ok());
    }
    ASSERT_FALSE(fs::exists(dir.path() / "tollbrae.db-wal"));
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(g_probe_runs, runs + 1);
    EXPECT_EQ(count_rows(*c, kLiveReplies), 20);
}

TEST(DbStartStamp, AWriteStillInTheLogIsSeen) {
    register_probe();
    TempDir dir;
    start_twice(dir.path());
    const int runs = g_probe_runs;
    // The writer stays open: its change is only in the write-ahead log.
    auto writer = Connection::open(dir.path() / "tollbrae.db");
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE((*writer)->exec_batch(kEmptyLibrary).ok());
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(g_probe_runs, runs + 1);
    EXPECT_EQ(count_rows(*c, kLiveReplies), 20);
}

TEST(DbStartStamp, AStartThatSeedsRemovesAnOutdatedStamp) {
    TempDir dir;
    start_twice(dir.path());
    {
        auto c = Connection::open(dir.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE((*c)->exec_batch(kEmptyLibrary).ok());
    }
    // This start revives the library: it wrote, so it records nothing.
    { ASSERT_TRUE(start_database(dir.path())); }
    EXPECT_FALSE(fs::exists(dir.path() / kStartStampFile));
}
