/*
 * Serialises use of the one database connection and runs follow-up work once a thread has released
 * it. `lock_db` goes through `take_writer`, which yields a `DbGuard`; while that lives, work asked
 * for on its thread queues in a thread-local list. The guard's destructor unlocks first, then
 * passes each piece to the open `AnswerFirst` scope or runs it on the spot. The hold count and the
 * list belong to the thread, so a guard must end on the thread that took it. The event bus and the
 * session have mutexes of their own.
 */
#include "services/app_state.hpp"

#include "services/after_answer.hpp"
#include "db/after_writer.hpp"
#include "db/writer_trace_counts.hpp"

namespace tb {

int EventBus::subscribe(Listener l) {
    std::lock_guard lk(m_);
    int id = next_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

void EventBus::unsubscribe(int id) {
    std::lock_guard lk(m_);
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void EventBus::emit(const std::string& event, const std::string& payload_json) {
    // Listeners run from a copy with `m_` released, so one may subscribe, unsubscribe or emit
    // without deadlock. One removed after the copy is made can still get this event.
    std::vector<Listener> copy;
    {
        std::lock_guard lk(m_);
        for (auto& [id, l] : listeners_) copy.push_back(l);
    }
    for (auto& l : copy) {
        try {
            l(event, payload_json);
        } catch (...) {
        }
    }
}

void EventBusSyncSink::outbox_changed(std::int64_t pending) { bus_->emit("sync-outbox-changed", std::to_string(pending)); }
void EventBusSyncSink::state_changed(const std::string& state_json) { bus_->emit("sync-state-changed", state_json); }

AppState::AppState(std::filesystem::path data_dir, std::unique_ptr<db::Connection> conn, std::shared_ptr<EventBus> events)
    : data_dir_(std::move(data_dir)),
      events_(std::move(events)),
      sync_events_(std::make_shared<EventBusSyncSink>(events_)),
      conn_(std::move(conn)) {}

namespace {
// This thread's writer holds (none, or the one) and what waits for their end.
thread_local int t_writer_holds = 0;
thread_local std::vector<std::function<void(const TakeWriter*)>> t_after_release;

Result<DbGuard> take_writer(FairMutex& mutex, db::Connection& conn, std::atomic<bool>& poisoned) {
    const auto asked = db::writer_trace::enabled() ? db::writer_trace::Clock::now() : db::writer_trace::Clock::time_point{};
    std::unique_lock lk(mutex);
    // Read only once the lock is held: a failing holder sets the flag before it unlocks, so
    // callers already queued see it too.
    if (poisoned) return AppError::other("Database lock poisoned");
    return DbGuard(std::move(lk), conn, poisoned, asked);
}
}  // namespace

DbGuard::DbGuard(std::unique_lock<FairMutex> lock, db::Connection& conn, std::atomic<bool>& poisoned,
                 db::writer_trace::Clock::time_point asked)
    : lock_(std::move(lock)),
      conn_(&conn),
      poisoned_(&poisoned),
      uncaught_(std::uncaught_exceptions()),
      asked_(asked),
      taken_(asked == db::writer_trace::Clock::time_point{} ? asked : db::writer_trace::Clock::now()) {
    ++t_writer_holds;
    if (taken_ != db::writer_trace::Clock::time_point{}) db::writer_trace::note_taken();
}

DbGuard::~DbGuard() {
    // A moved-from guard owns no lock; returning here keeps the hold count from falling twice for
    // one hold.
    if (!lock_.owns_lock()) return;
    // Compared with the count at construction, so a guard made during unwinding (count 1) poisons
    // only if a further exception escapes (count 2).
    if (poisoned_ && std::uncaught_exceptions() > uncaught_) *poisoned_ = true;
    if (taken_ != db::writer_trace::Clock::time_point{})
        db::writer_trace::report(asked_, taken_, db::writer_trace::Clock::now());
    std::vector<std::function<void(const TakeWriter*)>> after;
    // Swapped out before any piece runs: a piece that takes the writer again queues into an empty
    // list, which its own guard drains.
    if (--t_writer_holds == 0) after.swap(t_after_release);
    FairMutex* mutex = lock_.mutex();
    lock_.unlock();
    if (after.empty()) return;
    // The writer belongs to the running process's state, which outlives the
    // work left for after its commands (the bridge finishes that work as it
    // stops).
    auto take = std::make_shared<TakeWriter>(
        [mutex, conn = conn_, poisoned = poisoned_] { return take_writer(*mutex, *conn, *poisoned); });
    for (auto& piece : after) {
        std::function<void()> action = [piece = std::move(piece), take] { piece(take.get()); };
        // `action` is moved from only when this returns true, so it is still whole for the direct
        // call below.
        if (leave_for_after_answer(action)) continue;
        try {
            action();
        } catch (...) {
            // Work for after the writer never undoes what it stored.
        }
    }
}

void after_writer_released(std::function<void()> action) {
    after_writer_released_then_store([action = std::move(action)](const TakeWriter*) { action(); });
}

// The layers below ask for work after the writer through db::after_writer.
const bool g_after_writer_installed = (db::install_after_writer(&after_writer_released), true);

void after_writer_released_then_store(std::function<void(const TakeWriter*)> action) {
    if (t_writer_holds == 0) {
        action(nullptr);
        return;
    }
    t_after_release.push_back(std::move(action));
}

Result<DbGuard> AppState::lock_db() { return take_writer(db_mutex_, *conn_, poisoned_); }

Session AppState::session() const {
    std::lock_guard lk(session_mutex_);
    return session_;
}

void AppState::set_session(Session s) {
    std::lock_guard lk(session_mutex_);
    session_ = std::move(s);
}

}  // namespace tb
