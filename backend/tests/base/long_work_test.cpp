// Long work asks the kernel for a long time slice while it runs, so a thread
// woken meanwhile with the usual slice (the page's, a save's) takes the
// processor at once; the long work's nice and share stay its own. Read back
// from the kernel (sched_getattr), on threads of the test's own.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "base/long_work.hpp"
#include "services/after_answer.hpp"

namespace {

const unsigned long long kLong = std::chrono::nanoseconds(tb::kLongWorkSlice).count();

// A kernel before 6.12 gives a normal thread no slice of its own to ask for.
bool kernel_has_slices() { return tb::thread_time_slice_ns() != 0; }

TEST(LongWork, AThreadRunsOnTheLongSliceOnlyWhileItsOutermostScopeIsOpen) {
    if (!kernel_has_slices()) GTEST_SKIP() << "this kernel gives a normal thread no time slice of its own";
    std::thread([] {
        const unsigned long long usual = tb::thread_time_slice_ns();
        ASSERT_NE(usual, kLong);
        // A nice of the thread's own, which the slice must leave alone.
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 4), 0);
        {
            const tb::LongWork outer;
            EXPECT_EQ(tb::thread_time_slice_ns(), kLong);
            {
                const tb::LongWork inner;
                EXPECT_EQ(tb::thread_time_slice_ns(), kLong);
            }
            EXPECT_EQ(tb::thread_time_slice_ns(), kLong) << "an inner scope gave the usual slice back";
            EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 4);
        }
        EXPECT_EQ(tb::thread_time_slice_ns(), usual);
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 4);
    }).join();
}

// The vault's copies of a save are written after its answer, on the
// worker: background work, on the long slice, while the thread that
// answered keeps the usual one.
TEST(LongWork, WorkLeftForAfterAnAnswerRunsOnTheLongSlice) {
    if (!kernel_has_slices()) GTEST_SKIP() << "this kernel gives a normal thread no time slice of its own";
    unsigned long long worker_slice = 0, answering_slice = 0;
    std::thread([&] {
        {
            const tb::AnswerFirst answer_first;
            std::function<void()> copies = [&] { worker_slice = tb::thread_time_slice_ns(); };
            ASSERT_TRUE(tb::leave_for_after_answer(copies));
        }
        answering_slice = tb::thread_time_slice_ns();
    }).join();
    tb::finish_work_left_after_answers();
    EXPECT_EQ(worker_slice, kLong);
    EXPECT_NE(answering_slice, kLong);
}

}  // namespace
