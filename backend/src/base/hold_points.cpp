/*
 * Keeps a process-wide map from point names to holds, guarded by one mutex, beside a count of the
 * live `HoldAt` scopes. `reach` reads the count first and takes the lock only when it is not zero.
 * A `HoldAt` swaps its hold in and at its end puts back the one it displaced, so scopes for the
 * same point must end in reverse order.
 */
#include "base/hold_points.hpp"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace tb::hold_points {

namespace {

std::atomic<int> g_installed{0};

std::mutex& holds_mutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, Hold, std::less<>>& holds() {
    static std::map<std::string, Hold, std::less<>> h;
    return h;
}

}  // namespace

void reach(std::string_view point) {
    if (g_installed.load(std::memory_order_acquire) == 0) return;
    // Copied under the lock, so a scope that ends meanwhile cannot destroy the function while it
    // runs.
    Hold hold;
    {
        std::lock_guard lk(holds_mutex());
        auto it = holds().find(point);
        if (it == holds().end()) return;
        hold = it->second;
    }
    // Run without the lock: a hold waits for other threads, which may reach
    // points of their own meanwhile.
    if (hold) hold();
}

HoldAt::HoldAt(std::string_view point, Hold hold) : point_(point) {
    std::lock_guard lk(holds_mutex());
    auto& slot = holds()[std::string(point)];
    // Empty when the point had no hold; the destructor then erases the entry.
    previous_ = std::move(slot);
    slot = std::move(hold);
    g_installed.fetch_add(1, std::memory_order_release);
}

HoldAt::~HoldAt() {
    std::lock_guard lk(holds_mutex());
    auto it = holds().find(point_);
    if (previous_) it->second = std::move(previous_);
    else holds().erase(it);
    g_installed.fetch_sub(1, std::memory_order_release);
}

void stop_at_points_named_in_environment() {
    const char* named = std::getenv("TOLLBRAE_STOP_AT");
    if (!named || !*named) return;
    // Static, so the holds stay installed after this call returns.
    static std::list<HoldAt> stops;
    const std::string_view all(named);
    for (std::size_t from = 0; from <= all.size();) {
        const auto comma = std::min(all.find(',', from), all.size());
        if (comma > from) stops.emplace_back(all.substr(from, comma - from), [] { ::raise(SIGSTOP); });
        from = comma + 1;
    }
}

}  // namespace tb::hold_points
