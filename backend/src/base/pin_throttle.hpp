#pragma once
#include <chrono>

#include "base/error.hpp"

namespace tb::session {

// Wrong-PIN back-off. After kFreeFailures wrong guesses in a row, PIN checks
// are locked for kFirstLock; every further wrong guess doubles the lock, up
// to kMaxLock. A right PIN clears it.
// The state is kept in the database (see repo::load_pin_throttle), so every
// process on the data folder (the window, `tollbrae call`) shares one count;
// times are wall-clock times for that reason.
class PinThrottle {
public:
    using Clock = std::chrono::system_clock;
    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::seconds kFirstLock{30};
    static constexpr std::chrono::seconds kMaxLock{15 * 60};

    // Validation "Too many incorrect PIN attempts. Try again in N seconds."
    // while locked; such a refused attempt is not counted.
    Result<void> check(Clock::time_point now) const;
    void record_failure(Clock::time_point now);
    void record_success();
    int failures() const { return failures_; }
    Clock::time_point locked_until() const { return locked_until_; }
    // The state as stored. A lock further ahead than the longest one (a clock
    // set back) counts as the longest one from `now`.
    static PinThrottle restore(int failures, Clock::time_point locked_until, Clock::time_point now);

private:
    int failures_ = 0;
    Clock::time_point locked_until_{};
};

}  // namespace tb::session
