#include "db/writer_trace.hpp"

#include <cstdio>
#include <cstdlib>

namespace tb::db::writer_trace {

namespace {

thread_local const char* g_label = nullptr;

// The threshold in milliseconds, negative when the trace is off.
double threshold_ms() {
    static const double ms = [] {
        const char* v = std::getenv("TOLLBRAE_WRITER_TRACE");
        if (!v || !*v) return -1.0;
        char* end = nullptr;
        const double parsed = std::strtod(v, &end);
        return end == v || parsed < 0 ? 0.0 : parsed;
    }();
    return ms;
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

bool enabled() { return threshold_ms() >= 0; }

void report(Clock::time_point asked, Clock::time_point taken, Clock::time_point left) {
    const double held = ms_between(taken, left);
    if (!enabled() || held < threshold_ms()) return;
    // One write per line, so lines from several threads do not interleave.
    std::fprintf(stderr, "[writer] held %.1f ms (waited %.1f ms) by %s\n", held, ms_between(asked, taken),
                 g_label ? g_label : "(no command)");
}

Label::Label(const char* what) : previous_(g_label) { g_label = what; }
Label::~Label() { g_label = previous_; }

}  // namespace tb::db::writer_trace
