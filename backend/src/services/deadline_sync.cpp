/*
 * Keeps one process-wide synchroniser behind a mutex; each sync call copies it out under the lock,
 * then runs the copy on the caller's connection and returns its result.
 */
#include "services/deadline_sync.hpp"

#include <mutex>
#include <utility>

namespace tb::deadline_sync {

namespace {
struct Installed {
    std::mutex m;
    Synchroniser sync;
};
Installed& installed() {
    // Built on first use, so a plugin that registers before main finds it ready whatever the
    // static initialisation order.
    static Installed s;
    return s;
}
// Answers a copy so the lock is released before the run, which may then sync or install without
// deadlocking.
Synchroniser copy() {
    auto& s = installed();
    std::lock_guard lock(s.m);
    return s.sync;
}
}  // namespace

Result<void> Synchroniser::whole(db::Connection& c, std::string_view matter_id) const {
    if (!whole_) return {};
    return whole_(c, matter_id);
}

Result<void> Synchroniser::from_source(db::Connection& c, std::string_view matter_id, std::string_view tool_id) const {
    if (from_source_) return from_source_(c, matter_id, tool_id);
    return whole(c, matter_id);
}

void set_synchroniser(Synchroniser sync) {
    auto& s = installed();
    std::lock_guard lock(s.m);
    s.sync = std::move(sync);
}

Synchroniser current_synchroniser() { return copy(); }

Result<void> sync_matter_deadlines(db::Connection& c, std::string_view matter_id) {
    return copy().whole(c, matter_id);
}

Result<void> sync_from(db::Connection& c, std::string_view matter_id, std::string_view tool_id) {
    return copy().from_source(c, matter_id, tool_id);
}

}  // namespace tb::deadline_sync
