#pragma once
// Write-ahead log checkpoints away from the writer's commits.
//
// SQLite copies the log back into the database file (a checkpoint) in the
// commit that takes the log past a thousand pages: whichever command makes
// that commit, often a small save, waits for a thousand pages to be copied
// and the database file flushed to disk. Here that commit only asks; a
// thread of its own, on a connection of its own, runs a passive checkpoint
// once the writer has been quiet for a moment (or the log has grown long;
// even then, no sooner than a moment after the last one).
// A passive checkpoint neither waits for the writer nor holds it up: it
// copies what no reader still needs and leaves the rest for the next one.
// Durability is as before: a commit is in the log, and the log is flushed
// before the database file is written from it.
//
// Once a checkpoint has copied the whole log, the next commit starts the log
// again from its beginning, and that commit flushes the log's new header to
// disk before it goes on: on a busy disk, many milliseconds of a small save.
// Given the writer's lock, the thread starts the log again itself, right
// after such a checkpoint, when nobody holds the writer or waits for it;
// the commits after it then only append. Saves that follow each other with
// no quiet spell, and work writing piece after piece, never leave such a
// moment: the log would grow for as long as they come (SQLite never finds
// it copied whole as a transaction begins), its file with it. So once the
// log is long (some 16 MB) the thread copies, with the writer free, what
// the saves added during its last copy, until a copy finds nothing new;
// then it takes the writer between two saves, waits a moment for readers
// still in the log, and starts the log again, the flush of its new header
// the one flush made under the writer (only a log of saves past the length
// its file is kept to, or one that work in pieces let grow far past it, has
// the last pages copied under it when the copies never catch up, saves only
// once a flush with the writer free has found the disk quick, unless the log
// is far longer still); work in
// pieces asks for that between two of them
// (`ManyShortWrites::between_pieces`), and goes on with the log as it is
// when the copies do not catch up while it waits. A try that a reader
// defeats is not made again before the log has grown by a thousand pages
// more; a reader on an old snapshot, which leaves most of the log uncopied,
// is not tried against at all: once it lets go, the log starts again. The commit that
// starts it cuts its file back to twice that length (SQLite otherwise keeps
// it at its longest until the program stops).
#include <cstdint>

#include "base/fair_mutex.hpp"
#include "db/sqlite.hpp"

namespace tb::db {

// Moves `writer`'s checkpoints to the background, for as long as the
// connection is open (closing it stops the thread and closes its own
// connection). The thread starts with the first checkpoint asked for.
// Answers false, leaving SQLite's own checkpoints in place, for a database
// that is not a file. `writer_lock`, when given, is the lock every user of
// `writer` takes first; it must outlive the connection.
bool checkpoint_in_background(Connection& writer, FairMutex* writer_lock = nullptr);

// Stops `writer`'s background checkpoints, waiting for one under way, so
// that the connection can checkpoint the log itself (as it empties the log
// when the program closes: a checkpoint of the thread's still running would
// refuse that one). SQLite's own automatic checkpoint stays off. Call it
// holding the writer's lock.
void stop_checkpoint_in_background(Connection& writer);

// While in scope, work is writing many short transactions one after another
// (an import in pieces): the log is not started again between them, so no
// save slipping between two pieces waits for the flush that takes, except
// where the work waits for it itself.
class ManyShortWrites {
public:
    ManyShortWrites();
    ~ManyShortWrites();
    // Called between two pieces, the writer not held: once the log has grown
    // long, waits while it is copied and started again (as long as the disk
    // takes to copy it), so that it does not grow for as long as the work
    // writes. The saves beside the work never wait behind that copy: when
    // it cannot catch up with them, the work goes on and the log is tried
    // again once it has grown by as much more.
    void between_pieces() const;
    ManyShortWrites(const ManyShortWrites&) = delete;
    ManyShortWrites& operator=(const ManyShortWrites&) = delete;
};

// Where the thread, holding the writer's lock to start the log again, has
// not yet begun its write (a test holds it there to commit in between).
inline constexpr const char* kStartingTheLogHold = "database: the writer taken to start the log again";
// Where the thread, to start a long log again, has copied with the writer
// free what the saves added during its last copy (as the copy's last flush
// ends, on a busy disk late).
inline constexpr const char* kCaughtUpHold = "database: what came in during the last copy copied";

// Where the thread has taken the writer to copy the log's last pages itself
// (the copies made with it free never caught up), before it copies them.
inline constexpr const char* kLastPagesUnderTheWriterHold = "database: the writer taken to copy the log's last pages";

// Where the thread, before it takes the writer to copy the log's last pages,
// has flushed the log and the database with the writer free; the flush is
// timed to here (a test holds it to play a disk busy with other work).
inline constexpr const char* kFlushedBeforeTheLastPagesHold =
    "database: the log flushed with the writer free before its last pages are copied";

// Where the thread, the log started again, holds the writer to cut a piece
// off the end of the log's file, before it cuts it.
inline constexpr const char* kCuttingTheLogFileHold = "database: the writer taken to cut the log's file back";

// How many checkpoints the background threads of this process have run.
std::uint64_t background_checkpoints_run();

}  // namespace tb::db
