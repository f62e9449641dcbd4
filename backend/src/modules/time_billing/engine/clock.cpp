/*
 * Gives the current UTC time from one process-wide atomic: while it holds an instant, readings
 * return that instant, otherwise they take the system clock. A scoped holder overwrites the atomic
 * when built and puts back what it found when destroyed, so nested holders have to end in the
 * reverse order of their creation.
 */
#include "modules/time_billing/engine/clock.hpp"

#include <atomic>
#include <cstdint>
#include <limits>

namespace tb::billing {

namespace {
// Nanoseconds since the epoch of the fixed instant; the sentinel means "use the clock".
constexpr std::int64_t kUnset = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> fixed_at{kUnset};

db::Timestamp from_count(std::int64_t n) { return db::Timestamp{std::chrono::nanoseconds{n}}; }
}  // namespace

db::Timestamp trb_now() {
    const std::int64_t fixed = fixed_at.load();
    if (fixed != kUnset) return from_count(fixed);
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

std::string trb_now_text() { return db::format_rfc3339(trb_now()); }

std::string trb_today() { return trb_now_text().substr(0, 10); }

ScopedTrbClock::ScopedTrbClock(db::Timestamp at) {
    const std::int64_t before = fixed_at.load();
    // Stays empty when no instant was held, which the destructor takes as a return to the system
    // clock.
    if (before != kUnset) previous_ = from_count(before);
    set(at);
}

ScopedTrbClock::~ScopedTrbClock() { fixed_at.store(previous_ ? previous_->time_since_epoch().count() : kUnset); }

void ScopedTrbClock::set(db::Timestamp at) { fixed_at.store(at.time_since_epoch().count()); }

void ScopedTrbClock::advance(std::chrono::nanoseconds by) { fixed_at.store(fixed_at.load() + by.count()); }

}  // namespace tb::billing
