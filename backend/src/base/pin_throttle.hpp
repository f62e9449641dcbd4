#pragma once
#include <chrono>

#include "base/error.hpp"

namespace tb::session {

// Wrong-PIN back-off. After kFreeFailures wrong guesses in a row, PIN checks
// are locked for kFirstLock; every further wrong guess doubles the lock, up
// to kMaxLock. A right PIN clears it.
// Held in memory only: a restart of the application clears it as well.
class PinThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::seconds kFirstLock{30};
    static constexpr std::chrono::seconds kMaxLock{15 * 60};

    // Validation "Too many incorrect PIN attempts. Try again in N seconds."
    // while locked; such a refused attempt is not counted.
    Result<void> check(Clock::time_point now) const;
    void record_failure(Clock::time_point now);
    void record_success();
    int failures() const { return failures_; }

private:
    int failures_ = 0;
    Clock::time_point locked_until_{};
};

}  // namespace tb::session
