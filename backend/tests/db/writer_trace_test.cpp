// The writer trace's line for a hold: what the thread did with it (its time
// on a processor, waiting for one, asleep, reading the disk) in the form the
// benches read the lines in ("[writer] held <ms> ms ... by <what held it>").
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "db/writer_trace_counts.hpp"

using namespace tb::db::writer_trace;

TEST(WriterTrace, AHoldsLineSaysWhereItsTimeWent) {
    const ThreadCounts slow_disk{1'600'000, 8'700'000, 12'288, 8};
    const ThreadCounts one_sleep{250'000, 0, 1, 1};
    struct Case {
        double held, waited;
        const ThreadCounts* during;
        const char* by;
        const char* line;
    } cases[] = {
        {304.42, 0, &slow_disk, "update_matter",
         "[writer] held 304.4 ms (waited 0.0 ms; on a processor 1.6 ms, ready for one 8.7 ms, asleep 8 times, 12 KB "
         "read from the disk) by update_matter\n"},
        // A byte read is a block read: never shown as none.
        {21, 3.25, &one_sleep, "ca_create_transaction",
         "[writer] held 21.0 ms (waited 3.2 ms; on a processor 0.2 ms, ready for one 0.0 ms, asleep 1 time, 1 KB read "
         "from the disk) by ca_create_transaction\n"},
        // A hold not taken through the process's writer keeps the short line.
        {42.0, 0, nullptr, "background checkpoint, the log started again",
         "[writer] held 42.0 ms (waited 0.0 ms) by background checkpoint, the log started again\n"},
    };
    for (const Case& c : cases) {
        const std::string line = hold_text(c.held, c.waited, c.during, c.by);
        EXPECT_EQ(line, c.line);
        // The benches take the time after "held " and what held the writer
        // after the line's only " by ".
        EXPECT_EQ(line.find(" by "), line.rfind(" by ")) << line;
    }
}

TEST(WriterTrace, AThreadsCountsGrowWithItsWorkAndItsSleeps) {
    const ThreadCounts before = thread_counts();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const ThreadCounts slept = thread_counts();
    EXPECT_GT(slept.asleep, before.asleep);
    // Work until the thread's own processor time has moved on (a loaded
    // machine may keep it from a processor for a while).
    volatile unsigned long sink = 0;
    ThreadCounts worked = slept;
    for (int round = 0; round < 100000 && worked.on_processor_ns <= slept.on_processor_ns; ++round) {
        for (int i = 0; i < 100000; ++i) sink = sink + static_cast<unsigned long>(i);
        worked = thread_counts();
    }
    EXPECT_GT(worked.on_processor_ns, slept.on_processor_ns);
    EXPECT_GE(worked.read_bytes, before.read_bytes);
}
