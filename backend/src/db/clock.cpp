/*
 * One process-wide atomic decides the time: while it holds a fixed value, now() answers with that,
 * otherwise with the system clock. A FixedClock swaps its time in and puts back what it found, so
 * nested ones must end in reverse order.
 */
#include "db/clock.hpp"

#include <atomic>
#include <cstdio>

namespace tb::db {

namespace {
using namespace std::chrono;

// Nanoseconds since the epoch of the fixed time; the lowest value means none.
constexpr std::int64_t kNotFixed = INT64_MIN;
std::atomic<std::int64_t> g_fixed{kNotFixed};

std::int64_t ticks(Timestamp t) { return t.time_since_epoch().count(); }
}  // namespace

Timestamp now() {
    // Loaded once, so a fixed time lifted by another thread between the test and the use cannot
    // return the sentinel as a time.
    const std::int64_t f = g_fixed.load();
    if (f != kNotFixed) return Timestamp{nanoseconds{f}};
    return time_point_cast<nanoseconds>(system_clock::now());
}

std::string rfc3339(Timestamp t) { return format_rfc3339(t); }

std::string file_stamp(Timestamp t) {
    // Rounding down keeps the time of day from going negative before 1970; 2025-03-01 09:15:42.9
    // gives 20250301-091542.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{floor<seconds>(t - day)};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u-%02lld%02lld%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
                  static_cast<long long>(hms.seconds().count()));
    return buf;
}

FixedClock::FixedClock(Timestamp t) {
    const std::int64_t before = g_fixed.exchange(ticks(t));
    if (before != kNotFixed) previous_ = Timestamp{nanoseconds{before}};
}

FixedClock::~FixedClock() { g_fixed.store(previous_ ? ticks(*previous_) : kNotFixed); }

void FixedClock::set(Timestamp t) { g_fixed.store(ticks(t)); }

void FixedClock::advance(std::chrono::nanoseconds d) { g_fixed.store(g_fixed.load() + d.count()); }

}  // namespace tb::db
