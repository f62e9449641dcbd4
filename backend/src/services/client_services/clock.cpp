/*
 * Gives the system time, or the one set through fix_now, with a mutex guarding the fixed value;
 * now_text and now_formatted both go through now(), so they follow it too.
 */
#include "services/client_services/clock.hpp"

#include <ctime>
#include <mutex>

namespace tb::client_services {

namespace {
std::mutex clock_mutex;
std::optional<db::Timestamp> fixed;
}  // namespace

db::Timestamp now() {
    {
        std::lock_guard lk(clock_mutex);
        if (fixed) return *fixed;
    }
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

std::string now_text() { return db::format_rfc3339(now()); }

std::string now_formatted(const char* format) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now());
    const std::time_t t = static_cast<std::time_t>(seconds.time_since_epoch().count());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[128];
    // strftime answers 0 when the text and its terminator do not fit in 128 bytes, which gives an
    // empty string.
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

void fix_now(std::optional<db::Timestamp> t) {
    std::lock_guard lk(clock_mutex);
    fixed = t;
}

}  // namespace tb::client_services
