#pragma once
// The time as time billing sees it (UTC). A timer's minutes and an entry's
// date come from it, so tests hold it at chosen instants with
// `ScopedTrbClock` and move it on to stop a timer a known time later.
#include <chrono>
#include <optional>
#include <string>

#include "db/app_meta.hpp"

namespace tb::billing {

db::Timestamp trb_now();
// trb_now() in the stored form ("2026-03-05T10:00:00+00:00").
std::string trb_now_text();
// Today's UTC date of trb_now(), "%Y-%m-%d".
std::string trb_today();

// Holds the clock at an instant for its lifetime (tests only).
class ScopedTrbClock {
public:
    explicit ScopedTrbClock(db::Timestamp at);
    ~ScopedTrbClock();
    void set(db::Timestamp at);
    void advance(std::chrono::nanoseconds by);
    ScopedTrbClock(const ScopedTrbClock&) = delete;
    ScopedTrbClock& operator=(const ScopedTrbClock&) = delete;

private:
    std::optional<db::Timestamp> previous_;
};

}  // namespace tb::billing
