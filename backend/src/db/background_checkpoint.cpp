#include "db/background_checkpoint.hpp"

#include "base/hold_points.hpp"
#include "db/writer_trace.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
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
// A log this long is checkpointed even while commits keep coming.
constexpr int kOverduePages = 8 * kCheckpointPages;
// How long the writer must have made no commit for the checkpoint to start.
constexpr auto kQuiet = 50ms;
// While work writes in pieces, the log is started again once it is this
// long, between two pieces: the work stops writing for as long as that
// takes (a checkpoint and the new header), at most `kLongestPause`.
constexpr int kRestartInPiecesPages = 4 * kCheckpointPages;
constexpr auto kLongestPause = 250ms;
// How long the thread tries for the writer, to start the log again itself,
// while such work waits for it (a save holding it meanwhile is let finish).
constexpr auto kTryForTheWriter = 20ms;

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
    // How long the log must be for the next wait between pieces: after a
    // round that could not start it again (a reader still in it), not before
    // it has grown as much again.
    int next_ask = kRestartInPiecesPages;
    std::thread thread;
    sqlite3* own = nullptr;
    FairMutex* writer_lock = nullptr;

    // Called by the writer's commit, under nothing but this object's lock.
    void committed(int log_pages) {
        std::lock_guard lk(m);
        ++commits;
        pages = log_pages;
        if (log_pages < kCheckpointPages || wanted) return;
        wanted = true;
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        cv.notify_one();
    }

    void run() {
        std::unique_lock lk(m);
        std::optional<std::chrono::steady_clock::time_point> last;
        while (true) {
            cv.wait(lk, [&] { return wanted || stopping; });
            if (stopping) return;
            // Wait for a pause in the commits, so the copy does not compete
            // with a run of writes (a save goes on while it runs anyway).
            while (!stopping && !pieces_wait && pages < kOverduePages) {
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
            const bool for_pieces = pieces_wait;
            lk.unlock();
            const Copied copied = checkpoint();
            last = std::chrono::steady_clock::now();
            g_checkpoints_run.fetch_add(1, std::memory_order_relaxed);
            if (copied == Copied::whole) restart_log(for_pieces);
            lk.lock();
            if (for_pieces) {
                ++rounds;
                round_done.notify_all();
            }
            // Another connection's checkpoint was under way: this one is
            // tried again a moment later rather than at the next thousand
            // pages.
            if (copied == Copied::busy) {
                wanted = true;
                cv.wait_for(lk, kQuiet, [&] { return stopping; });
            }
        }
    }

    enum class Copied { whole, partly, busy };
    Copied checkpoint() {
        if (!own) {
            if (sqlite3_open_v2(file.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                std::fprintf(stderr, "[database] cannot open the checkpoint connection: %s\n",
                             own ? sqlite3_errmsg(own) : "out of memory");
                sqlite3_close_v2(own);
                own = nullptr;
                return Copied::partly;
            }
            // A connection finds the log only once it has read the database:
            // until then a checkpoint on it is taken for one without a log
            // and does nothing.
            if (sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "[database] cannot read through the checkpoint connection: %s\n",
                             sqlite3_errmsg(own));
                sqlite3_close_v2(own);
                own = nullptr;
                return Copied::partly;
            }
            // The restart below never waits for the database: another
            // process writing it is left to start the log itself.
            sqlite3_busy_timeout(own, 0);
            // As the writer's own connection: the restart's write (which
            // changes nothing) then flushes only the log's new header, not
            // its commit as well, while it holds the writer. A checkpoint
            // still flushes the log before it copies and the database after.
            sqlite3_exec(own, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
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
        if (rc == SQLITE_BUSY) return Copied::busy;
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "[database] background checkpoint failed: %s\n", sqlite3_errmsg(own));
            return Copied::partly;
        }
        return log > 0 && copied == log ? Copied::whole : Copied::partly;
    }

    // The log and the database flushed to disk, with the writer free,
    // through this connection's own handles (a handle of our own, closed,
    // would drop SQLite's locks on the file). The restart's write must flush
    // the log's new header under the writer; what the filesystem would flush
    // with it (the files' last changes) is then already on disk, so that
    // flush takes a moment rather than as long as the disk is busy.
    void flush_to_disk() {
        for (const int op : {SQLITE_FCNTL_JOURNAL_POINTER, SQLITE_FCNTL_FILE_POINTER}) {
            sqlite3_file* f = nullptr;
            if (sqlite3_file_control(own, "main", op, &f) == SQLITE_OK && f && f->pMethods)
                f->pMethods->xSync(f, SQLITE_SYNC_NORMAL);
        }
    }

    // The log, copied whole, started again from its beginning: SQLite does
    // that in the first write after such a checkpoint (when no reader still
    // reads from the log), flushing the log's new header before the write
    // goes on. Here that write sets the database's user version to the value
    // it has, which changes nothing, so the flush falls on this thread
    // rather than on the next save. Only with the writer free and nobody
    // waiting for it: otherwise the next commit starts the log, as before.
    // For work waiting between its pieces, the writer is tried for a moment
    // longer, and what saves added meanwhile is copied under it first.
    void restart_log(bool for_pieces) {
        // Nor while work writes piece after piece, unless it waits for it
        // between two pieces: the flush would fall in a gap between two
        // pieces, where a save slipping in would wait for it (the log is
        // then started again by a later commit, as SQLite does).
        if (!writer_lock || (g_many_short_writes.load() > 0 && !for_pieces)) return;
        flush_to_disk();
        std::unique_lock held(*writer_lock, std::defer_lock);
        // The work waits for the new log: a save that holds the writer
        // meanwhile is let finish, and the writer asked for again.
        const auto until = std::chrono::steady_clock::now() + kTryForTheWriter;
        while (!held.try_lock() && for_pieces && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(200us);
        if (!held.owns_lock()) return;
        const auto taken = writer_trace::Clock::now();
        const writer_trace::Label label("background checkpoint, the log started again");
        struct Traced {
            writer_trace::Clock::time_point taken;
            ~Traced() {
                if (writer_trace::enabled()) writer_trace::report(taken, taken, writer_trace::Clock::now());
            }
        } traced{taken};
        hold_points::reach(kStartingTheLogHold);
        // Saves answered while the log was copied have added to it: the few
        // pages they wrote are copied too, or the log cannot start again.
        if (for_pieces && checkpoint() != Copied::whole) return;
        if (sqlite3_exec(own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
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
        }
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
        if (stopping || pages < next_ask) return;
        const std::uint64_t seen = rounds;
        own_log_pages = -1;
        pieces_wait = true;
        wanted = true;
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        cv.notify_one();
        round_done.wait_for(lk, kLongestPause, [&] { return stopping || rounds != seen; });
        pieces_wait = false;
        const int after = own_log_pages.load();
        if (after >= 0 && after < kCheckpointPages) {
            pages = after;  // until the next commit says
            next_ask = kRestartInPiecesPages;
        } else {
            next_ask = pages + kRestartInPiecesPages;
        }
    }

    ~Checkpointer() {
        {
            std::lock_guard lk(m);
            stopping = true;
        }
        round_done.notify_all();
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
ManyShortWrites::~ManyShortWrites() { g_many_short_writes.fetch_sub(1); }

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
