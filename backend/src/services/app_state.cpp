#include "services/app_state.hpp"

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

Result<DbGuard> AppState::lock_db() {
    std::unique_lock lk(db_mutex_);
    if (poisoned_) return AppError::other("Database lock poisoned");
    return DbGuard(std::move(lk), *conn_, poisoned_);
}

Session AppState::session() const {
    std::lock_guard lk(session_mutex_);
    return session_;
}

void AppState::set_session(Session s) {
    std::lock_guard lk(session_mutex_);
    session_ = std::move(s);
}

}  // namespace tb
