/*
 * Measures how long a thread held the writer and prints a line on standard error when the hold
 * reaches a threshold taken from the environment. A snapshot of the thread's counters is made when
 * the writer is taken; the report at the end subtracts it from fresh counters and formats the
 * difference. Snapshot, flag and label are thread-local, so they need no lock, but taking and
 * reporting must happen on the same thread.
 */
#include "db/writer_trace.hpp"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "db/writer_trace_counts.hpp"

namespace tb::db::writer_trace {

namespace {

thread_local const char* g_label = nullptr;
// The counts as this thread took the writer, while the trace is on.
thread_local bool g_noted = false;
thread_local ThreadCounts g_at_take;

// The threshold in milliseconds, negative when the trace is off.
double threshold_ms() {
    // Read once, at first use, so later changes to the variable have no effect. "25" gives 25,
    // while "abc" or "-3" gives 0, which reports every hold.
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

ThreadCounts thread_counts() {
    ThreadCounts c;
    timespec cpu{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        c.on_processor_ns = static_cast<std::uint64_t>(cpu.tv_sec) * 1000000000u + static_cast<std::uint64_t>(cpu.tv_nsec);
    // Its processor time, its time waiting for one, its turns on one.
    if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long ran = 0, ready = 0, turns = 0;
        if (std::fscanf(f, "%llu %llu %llu", &ran, &ready, &turns) == 3) c.ready_ns = ready;
        std::fclose(f);
    }
    if (FILE* f = std::fopen("/proc/thread-self/io", "r")) {
        char line[128];
        // The match is on the start of the line, 12 characters with the space, so
        // "cancelled_write_bytes" and the like are passed over and the number begins at line + 12.
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "read_bytes: ", 12) == 0) c.read_bytes = std::strtoull(line + 12, nullptr, 10);
        std::fclose(f);
    }
    rusage use{};
    if (getrusage(RUSAGE_THREAD, &use) == 0) c.asleep = use.ru_nvcsw;
    return c;
}

void note_taken() {
    if (!enabled()) return;
    g_at_take = thread_counts();
    g_noted = true;
}

std::string hold_text(double held_ms, double waited_ms, const ThreadCounts* during, const char* by) {
    char text[512];
    if (!during) {
        std::snprintf(text, sizeof text, "[writer] held %.1f ms (waited %.1f ms) by %s\n", held_ms, waited_ms, by);
    } else {
        // Bytes are rounded up to whole KB: 1 shows as 1, 1025 as 2, so a small read never shows
        // as none.
        std::snprintf(text, sizeof text,
                      "[writer] held %.1f ms (waited %.1f ms; on a processor %.1f ms, ready for one %.1f ms, asleep %ld "
                      "time%s, %llu KB read from the disk) by %s\n",
                      held_ms, waited_ms, static_cast<double>(during->on_processor_ns) / 1e6,
                      static_cast<double>(during->ready_ns) / 1e6, during->asleep, during->asleep == 1 ? "" : "s",
                      static_cast<unsigned long long>((during->read_bytes + 1023) / 1024), by);
    }
    return text;
}

void report(Clock::time_point asked, Clock::time_point taken, Clock::time_point left) {
    // The flag is cleared before the early return below, so a snapshot cannot be carried into a
    // later hold that made none.
    const bool noted = g_noted;
    g_noted = false;
    const double held = ms_between(taken, left);
    if (!enabled() || held < threshold_ms()) return;
    std::optional<ThreadCounts> during;
    if (noted) {
        const ThreadCounts now = thread_counts();
        // Counters only grow; a fall (none kept) reads as nothing.
        auto since = [](auto now_v, auto was) { return now_v > was ? now_v - was : decltype(now_v){}; };
        during = ThreadCounts{since(now.on_processor_ns, g_at_take.on_processor_ns), since(now.ready_ns, g_at_take.ready_ns),
                              since(now.read_bytes, g_at_take.read_bytes), since(now.asleep, g_at_take.asleep)};
    }
    // One write per line, so lines from several threads do not interleave.
    const std::string line =
        hold_text(held, ms_between(asked, taken), during ? &*during : nullptr, g_label ? g_label : "(no command)");
    std::fputs(line.c_str(), stderr);
}

// Keeps the pointer, not a copy, so the text must outlive the label; when a nested label ends, the
// outer one is back in force.
Label::Label(const char* what) : previous_(g_label) { g_label = what; }
Label::~Label() { g_label = previous_; }

}  // namespace tb::db::writer_trace
