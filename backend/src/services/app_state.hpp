#pragma once
// The managed state every command receives: the data folder, the event sink
// to the page, and the one database connection behind its mutex.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "base/fair_mutex.hpp"
#include "db/sqlite.hpp"
#include "db/writer_trace.hpp"

namespace tb {

// Events pushed to the page (Server-Sent Events on /events).
class EventBus {
public:
    using Listener = std::function<void(const std::string& event, const std::string& payload_json)>;
    int subscribe(Listener l);
    void unsubscribe(int id);
    // A failed delivery is ignored: events are advisory.
    void emit(const std::string& event, const std::string& payload_json);

private:
    std::mutex m_;
    int next_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

// Announces sync work to the page: "sync-outbox-changed" with the pending
// count and "sync-state-changed" with the sync state record.
class SyncEventSink {
public:
    virtual ~SyncEventSink() = default;
    virtual void outbox_changed(std::int64_t pending) = 0;
    virtual void state_changed(const std::string& state_json) = 0;
};

// The shell's sink: both events go to every listener of the page.
class WebviewSyncEventSink : public SyncEventSink {
public:
    explicit WebviewSyncEventSink(std::shared_ptr<EventBus> bus) : bus_(std::move(bus)) {}
    void outbox_changed(std::int64_t pending) override;
    void state_changed(const std::string& state_json) override;

private:
    std::shared_ptr<EventBus> bus_;
};

// Exclusive access to the connection for the length of one command's work.
// A fault (exception) that escapes while the guard is held poisons the lock
// for the rest of the process. Letting it go runs what was left for after
// (see `after_writer_released`).
class DbGuard {
public:
    DbGuard(std::unique_lock<FairMutex> lock, db::Connection& conn, std::atomic<bool>& poisoned,
            db::writer_trace::Clock::time_point asked);
    DbGuard(DbGuard&& o) noexcept
        : lock_(std::move(o.lock_)), conn_(o.conn_), poisoned_(o.poisoned_), uncaught_(o.uncaught_), asked_(o.asked_),
          taken_(o.taken_) {
        o.poisoned_ = nullptr;
    }
    ~DbGuard();
    db::Connection& conn() { return *conn_; }
    db::Connection* operator->() { return conn_; }

private:
    std::unique_lock<FairMutex> lock_;
    db::Connection* conn_;
    std::atomic<bool>* poisoned_;
    int uncaught_;
    // Set only while the writer trace is on (see db/writer_trace.hpp).
    db::writer_trace::Clock::time_point asked_, taken_;
};

// Runs `action` on this thread once it has let the writer go, or at once
// when it holds no writer: the slow part of work whose rows the writer has
// stored, kept out of the writer's hold so the next save need not wait for
// it (the vault's copies of a save, flushed to disk). The command still
// waits for it before it answers. Ask for it from the connection's
// `after_commit`, so that work rolled back leaves nothing for after.
void after_writer_released(std::function<void()> action);

// The way back to the writer for work run after it was let go.
using TakeWriter = std::function<Result<DbGuard>()>;

// As `after_writer_released`, for work whose slow part needs no writer but
// which stores a little afterwards (an automatic backup, then the note of
// when it was made): it is handed the way to take the writer again. Asked
// for by a caller that holds no writer, it runs at once and is handed
// nothing: it then stores through the connection that caller has.
void after_writer_released_then_store(std::function<void(const TakeWriter*)> action);

// Who is signed in for this running process. Arguments that claim a viewer
// or an actor are checked against it, never trusted.
struct Session {
    std::optional<std::string> profile_id;
    bool is_master = false;
};

class AppState {
public:
    AppState(std::filesystem::path data_dir, std::unique_ptr<db::Connection> conn, std::shared_ptr<EventBus> events);

    const std::filesystem::path& data_dir() const { return data_dir_; }
    EventBus& events() { return *events_; }
    SyncEventSink& sync_events() { return *sync_events_; }

    // Locks the database, in the order callers asked: a save waits for the
    // piece of long work under way, not for every piece after it. "Database
    // lock poisoned" once a fault escaped a command.
    Result<DbGuard> lock_db();
    bool db_poisoned() const { return poisoned_; }
    // The lock `lock_db` takes, for the database's own background work
    // (db/background_checkpoint.hpp), which takes it only when it is free.
    FairMutex& writer_lock() { return db_mutex_; }

    Session session() const;
    void set_session(Session s);

private:
    std::filesystem::path data_dir_;
    std::shared_ptr<EventBus> events_;
    std::shared_ptr<SyncEventSink> sync_events_;
    FairMutex db_mutex_;
    std::atomic<bool> poisoned_{false};
    std::unique_ptr<db::Connection> conn_;
    mutable std::mutex session_mutex_;
    Session session_;
};

}  // namespace tb
