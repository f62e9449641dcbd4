#pragma once
// Holds long work open at one of its named points (base/hold_points.hpp)
// until the test lets it go: the first time the work reaches the point (or
// the `nth` time, for a point it reaches once a piece) it notes "reached",
// waits for the release, then notes "released" (or "gave up" when none came
// within two minutes, which only a test whose own step waited for the work
// sees). Other reaches pass straight through. What the
// test does meanwhile, such as a save on its own thread, is then seen in
// order, never by the clock: a save that waited for the held work could be
// answered only after the work gave up.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "base/hold_points.hpp"
#include "base/long_work.hpp"

namespace tbtest {

class HeldPoint {
public:
    explicit HeldPoint(std::string_view point, int nth = 1) : nth_(nth), hold_(point, [this] { hold(); }) {}
    ~HeldPoint() { release(); }
    HeldPoint(const HeldPoint&) = delete;
    HeldPoint& operator=(const HeldPoint&) = delete;

    // Waits until the work holds at the point (a state); false when it did
    // not within ten minutes. The bound only ends a run whose work never
    // comes: a large import on a loaded machine can take minutes to reach
    // its point, and a tighter bound failed such runs while nothing was wrong.
    bool wait_reached() {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, std::chrono::minutes(10), [&] { return reached_; });
    }
    void release() {
        {
            std::lock_guard lk(m_);
            released_ = true;
        }
        cv_.notify_all();
    }
    // Whether the work reached the point on the long slice long work runs
    // with (base/long_work.hpp).
    bool reached_on_long_slice() {
        std::lock_guard lk(m_);
        return reached_slice_ns_ == static_cast<unsigned long long>(std::chrono::nanoseconds(tb::kLongWorkSlice).count());
    }
    // "reached\nreleased\n" for work held once and let go by the test.
    std::string log() {
        std::lock_guard lk(m_);
        return log_;
    }

private:
    void hold() {
        std::unique_lock lk(m_);
        if (reached_ || ++reaches_ < nth_) return;
        reached_ = true;
        reached_slice_ns_ = tb::thread_time_slice_ns();
        log_ += "reached\n";
        cv_.notify_all();
        log_ += cv_.wait_for(lk, std::chrono::minutes(2), [&] { return released_; }) ? "released\n" : "gave up\n";
    }
    std::mutex m_;
    std::condition_variable cv_;
    const int nth_;
    int reaches_ = 0;
    bool reached_ = false, released_ = false;
    unsigned long long reached_slice_ns_ = 0;
    std::string log_;
    tb::hold_points::HoldAt hold_;
};

}  // namespace tbtest
