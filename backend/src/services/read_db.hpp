#pragma once
// Connections for commands that only read.
//
// The writer (AppState::lock_db) is one connection behind one lock, so writes
// are serialised. A command that only reads asks for `read_db` instead: on a
// database file it gets a read-only connection of its own, inside one read
// transaction for the whole command (one consistent snapshot). In WAL mode it
// neither waits for the writer nor holds it up, so a long write or a long
// list never keeps a small read waiting. It sees what has been committed,
// never the writer's work in progress.
#include <memory>
#include <optional>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb {

struct ReaderPool;

class ReadGuard {
public:
    ReadGuard(std::shared_ptr<ReaderPool> pool, std::unique_ptr<db::Connection> own);
    // Reads through the writer; `snapshot`: inside a read transaction begun
    // for them, ended with the guard.
    explicit ReadGuard(DbGuard writer, bool snapshot = false);
    ReadGuard(ReadGuard&&) noexcept;
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
    ReadGuard& operator=(ReadGuard&&) = delete;
    ~ReadGuard();

    db::Connection& conn() { return own_ ? *own_ : writer_->conn(); }
    db::Connection* operator->() { return &conn(); }

private:
    std::shared_ptr<ReaderPool> pool_;
    std::unique_ptr<db::Connection> own_;
    std::optional<DbGuard> writer_;
    bool snapshot_ = false;
};

// Lets `state` hand out readers of its own. Called once by the start-up,
// before the first command; a state without them (an in-memory database,
// which no second connection can see) reads through the writer.
void enable_readers(AppState& state);

// Lets `state`'s reading commands read through its writer instead, each in
// a read transaction of its own (the same one snapshot). For a process that
// answers a single command (`tollbrae call`): nothing runs beside it, and a
// second connection would only add its opening, which reads the whole schema
// again. Called after `enable_readers`, before the command.
void read_through_writer(AppState& state);

// Closes the readers kept idle for `state` (a clean stop: the writer then
// closes last and removes the log). Readers in use close as they finish.
void close_idle_readers(AppState& state);

// A database file as a read-only SQLite URI: every byte outside the
// unreserved set is percent-encoded, so no character of the path reads as a
// parameter.
std::string read_only_uri(const std::string& path);

// A connection for one reading command; "Database lock poisoned" once a
// fault escaped a command, as for the writer.
Result<ReadGuard> read_db(AppState& state);

}  // namespace tb
