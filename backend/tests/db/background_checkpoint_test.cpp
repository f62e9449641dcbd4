// The writer's commits never copy the log back into the database file
// themselves: a thread of its own does, once the writer is quiet.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/hold_points.hpp"
#include "db/background_checkpoint.hpp"
#include "db/log_at_rest.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using tb::db::Connection;

std::int64_t bytes_of(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? -1 : static_cast<std::int64_t>(n);
}

TEST(BackgroundCheckpoint, TheWriterLeavesTheLogToItsOwnThread) {
    TempDir dir;
    const fs::path file = dir.path() / "t.db";
    {
        auto c = Connection::open(file);
        ASSERT_TRUE(c.ok()) << c.error().message();
        Connection& writer = *c.value();
        ASSERT_TRUE(tb::db::checkpoint_in_background(writer));
        // SQLite's own checkpoint in the commit is off for this connection.
        EXPECT_EQ(writer.scalar_int("PRAGMA wal_autocheckpoint").value(), 0);

        ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
        const std::int64_t before = bytes_of(file);
        // Some 1,500 pages, in commits of about a hundred.
        for (int i = 0; i < 15; ++i)
            ASSERT_TRUE(writer
                            .exec_batch("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100) "
                                        "INSERT INTO t SELECT randomblob(4000) FROM n")
                            .ok());
        // Once the commits stop, the pages reach the database file.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (bytes_of(file) < before + 1000 * 4096 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GE(bytes_of(file), before + 1000 * 4096);
    }
    // Closing the writer stopped the thread; the file reads whole.
    auto again = Connection::open(file);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value()->scalar_int("SELECT COUNT(*) FROM t").value(), 1500);
    EXPECT_EQ(again.value()->scalar_text("PRAGMA integrity_check").value(), "ok");
}

// Frames in the log, as a checkpoint of another connection counts them
// (-1 while the thread's own checkpoint runs: it is asked again then).
int log_frames(const fs::path& file) {
    auto c = Connection::open(file);
    if (!c.ok()) return -1;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (true) {
        auto r = c.value()->query_one<std::int64_t>("PRAGMA wal_checkpoint(PASSIVE)",
                                                    [](const tb::db::Row& row) { return row.int64(1); });
        if (!r.ok()) return -1;
        if (r.value() >= 0 || std::chrono::steady_clock::now() > give_up) return static_cast<int>(r.value());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Some 1,100 pages, in commits of about a hundred.
void write_pages(Connection& writer) {
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(writer
                        .exec_batch("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100) "
                                    "INSERT INTO t SELECT randomblob(4000) FROM n")
                        .ok());
}

// One piece of work of about a hundred pages, under `lock`.
void write_a_piece(Connection& writer, tb::FairMutex& lock) {
    std::unique_lock held(lock);
    ASSERT_TRUE(writer
                    .exec_batch("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100) "
                                "INSERT INTO t SELECT randomblob(4000) FROM n")
                    .ok());
}

// Saves of one small row each, under `lock`, `pause` apart, on a thread of
// their own until stopped; `made` counts those committed.
struct SavesBeside {
    SavesBeside(Connection& writer, tb::FairMutex& lock, std::chrono::microseconds pause)
        : thread([this, &writer, &lock, pause] {
              while (!stopping) {
                  {
                      std::unique_lock held(lock);
                      if (writer.exec_batch("INSERT INTO t VALUES (x'01')").ok()) ++made;
                  }
                  std::this_thread::sleep_for(pause);
              }
          }) {}
    ~SavesBeside() { stop(); }
    void stop() {
        stopping = true;
        if (thread.joinable()) thread.join();
    }
    std::atomic<bool> stopping{false};
    std::atomic<int> made{0};
    std::thread thread;  // last: it starts once the counts are there
};

// A second connection to `file` inside a read of its one row: a reader on
// that snapshot until it commits. Null when it could not begin.
std::unique_ptr<Connection> reader_in_a_read(const fs::path& file) {
    auto r = Connection::open(file);
    if (!r.ok() || !r.value()->exec_batch("BEGIN").ok()) return nullptr;
    auto rows = r.value()->scalar_int("SELECT COUNT(*) FROM t");
    if (!rows.ok() || rows.value() != 1) return nullptr;
    return std::move(r).value();
}

// A database file whose writer, behind `lock`, checkpoints in the background.
class CheckpointedWriter : public ::testing::Test {
protected:
    void SetUp() override {
        auto c = Connection::open(file);
        ASSERT_TRUE(c.ok()) << c.error().message();
        own = std::move(c).value();
        ASSERT_TRUE(tb::db::checkpoint_in_background(*own, &lock));
    }

    TempDir dir;
    const fs::path file = dir.path() / "t.db";
    tb::FairMutex lock;
    std::unique_ptr<Connection> own;
    Connection& writer() { return *own; }
};

// Once the whole log is copied, the thread starts it again itself, so that
// the next commit (a save) does not flush a new log header to disk; never
// while the writer's lock is held or asked for.
TEST_F(CheckpointedWriter, WithTheWriterFreeTheThreadStartsTheLogAgain) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("PRAGMA user_version = 7; CREATE TABLE t (b BLOB)").ok());
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    {
        std::unique_lock held(lock);
        const std::int64_t before = bytes_of(file);
        write_pages(writer);
        while (bytes_of(file) < before + 1000 * 4096 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GE(bytes_of(file), before + 1000 * 4096);
        // Copied, but left for the next commit to start again.
        EXPECT_GT(log_frames(file), 1000);
    }
    write_pages(writer);
    // Zero is seen while the restart is under way: the log's header is
    // started again before its one frame is committed.
    int frames = log_frames(file);
    while (frames != 1 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        frames = log_frames(file);
    }
    // One frame: the write that started it again, which changed nothing.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(writer.scalar_int("PRAGMA user_version").value(), 7);
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t").value(), 2200);
    ASSERT_TRUE(writer.exec_batch("INSERT INTO t VALUES (x'00')").ok());
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// When a commit comes in between the copy and the thread's start of the log
// (another connection's, here), the log cannot start again and the thread's
// write lands at its end: that commit must not copy the log to the database
// there and then, as SQLite's automatic checkpoint would, under the writer.
TEST_F(CheckpointedWriter, TheWriteThatStartsTheLogNeverCopiesItUnderTheWriter) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
    auto o = Connection::open(file);
    ASSERT_TRUE(o.ok());
    Connection& other = *o.value();
    // Its commits neither ask the thread for a checkpoint nor run one.
    ASSERT_TRUE(other.exec_batch("PRAGMA wal_autocheckpoint = 0").ok());

    std::mutex m;
    std::condition_variable cv;
    bool reached = false, go = false;
    std::int64_t before = -1;
    tb::hold_points::HoldAt hold(tb::db::kStartingTheLogHold, [&] {
        std::unique_lock lk(m);
        if (reached) return;
        reached = true;
        cv.notify_all();
        cv.wait(lk, [&] { return go; });
    });
    write_pages(writer);
    {
        std::unique_lock lk(m);
        ASSERT_TRUE(cv.wait_for(lk, std::chrono::minutes(2), [&] { return reached; }));
    }
    write_pages(other);
    before = bytes_of(file);
    {
        std::lock_guard lk(m);
        go = true;
    }
    cv.notify_all();
    // Given once the thread's write has committed and let the writer go.
    { std::unique_lock held(lock); }
    EXPECT_LT(bytes_of(file), before + 1000 * 4096);
    EXPECT_GT(log_frames(file), 1000);
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t").value(), 2200);
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// A log past its long mark is checkpointed without waiting for the commits
// to pause, but never more than once a quiet spell (50 ms): while a reader
// keeps an older snapshot no checkpoint can copy the whole log, and one at
// every commit would flush the disk twice for each save. Once the reader
// lets go, the log is copied all the same.
TEST_F(CheckpointedWriter, ALongLogHeldByAReaderIsNotCheckpointedAtEveryCommit) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB); INSERT INTO t VALUES (x'00')").ok());
    std::unique_ptr<Connection> on_snapshot = reader_in_a_read(file);
    ASSERT_TRUE(on_snapshot);
    Connection& reader = *on_snapshot;
    // Some 8,400 pages after the reader's snapshot, in commits of about a
    // hundred: the log is past its long mark and stays there.
    for (int i = 0; i < 84; ++i)
        ASSERT_TRUE(writer
                        .exec_batch("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100) "
                                    "INSERT INTO t SELECT randomblob(4000) FROM n")
                        .ok());
    // The first checkpoint of the long log: it copies what the reader allows.
    const std::uint64_t first = tb::db::background_checkpoints_run();
    const auto first_give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (tb::db::background_checkpoints_run() == first && std::chrono::steady_clock::now() < first_give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(tb::db::background_checkpoints_run(), first);
    const std::uint64_t before = tb::db::background_checkpoints_run();
    const auto started = std::chrono::steady_clock::now();
    constexpr int kCommits = 300;
    for (int i = 0; i < kCommits; ++i) ASSERT_TRUE(writer.exec_batch("INSERT INTO t VALUES (x'01')").ok());
    const auto spent = std::chrono::steady_clock::now() - started;
    const std::uint64_t run = tb::db::background_checkpoints_run() - before;
    const auto spells = std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() / 50;
    EXPECT_LE(run, static_cast<std::uint64_t>(spells + 2)) << "in " << kCommits << " commits";

    ASSERT_TRUE(reader.exec_batch("COMMIT").ok());
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (bytes_of(file) < 8000 * 4096 && std::chrono::steady_clock::now() < give_up) {
        ASSERT_TRUE(writer.exec_batch("INSERT INTO t VALUES (x'02')").ok());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(bytes_of(file), 8000 * 4096);
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// Work written piece after piece, with saves landing between the pieces,
// never lets the log stand copied whole as a transaction starts: SQLite then
// never starts it again, and it grows by every piece for as long as the work
// goes on, each write lengthening the file. Waiting between two pieces once
// it is long, the work has it copied and started again, the saves that came
// in the meantime included.
TEST_F(CheckpointedWriter, WorkInPiecesHasTheLogStartedAgainBetweenItsPieces) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
    SavesBeside saves(writer, lock, std::chrono::microseconds(500));
    int frames = -1;
    {
        const tb::db::ManyShortWrites many;
        // Some 20,000 pages, in pieces of about a hundred.
        for (int i = 0; i < 200; ++i) {
            ASSERT_NO_FATAL_FAILURE(write_a_piece(writer, lock));
            many.between_pieces();
        }
        // Counted while the saves still come: the log holds less than the
        // pieces wrote, so it was started again as they went.
        frames = log_frames(file);
    }
    saves.stop();
    EXPECT_GT(saves.made.load(), 0);
    EXPECT_GE(frames, 0);
    EXPECT_LT(frames, 20000);
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t WHERE length(b) = 4000").value(), 20000);
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t WHERE length(b) = 1").value(), saves.made.load());
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// How many times the log beside `file` has been started again: the count
// its header carries (big-endian, after the magic number, the format and
// the page size), read from the file as it stands, with no connection that
// could copy or start it itself.
std::uint32_t log_starts(const fs::path& file) {
    std::ifstream in(file.string() + "-wal", std::ios::binary);
    unsigned char header[16] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    return std::uint32_t{header[12]} << 24 | std::uint32_t{header[13]} << 16 | std::uint32_t{header[14]} << 8 |
           header[15];
}

// Saves of about eight pages each, one after another with a millisecond
// between them (a page's autosaves, faster), under the writer's lock, until
// `enough` says so or `most_pages` are written; answers the pages written.
template <class Enough>
int save_until(Connection& writer, tb::FairMutex& lock, int most_pages, Enough&& enough) {
    int written = 0;
    while (written < most_pages && !enough()) {
        {
            std::unique_lock held(lock);
            if (!writer
                     .exec_batch("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8) "
                                 "INSERT INTO t SELECT randomblob(4000) FROM n")
                     .ok())
                return -1;
        }
        written += 8;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return written;
}

// The length of a log of `frames` frames of 4 KB pages.
constexpr std::int64_t log_file_of(int frames) { return 32 + std::int64_t{frames} * (24 + 4096); }

// Ordinary saves that follow each other without a quiet spell never let
// the log stand copied whole as a save begins: SQLite never starts it again,
// and it grows by every save for as long as they come (a week of autosaves).
// Once it is long, the thread takes the writer between two saves, copies
// what they added since its checkpoint and starts it again, again and again.
TEST_F(CheckpointedWriter, SavesThatNeverPauseHaveTheLogStartedAgain) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
    const std::uint32_t before = log_starts(file);
    // Three times started again well within 60,000 pages, fifteen long logs.
    const int written = save_until(writer, lock, 60000, [&] { return log_starts(file) >= before + 3; });
    ASSERT_GT(written, 0);
    EXPECT_GE(log_starts(file), before + 3) << "after " << written << " pages";
    // Counted while it is short again: what the saves wrote since.
    const int frames = log_frames(file);
    EXPECT_GE(frames, 0);
    EXPECT_LT(frames, 4000);
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t").value(), written);
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// On a disk so busy that each copy of the log, flushing it, lasts as long as
// the saves take to add a few hundred pages more, the copies made with the
// writer free never come down to a few pages: the log is started again all
// the same once it is past the length its file is kept to, rather than grow
// for as long as the saves come.
TEST_F(CheckpointedWriter, SavesOnABusyDiskStillHaveTheLogStartedAgain) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
    std::atomic<int> written{0};
    std::atomic<bool> saving{true};
    // Every copy made to catch up ends once the saves have added 200 pages.
    tb::hold_points::HoldAt busy_disk(tb::db::kCaughtUpHold, [&] {
        const int from = written.load();
        while (saving && written.load() < from + 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const std::uint32_t before = log_starts(file);
    // `enough` is asked before each save of eight pages.
    int asked = 0;
    const int total = save_until(writer, lock, 60000, [&] {
        written = 8 * asked++;
        return log_starts(file) > before;
    });
    saving = false;
    ASSERT_GT(total, 0);
    EXPECT_GT(log_starts(file), before) << "after " << total << " pages";
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t").value(), total);
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// On a disk busy with other work, where the flush made with the writer free
// before its last pages are copied under it is slow (so would the flushes
// under it be, every save waiting), saves past the length the log's file is
// kept to do not have the writer taken for them: only once the log is far
// longer (some 12,000 pages) is it copied and started again all the same.
TEST_F(CheckpointedWriter, ASlowFlushPutsOffTheLastPagesUnderTheWriter) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
    std::atomic<int> written{0};
    std::atomic<bool> saving{true};
    // The copies made with the writer free never catch up, as above.
    tb::hold_points::HoldAt busy_disk(tb::db::kCaughtUpHold, [&] {
        const int from = written.load();
        while (saving && written.load() < from + 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Every flush lasts while five saves are made, a millisecond apart.
    tb::hold_points::HoldAt slow_flush(tb::db::kFlushedBeforeTheLastPagesHold, [&] {
        const int from = written.load();
        while (saving && written.load() < from + 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The log's file at the first copy of its last pages under the writer:
    // it has grown to the log's length then.
    std::atomic<std::int64_t> file_at_the_copy{-1};
    tb::hold_points::HoldAt copied(tb::db::kLastPagesUnderTheWriterHold, [&] {
        std::int64_t none = -1;
        file_at_the_copy.compare_exchange_strong(none, bytes_of(file.string() + "-wal"));
    });
    int asked = 0;
    const int total = save_until(writer, lock, 60000, [&] {
        written = 8 * asked++;
        return file_at_the_copy.load() >= 0;
    });
    saving = false;
    ASSERT_GT(total, 0);
    EXPECT_GE(file_at_the_copy.load(), log_file_of(12000)) << "after " << total << " pages";
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t").value(), total);
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// Work in pieces waiting between two of them, on a disk so busy that no copy
// made with the writer free catches up with the saves beside it: the work
// goes on with the log as it is rather than have the last pages copied with
// the writer held, where every save would wait behind the copy's flushes.
// Once the work is done and the saves have stopped, the log is copied and
// started again, and its file cut back.
TEST_F(CheckpointedWriter, WorkInPiecesNeverHasTheSavesBesideItWaitForItsCopy) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
    const std::uint32_t before = log_starts(file);
    SavesBeside saves(writer, lock, std::chrono::milliseconds(5));
    // Every copy made to catch up ends only once a save has committed after
    // it began.
    tb::hold_points::HoldAt busy_disk(tb::db::kCaughtUpHold, [&] {
        const int from = saves.made.load();
        while (!saves.stopping && saves.made.load() == from)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    std::atomic<int> copied_under_the_writer{0};
    tb::hold_points::HoldAt counted(tb::db::kLastPagesUnderTheWriterHold, [&] { ++copied_under_the_writer; });
    {
        const tb::db::ManyShortWrites many;
        // Some 6,000 pages, in pieces of about a hundred: past a long log,
        // waited for between two pieces (and far from the length at which
        // its last pages are copied under the writer all the same).
        for (int i = 0; i < 60; ++i) {
            ASSERT_NO_FATAL_FAILURE(write_a_piece(writer, lock));
            many.between_pieces();
        }
    }
    saves.stop();
    EXPECT_EQ(copied_under_the_writer.load(), 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    auto started_again = [&] {
        std::unique_lock held(lock);  // a restart under way has committed
        return log_starts(file) > before && bytes_of(file.string() + "-wal") <= log_file_of(8000);
    };
    while (!started_again() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(started_again());
    EXPECT_GT(saves.made.load(), 0);
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t WHERE length(b) = 4000").value(), 6000);
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t WHERE length(b) = 1").value(), saves.made.load());
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// A reader on an old snapshot keeps the log from being copied past it, so
// it grows while the reader reads, with the saves never made to wait for a
// try that cannot succeed (the thread does not take the writer for it).
// Once the reader lets go, the log starts again and its file, which SQLite
// would leave at its longest until the program stops, is cut back.
TEST_F(CheckpointedWriter, AnOldSnapshotKeepsTheLogLongOnlyWhileItIsRead) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB); INSERT INTO t VALUES (x'00')").ok());
    std::unique_ptr<Connection> on_snapshot = reader_in_a_read(file);
    ASSERT_TRUE(on_snapshot);
    Connection& reader = *on_snapshot;

    std::atomic<int> writer_taken{0};
    tb::hold_points::HoldAt count(tb::db::kStartingTheLogHold, [&] { ++writer_taken; });
    const std::uint32_t before = log_starts(file);
    // Three long logs' worth while the reader reads.
    ASSERT_EQ(save_until(writer, lock, 12000, [] { return false; }), 12000);
    EXPECT_EQ(log_starts(file), before);
    EXPECT_GT(bytes_of(file.string() + "-wal"), log_file_of(12000));
    EXPECT_LE(writer_taken.load(), 3);

    ASSERT_TRUE(reader.exec_batch("COMMIT").ok());
    // Twice the long log kept: cut back to it once started again.
    const int more = save_until(writer, lock, 40000, [&] {
        std::unique_lock held(lock);  // a restart under way has committed
        return bytes_of(file.string() + "-wal") <= log_file_of(8000);
    });
    EXPECT_GT(log_starts(file), before);
    EXPECT_LE(bytes_of(file.string() + "-wal"), log_file_of(8000)) << "after " << more << " more pages";
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t").value(), 1 + 12000 + more);
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// A log file left long (a reader held the log while it grew) is cut back
// once the log has started again a thousand frames at a time, each cut with
// the writer held, rather than all at once under it (some 45 ms for a file
// of 180 MB, every save waiting); the saves made between the cuts stand.
TEST_F(CheckpointedWriter, TheLogsFileIsCutBackAPieceAtATime) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB); INSERT INTO t VALUES (x'00')").ok());
    std::unique_ptr<Connection> on_snapshot = reader_in_a_read(file);
    ASSERT_TRUE(on_snapshot);
    ASSERT_EQ(save_until(writer, lock, 12000, [] { return false; }), 12000);
    ASSERT_TRUE(on_snapshot->exec_batch("COMMIT").ok());
    // The file's length as each cut begins, the writer held.
    std::mutex m;
    std::vector<std::int64_t> lengths;
    tb::hold_points::HoldAt cutting(tb::db::kCuttingTheLogFileHold, [&] {
        std::lock_guard lk(m);
        lengths.push_back(bytes_of(file.string() + "-wal"));
    });
    const int more = save_until(writer, lock, 40000, [&] {
        std::unique_lock held(lock);  // a cut under way has ended
        return bytes_of(file.string() + "-wal") <= log_file_of(8000);
    });
    EXPECT_LE(bytes_of(file.string() + "-wal"), log_file_of(8000)) << "after " << more << " more pages";
    std::lock_guard lk(m);
    lengths.push_back(bytes_of(file.string() + "-wal"));
    ASSERT_GE(lengths.size(), 5u);
    for (std::size_t i = 1; i < lengths.size(); ++i)
        EXPECT_LE(lengths[i - 1] - lengths[i], log_file_of(1000) - 32) << "cut " << i;
    EXPECT_EQ(writer.scalar_int("SELECT COUNT(*) FROM t").value(), 1 + 12000 + more);
    EXPECT_EQ(writer.scalar_text("PRAGMA integrity_check").value(), "ok");
}

// At close the thread is stopped, waiting for its checkpoint, and the
// connection empties the log itself; the connection then closes cleanly.
TEST_F(CheckpointedWriter, StoppedTheThreadLeavesTheLogToTheWriterToEmpty) {
    Connection& writer = this->writer();
    ASSERT_TRUE(writer.exec_batch("CREATE TABLE t (b BLOB)").ok());
    const std::uint64_t before = tb::db::background_checkpoints_run();
    write_pages(writer);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (tb::db::background_checkpoints_run() == before && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(tb::db::background_checkpoints_run(), before);
    write_pages(writer);
    {
        std::unique_lock held(lock);
        tb::db::stop_checkpoint_in_background(writer);
        // The thread went with the function that held it.
        EXPECT_FALSE(writer.exec_batch("SELECT tb_background_checkpoint_marker()").ok());
        EXPECT_TRUE(tb::db::empty_log(writer));
    }
    EXPECT_EQ(tb::db::log_bytes(file), 0u);
    EXPECT_EQ(writer.scalar_int("PRAGMA wal_autocheckpoint").value(), 0);
    own.reset();
    auto again = Connection::open(file);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value()->scalar_int("SELECT COUNT(*) FROM t").value(), 2200);
    EXPECT_EQ(again.value()->scalar_text("PRAGMA integrity_check").value(), "ok");
}

TEST(BackgroundCheckpoint, AMemoryDatabaseKeepsSQLitesOwn) {
    auto c = Connection::open_memory();
    ASSERT_TRUE(c.ok());
    EXPECT_FALSE(tb::db::checkpoint_in_background(*c.value()));
}

}  // namespace
}  // namespace tbtest
