/*
 * Counts wrong PINs in a row and turns the count into a lock end time, which check compares with
 * the caller's clock.
 */
#include "base/pin_throttle.hpp"

#include <string>

namespace tb::session {

Result<void> PinThrottle::check(Clock::time_point now) const {
    if (now >= locked_until_) return {};
    // Rounded up, so 0.2 seconds left reads as 1 second, never 0.
    auto left = std::chrono::ceil<std::chrono::seconds>(locked_until_ - now).count();
    return AppError::validation("Too many incorrect PIN attempts. Try again in " + std::to_string(left) +
                                (left == 1 ? " second." : " seconds."));
}

void PinThrottle::record_failure(Clock::time_point now) {
    ++failures_;
    if (failures_ < kFreeFailures) return;
    auto lock = kFirstLock;
    // The fifth failure locks for 30 s, the sixth 60, the ninth 480; the tenth reaches 960 and is
    // cut to 900. Stopping at the maximum keeps a huge count from overflowing.
    for (int i = kFreeFailures; i < failures_ && lock < kMaxLock; ++i) lock *= 2;
    if (lock > kMaxLock) lock = kMaxLock;
    locked_until_ = now + lock;
}

PinThrottle PinThrottle::restore(int failures, Clock::time_point locked_until, Clock::time_point now) {
    PinThrottle t;
    t.failures_ = failures < 0 ? 0 : failures;
    t.locked_until_ = locked_until > now + kMaxLock ? now + kMaxLock : locked_until;
    return t;
}

void PinThrottle::record_success() {
    failures_ = 0;
    locked_until_ = {};
}

}  // namespace tb::session
