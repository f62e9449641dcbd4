#include "db/background_checkpoint.hpp"

#include "base/hold_points.hpp"
#include "db/writer_trace.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace tb::db {

namespace {

using namespace std::chrono_literals;

// SQLite's own threshold for its automatic checkpoint.
constexpr int kCheckpointPages = 1000;
// A log this long is checkpointed even while commits keep coming, and then
// started again: saves that never leave a quiet spell (one after another for
// hours), like work writing piece after piece, never let SQLite find the log
// copied whole as a transaction begins, so it would grow for as long as they
// come, each write lengthening the file. Some 16 MB of 4 KB pages.
constexpr int kLongLogPages = 4 * kCheckpointPages;
// While work writes in pieces (and has the log started again between them),
// a log is checkpointed without a quiet spell only once it is this long: a
// checkpoint between two of its pieces, flushing the disk, makes the pieces
// and the saves beside them wait behind the flush.
constexpr int kOverdueInPiecesPages = 2 * kLongLogPages;
// When the thread starts the log again its file is cut back to this length
// (SQLite leaves it at its longest): twice a long log, so that the usual
// round of a long log copied and started again writes over the file in
// place, and only a log that a long reader or a long run let grow further is
// cut, once, rather than keep its length until the program stops.
constexpr int kKeptLogPages = 2 * kLongLogPages;
// How long the writer must have made no commit for the checkpoint to start.
constexpr auto kQuiet = 50ms;
// How long work written in pieces waits at most between two of them for the
// log to be copied and started again. It waits for the round to end, as
// long as the disk takes to copy the log: given up sooner, the work would
// write on at full speed while the copy chases it, never catching up on a
// busy disk, and the log would grow by the whole run. This is only the
// bound of a disk that has all but stopped.
constexpr auto kLongestPause = 10s;
// How long the thread tries for the writer, to start a long log again, while
// saves keep coming (a save holding it meanwhile is let finish), and while
// work waits between its pieces, when only the saves beside it take the
// writer and the wait would be lost with the try.
constexpr auto kTryForTheWriter = 20ms;
constexpr auto kTryForTheWriterBetweenPieces = 250ms;
// A long log is started again once a checkpoint with the writer free has
// copied all of it and nothing came in meanwhile; what came in is copied by
// another, with the writer free, for as long as `kCatchUpFor`. Where pages
// are copied with the writer held all the same (see `restart_log`): a log
// of ordinary saves past the length its file is kept to, and one that work
// in pieces let grow to `kPiecesLastResortPages`. The readers still in the
// log are waited for with the writer held, as long as `kWaitForReaders` at
// most.
constexpr int kFewPages = 100;
constexpr auto kCatchUpFor = 250ms;
// Work waiting between its pieces waits longer for the copies to catch up
// rather than have the saves beside it wait behind pages copied with the
// writer held: it is the work that is slowed, not the saves. Copying even a
// few pages under the writer flushes the log and the database file with
// every save waiting, and on a disk shared with other work those flushes
// took close to a second. A round that does not catch up in this time lets
// the work go on with the log as it is, to be tried again once it has grown
// by a long log more.
constexpr auto kCatchUpBetweenPiecesFor = 2s;
// How long a copy made to catch up waits for the next commit, so that it
// starts right after one: the gap between two saves is the copy's chance to
// find nothing new once it ends.
constexpr auto kWaitForACommit = 25ms;
constexpr auto kJustCommitted = 1ms;
// A log that work in pieces let grow this long (some 65 MB: rounds that
// could not catch up one after another, on a disk busy for a long while)
// has its last pages copied under the writer all the same, so that a long
// run never fills the disk with its log.
constexpr int kPiecesLastResortPages = 2 * kKeptLogPages;
// Saves past the length the log's file is kept to have its last pages copied
// under the writer only when a flush made with it free has just shown the
// disk quick: on a disk busy with other work that flush took close to 50 ms,
// and the flushes then made under the writer as long, every save waiting.
// Else the try is made again a moment later, the log growing meanwhile, up
// to this length (some 49 MB of 4 KB pages), where it is copied whatever
// the disk.
constexpr auto kQuickFlush = 4ms;
constexpr int kSavesLastResortPages = kKeptLogPages + kLongLogPages;
constexpr auto kWaitForReaders = 5ms;
// The log's file, once the log has started again, is cut back to the length
// it is kept to this many frames at a time, each with the writer held: cut
// at once (as SQLite cuts it in the commit that starts the log) a file of
// some 180 MB took 45 ms, every save waiting.
constexpr int kCutFramesAtATime = 1000;

std::atomic<std::uint64_t> g_checkpoints_run{0};
std::atomic<int> g_many_short_writes{0};

struct Checkpointer {
    std::string file;
    std::mutex m;
    std::condition_variable cv;
    bool wanted = false;
    bool stopping = false;
    int pages = 0;               // the log's length at the last commit
    std::uint64_t commits = 0;   // commits seen, to tell a quiet writer
    // Set while work writing in pieces waits, between two of them, for the
    // log to be copied and started again; `rounds` counts the rounds done.
    bool pieces_wait = false;
    std::uint64_t rounds = 0;
    std::condition_variable round_done;
    // The log's length once the thread's own write (starting it again) has
    // committed: short when it did start again.
    std::atomic<int> own_log_pages{-1};
    // How long the log must be for the thread to take the writer to start
    // it again (while saves keep coming, or between two pieces of work).
    // After a try that could not (a reader still in the log), not before it
    // has grown by a thousand pages more (work in pieces: a long log more):
    // a reader that stays costs the saves one try in so many pages, not one
    // a checkpoint.
    int restart_at = kLongLogPages;
    std::thread thread;
    sqlite3* own = nullptr;
    FairMutex* writer_lock = nullptr;

    // Told of every commit, for a copy that waits for one to start after it.
    std::condition_variable commit_seen;
    std::chrono::steady_clock::time_point last_commit_at{};

    // Called by the writer's commit, under nothing but this object's lock.
    void committed(int log_pages) {
        std::lock_guard lk(m);
        ++commits;
        pages = log_pages;
        last_commit_at = std::chrono::steady_clock::now();
        commit_seen.notify_all();
        if (log_pages < kCheckpointPages || wanted) return;
        wanted = true;
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        cv.notify_one();
    }

    std::uint64_t commits_seen() {
        std::lock_guard lk(m);
        return commits;
    }
    int log_pages_now() {
        std::lock_guard lk(m);
        return pages;
    }
    bool committed_since(std::uint64_t seen) { return commits_seen() != seen; }
    // Returns right after a commit: at once when one has just been made,
    // otherwise once the next is (`kWaitForACommit` at most).
    void start_after_a_commit() {
        std::unique_lock lk(m);
        if (std::chrono::steady_clock::now() - last_commit_at < kJustCommitted) return;
        const std::uint64_t seen = commits;
        commit_seen.wait_for(lk, kWaitForACommit, [&] { return stopping || commits != seen; });
    }
    bool stopping_now() {
        std::lock_guard lk(m);
        return stopping;
    }

    // How the thread goes about starting the log again after a checkpoint
    // that copied it whole.
    enum class Restart {
        if_free,     // only if the writer is free and nothing was committed meanwhile
        long_log,    // the log is long: the writer is waited for, briefly
        for_pieces,  // work waits for it between two of its pieces: as for a long log
    };
    enum class Restarted { not_tried, started, failed };

    void run() {
        std::unique_lock lk(m);
        std::optional<std::chrono::steady_clock::time_point> last;
        while (true) {
            cv.wait(lk, [&] { return wanted || stopping; });
            if (stopping) return;
            // Wait for a pause in the commits, so the copy does not compete
            // with a run of writes (a save goes on while it runs anyway).
            while (!stopping && !pieces_wait &&
                   pages < (g_many_short_writes.load() > 0 ? kOverdueInPiecesPages : kLongLogPages)) {
                const std::uint64_t seen = commits;
                cv.wait_for(lk, kQuiet, [&] { return stopping || pieces_wait; });
                if (commits == seen) break;
            }
            // A long log is checkpointed without a pause in the commits, but
            // still no sooner than a quiet spell after the last checkpoint:
            // while a reader keeps an older snapshot none can copy it all, and
            // one at every commit would flush the disk twice for each save.
            if (last && !pieces_wait) cv.wait_until(lk, *last + kQuiet, [&] { return stopping || pieces_wait; });
            if (stopping) return;
            wanted = false;
            const Restart how = pieces_wait          ? Restart::for_pieces
                                : pages >= restart_at ? Restart::long_log
                                                      : Restart::if_free;
            // The wait between pieces is answered by this round (a commit
            // asking for a checkpoint meanwhile gets a round of its own).
            pieces_wait = false;
            const int asked_at = pages;
            const std::uint64_t seen = commits;
            lk.unlock();
            const Copied copied = checkpoint();
            last = std::chrono::steady_clock::now();
            g_checkpoints_run.fetch_add(1, std::memory_order_relaxed);
            const bool nearly_whole = copied.whole() || (how != Restart::if_free && copied.few_left());
            const Restarted restarted = nearly_whole ? restart_log(how, seen, copied) : Restarted::not_tried;
            if (restarted == Restarted::started) cut_log_file();
            lk.lock();
            if (restarted == Restarted::started) {
                pages = own_log_pages.load();  // until the next commit says
                restart_at = kLongLogPages;
            } else if (how == Restart::for_pieces) {
                restart_at = asked_at + kLongLogPages;
            } else if (restarted == Restarted::failed) {
                restart_at = asked_at + kCheckpointPages;
            }
            if (how == Restart::for_pieces) {
                ++rounds;
                round_done.notify_all();
            }
            // Another connection's checkpoint was under way: this one is
            // tried again a moment later rather than at the next thousand
            // pages.
            if (copied.busy) {
                wanted = true;
                cv.wait_for(lk, kQuiet, [&] { return stopping; });
            }
        }
    }

    // What a checkpoint copied: `log`, the log's pages when it began (-1
    // when it could not run), and `left`, the pages it left (a reader still
    // reading them).
    struct Copied {
        int log = -1, left = -1;
        bool busy = false;  // another connection's checkpoint was under way
        bool whole() const { return log > 0 && left == 0; }
        bool few_left() const { return log > 0 && left >= 0 && left <= kFewPages; }
    };
    Copied checkpoint() {
        if (!own) {
            if (sqlite3_open_v2(file.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                std::fprintf(stderr, "[database] cannot open the checkpoint connection: %s\n",
                             own ? sqlite3_errmsg(own) : "out of memory");
                sqlite3_close_v2(own);
                own = nullptr;
                return {};
            }
            // A connection finds the log only once it has read the database:
            // until then a checkpoint on it is taken for one without a log
            // and does nothing.
            if (sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "[database] cannot read through the checkpoint connection: %s\n",
                             sqlite3_errmsg(own));
                sqlite3_close_v2(own);
                own = nullptr;
                return {};
            }
            // The restart below never waits for the database: another
            // process writing it is left to start the log itself.
            sqlite3_busy_timeout(own, 0);
            // As the writer's own connection: the restart's write (which
            // changes nothing) then flushes only the log's new header, not
            // its commit as well, while it holds the writer. A checkpoint
            // still flushes the log before it copies and the database after.
            sqlite3_exec(own, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
            // The log's file is cut back by the thread itself, once the
            // log has started again (`cut_log_file`): SQLite would cut it in
            // the commit that starts it, under the writer, all at once.
            read_frame_bytes();
            // Nor may the restart's commit checkpoint: when a commit came in
            // between and the log cannot start again, the write lands at its
            // end, and SQLite's automatic checkpoint would then copy the
            // whole log to the database there and then, under the writer.
            sqlite3_wal_autocheckpoint(own, 0);
            sqlite3_wal_hook(
                own,
                [](void* self, sqlite3*, const char*, int log_pages) {
                    static_cast<Checkpointer*>(self)->own_log_pages = log_pages;
                    return SQLITE_OK;
                },
                this);
        }
        int log = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
        if (rc == SQLITE_BUSY) return {.busy = true};
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "[database] background checkpoint failed: %s\n", sqlite3_errmsg(own));
            return {};
        }
        return {.log = log, .left = log - copied};
    }

    // The bytes of one frame of the log: a header and one database page.
    long long frame_bytes = 24 + 4096;
    void read_frame_bytes() {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(own, "PRAGMA page_size", -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW)
            frame_bytes = 24 + sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
    }
    // The length of a log file of `frames` frames.
    long long log_file_bytes(long long frames) const { return 32 + frames * frame_bytes; }

    // The commits counted as the thread's own write started the log again.
    std::uint64_t commits_at_restart = 0;

    // Once the log has started again, its file (which SQLite leaves at its
    // longest) is cut back to `kKeptLogPages` frames from its end, a few
    // frames at a time, each cut with the writer free taken (never in turn)
    // and SQLite's own write lock held: no commit can then be writing past
    // the cut, and the cut never reaches the frames the log holds. The cut
    // stops where the log has grown into the file again.
    void cut_log_file() {
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(own, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
            !log->pMethods)
            return;
        const long long kept = log_file_bytes(kKeptLogPages);
        while (!stopping_now()) {
            sqlite3_int64 size = 0;
            if (log->pMethods->xFileSize(log, &size) != SQLITE_OK || size <= kept) return;
            std::unique_lock held(*writer_lock, std::defer_lock);
            if (!take_the_writer(held, Restart::long_log)) return;
            const auto taken = writer_trace::Clock::now();
            const writer_trace::Label label("background checkpoint, the log's file cut back");
            if (sqlite3_exec(own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
            hold_points::reach(kCuttingTheLogFileHold);
            // The log's length now: the thread's own write's, unless the
            // writer has committed since.
            const long long frames = commits_seen() == commits_at_restart ? own_log_pages.load() : log_pages_now();
            const long long to = std::max({kept, static_cast<long long>(size) - kCutFramesAtATime * frame_bytes,
                                           log_file_bytes(frames)});
            const bool cut = frames >= 0 && to < size && log->pMethods->xTruncate(log, to) == SQLITE_OK;
            sqlite3_exec(own, "ROLLBACK", nullptr, nullptr, nullptr);
            if (writer_trace::enabled()) writer_trace::report(taken, taken, writer_trace::Clock::now());
            if (!cut) return;
        }
    }

    // The log and the database flushed to disk, with the writer free,
    // through this connection's own handles (a handle of our own, closed,
    // would drop SQLite's locks on the file). The copy of the last pages
    // must flush the log before it and the database after it, and the
    // restart's write the log's new header, all under the writer; what the
    // filesystem would flush with them (the files' last changes) is then
    // already on disk, so that those flushes take a moment rather than as
    // long as the disk is busy.
    void flush_to_disk() {
        for (const int op : {SQLITE_FCNTL_JOURNAL_POINTER, SQLITE_FCNTL_FILE_POINTER}) {
            sqlite3_file* f = nullptr;
            if (sqlite3_file_control(own, "main", op, &f) == SQLITE_OK && f && f->pMethods)
                f->pMethods->xSync(f, SQLITE_SYNC_NORMAL);
        }
    }

    // The writer taken for the restart: a save that holds it meanwhile is
    // let finish, and the writer asked for again (a short log's try asks
    // once); never taken in turn, behind the saves waiting for it, and given
    // up when the thread is stopped (the close stops it holding the writer).
    bool take_the_writer(std::unique_lock<FairMutex>& held, Restart how) {
        const auto until = std::chrono::steady_clock::now() +
                           (how == Restart::for_pieces ? kTryForTheWriterBetweenPieces : kTryForTheWriter);
        while (!held.try_lock() && how != Restart::if_free && std::chrono::steady_clock::now() < until &&
               !stopping_now())
            std::this_thread::sleep_for(200us);
        return held.owns_lock();
    }

    // The log, copied whole, started again from its beginning: SQLite does
    // that in the first write after such a checkpoint (when no reader still
    // reads from the log), flushing the log's new header before the write
    // goes on. Here that write sets the database's user version to the value
    // it has, which changes nothing, so the flush falls on this thread
    // rather than on the next save. A short log only with the writer free,
    // nobody waiting for it and nothing committed since the copy (`seen`,
    // the commits counted when it began): otherwise the next quiet spell's
    // checkpoint tries again. A long log, and work waiting between its
    // pieces, has what came in during its copy copied again with the writer
    // free until nothing did, and the readers still in the log waited for
    // under it: saves that never pause would otherwise have it grow for as
    // long as they come.
    Restarted restart_log(Restart how, std::uint64_t seen, Copied copied) {
        // Nor while work writes piece after piece, unless it waits for it
        // between two pieces: the flush would fall in a gap between two
        // pieces, where a save slipping in would wait for it (the work has
        // the log started again between its pieces once it is long).
        if (!writer_lock || (g_many_short_writes.load() > 0 && how != Restart::for_pieces)) return Restarted::not_tried;
        // Any flush made with the writer held is a flush every save asked
        // for meanwhile waits behind, and on a shared disk one flush of a
        // single page can take hundreds of milliseconds. The writer is taken
        // at once only when a copy made with it free has copied the whole
        // log (it flushed the log before and the database after) and nothing
        // was committed since it began: the restart's own write, flushing
        // the log's new header, is then the one flush made under it. What
        // saves add while a copy runs is copied again with the writer free,
        // round after round, until one finds nothing new, for as long as
        // `kCatchUpFor` (`kCatchUpBetweenPiecesFor` while work waits between
        // its pieces); then the try is given up and made again a moment
        // later. Each copy starts right after a commit, so that the gap
        // before the next save is all its own. Only where giving up would
        // let the log grow for good is what the last copy let in copied with
        // the writer held (after a flush with it free): a log of saves past
        // the length its file is kept to (once that flush was quick, or past
        // `kSavesLastResortPages` whatever the disk; what came in during the
        // flush copied with the writer free first), and one that work in
        // pieces let grow to `kPiecesLastResortPages`. Work waiting between
        // its pieces otherwise goes on with the log as it is: the saves
        // beside it never wait behind its copy, and the next round comes a
        // long log later.
        // For saves alone, a round that lets in more than a few pages and
        // more than half what the one before let in is the last: on a disk
        // so busy that every copy, flushing it, lasts as long as the saves
        // take to add as much again, the rounds would never come down to
        // nothing new.
        const bool waits = how != Restart::if_free;
        std::unique_lock held(*writer_lock, std::defer_lock);
        const auto give_up_at =
            std::chrono::steady_clock::now() + (how == Restart::for_pieces ? kCatchUpBetweenPiecesFor : kCatchUpFor);
        int let_in_before = std::numeric_limits<int>::max();
        bool last_pages_held = false;
        for (int round = 1;; ++round) {
            // A short log with commits since its copy is left to the next
            // quiet spell's checkpoint.
            if (!waits && committed_since(seen)) return Restarted::not_tried;
            if (copied.whole()) {
                // Never in turn, behind saves waiting for the writer: a save
                // holding it is about to commit and make the copy stale.
                if (held.try_lock()) {
                    if (!committed_since(seen)) break;
                    held.unlock();
                }
                if (!waits) return Restarted::not_tried;
            } else if (!waits) {
                return Restarted::not_tried;
            }
            if (stopping_now()) return Restarted::not_tried;
            const bool news = committed_since(seen);
            const int now = log_pages_now();
            const int let_in = news ? std::max(0, now - copied.log) : 0;
            const bool few = let_in <= kFewPages;
            const bool stalled = how != Restart::for_pieces && !few && round > 1 && let_in > let_in_before / 2;
            if (stalled || std::chrono::steady_clock::now() >= give_up_at) {
                if (now < (how == Restart::for_pieces ? kPiecesLastResortPages : kKeptLogPages))
                    return Restarted::not_tried;
                const auto flush_began = std::chrono::steady_clock::now();
                flush_to_disk();
                hold_points::reach(kFlushedBeforeTheLastPagesHold);
                const bool quick = std::chrono::steady_clock::now() - flush_began <= kQuickFlush;
                if (!quick && how != Restart::for_pieces && now < kSavesLastResortPages) return Restarted::not_tried;
                // What came in during the flush is copied with the writer
                // free too, so that the copy under it is of the few pages
                // the saves add meanwhile, its flushes short.
                if (news) start_after_a_commit();
                copied = checkpoint();
                if (copied.log <= 0) return Restarted::not_tried;
                if (!take_the_writer(held, how)) return Restarted::not_tried;
                last_pages_held = true;
                break;
            }
            if (!news) {
                // The writer held by work that has not committed (yet), or a
                // reader still in the pages the copy left: a moment later.
                std::this_thread::sleep_for(copied.whole() ? 200us : 1ms);
                if (copied.whole()) continue;
            }
            let_in_before = news ? let_in : let_in_before;
            if (news) start_after_a_commit();
            seen = commits_seen();
            copied = checkpoint();
            hold_points::reach(kCaughtUpHold);
            if (copied.log <= 0) return Restarted::not_tried;
        }
        const auto taken = writer_trace::Clock::now();
        const writer_trace::Label label(last_pages_held
                                            ? "background checkpoint, the log's last pages copied and the log started again"
                                            : "background checkpoint, the log started again");
        struct Traced {
            writer_trace::Clock::time_point taken;
            ~Traced() {
                if (writer_trace::enabled()) writer_trace::report(taken, taken, writer_trace::Clock::now());
            }
        } traced{taken};
        hold_points::reach(kStartingTheLogHold);
        if (last_pages_held) hold_points::reach(kLastPagesUnderTheWriterHold);
        // A failure of a short log's try costs nothing and keeps nothing
        // from the next one.
        const Restarted failed = how == Restart::if_free ? Restarted::not_tried : Restarted::failed;
        // A short log has nothing copied with the writer held: when another
        // connection committed meanwhile, the write below lands at the log's
        // end.
        if (how != Restart::if_free && !copy_the_rest()) return failed;
        if (sqlite3_exec(own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed;
        own_log_pages = -1;
        int version = 0;
        sqlite3_stmt* read = nullptr;
        bool ok = sqlite3_prepare_v2(own, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
                  sqlite3_step(read) == SQLITE_ROW;
        if (ok) version = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        ok = ok && sqlite3_exec(own, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr,
                                nullptr) == SQLITE_OK;
        if (!ok || sqlite3_exec(own, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "[database] could not start the log again: %s\n", sqlite3_errmsg(own));
            sqlite3_exec(own, "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
        // A reader still in the log (on a snapshot older than the copy's
        // end) keeps it from starting again: the write landed at its end.
        commits_at_restart = commits_seen();
        const int after = own_log_pages.load();
        return after >= 0 && after < kCheckpointPages ? Restarted::started : failed;
    }

    // With the writer held: what the checkpoint left (the pages readers
    // still read) and what saves added since it are copied, and the readers
    // still in the log are waited for, a moment at most, so that the next
    // write starts it again (a RESTART checkpoint: it starts the log again
    // in the count SQLite keeps beside it, and the write that follows writes
    // the new header to the file and flushes it). False when a reader still
    // reads from the log at the end of the moment.
    bool copy_the_rest() {
        auto until = std::chrono::steady_clock::now() + kWaitForReaders;
        sqlite3_busy_handler(
            own,
            [](void* end, int) -> int {
                if (std::chrono::steady_clock::now() >= *static_cast<decltype(until)*>(end)) return 0;
                std::this_thread::sleep_for(100us);
                return 1;
            },
            &until);
        int log = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_RESTART, &log, &copied);
        sqlite3_busy_handler(own, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            std::fprintf(stderr, "[database] could not copy the rest of the log: %s\n", sqlite3_errmsg(own));
        return rc == SQLITE_OK;
    }

    // Between two pieces of work written in pieces (the writer not held):
    // when the log has grown long, has it copied and started again before
    // the next piece. Under continuous pieces the log never stands copied
    // whole as a transaction starts, so SQLite never starts it again: it
    // grows by every piece, each write lengthening the file, and the disk's
    // journal then makes the writer wait behind the checkpoints' flushes.
    // A log started again is written over in place.
    void between_pieces() {
        std::unique_lock lk(m);
        if (stopping || pages < restart_at) return;
        const std::uint64_t seen = rounds;
        pieces_wait = true;
        wanted = true;
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        cv.notify_one();
        const bool done = round_done.wait_for(lk, kLongestPause, [&] { return stopping || rounds != seen; });
        pieces_wait = false;
        // A round that outlasted the pause is not waited for again before
        // the log has grown as much again (the round, once done, says).
        if (!done) restart_at = pages + kLongLogPages;
    }

    // Work in pieces has ended: a log it left long (a round between its
    // pieces that could not start it again, or pages written after the last
    // one) would otherwise wait for the next save to ask for a checkpoint,
    // and an idle program keeps it at that length. Only asked for here; the
    // round runs as for any commit, never waited on.
    void pieces_ended() {
        std::lock_guard lk(m);
        if (stopping || pages < kCheckpointPages || wanted) return;
        wanted = true;
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        cv.notify_one();
    }

    ~Checkpointer() {
        {
            std::lock_guard lk(m);
            stopping = true;
        }
        round_done.notify_all();
        commit_seen.notify_all();
        cv.notify_one();
        if (thread.joinable()) thread.join();
        if (own) sqlite3_close_v2(own);
    }
};

int on_commit(void* self, sqlite3*, const char*, int log_pages) {
    static_cast<Checkpointer*>(self)->committed(log_pages);
    return SQLITE_OK;
}

// The checkpointers of this process's writers, for work written in pieces
// to wait on between its pieces. The lock is held while one waits, so a
// checkpointer is dropped only once nobody waits on it.
std::mutex g_checkpointers_mutex;
std::set<Checkpointer*>& checkpointers() {
    static auto* all = new std::set<Checkpointer*>;  // never destroyed: writers may close at exit
    return *all;
}

// SQLite drops the marker function, and with it the checkpointer, when the
// writer's connection closes (or the function is removed).
constexpr const char* kMarkerFunction = "tb_background_checkpoint_marker";
void stop_checkpointer(void* self) {
    auto* cp = static_cast<Checkpointer*>(self);
    {
        std::lock_guard lk(g_checkpointers_mutex);
        checkpointers().erase(cp);
    }
    delete cp;
}
void marker(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

}  // namespace

void stop_checkpoint_in_background(Connection& writer) {
    sqlite3* db = writer.raw();
    sqlite3_wal_hook(db, nullptr, nullptr);
    // Removing the marker function drops the checkpointer with it.
    sqlite3_create_function_v2(db, kMarkerFunction, 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

ManyShortWrites::ManyShortWrites() { g_many_short_writes.fetch_add(1); }
ManyShortWrites::~ManyShortWrites() {
    // The last work in pieces to end: nobody waits between pieces now, so
    // the lock is not held for long.
    if (g_many_short_writes.fetch_sub(1) != 1) return;
    std::lock_guard lk(g_checkpointers_mutex);
    for (Checkpointer* cp : checkpointers()) cp->pieces_ended();
}

void ManyShortWrites::between_pieces() const {
    std::lock_guard lk(g_checkpointers_mutex);
    for (Checkpointer* cp : checkpointers()) cp->between_pieces();
}

std::uint64_t background_checkpoints_run() { return g_checkpoints_run.load(std::memory_order_relaxed); }

bool checkpoint_in_background(Connection& writer, FairMutex* writer_lock) {
    sqlite3* db = writer.raw();
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return false;
    auto* cp = new Checkpointer;
    cp->file = file;
    cp->writer_lock = writer_lock;
    if (sqlite3_create_function_v2(db, kMarkerFunction, 0, SQLITE_UTF8, cp, marker, nullptr,
                                   nullptr, stop_checkpointer) != SQLITE_OK) {
        // SQLite has already called the destructor on this failure.
        return false;
    }
    // Replaces SQLite's automatic checkpoint, which is itself a commit hook.
    sqlite3_wal_hook(db, on_commit, cp);
    std::lock_guard lk(g_checkpointers_mutex);
    checkpointers().insert(cp);
    return true;
}

}  // namespace tb::db
