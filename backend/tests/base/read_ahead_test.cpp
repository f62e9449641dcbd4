// Reading ahead on a helper thread: every record written once, in order; the
// reading's failure answered after what was read before it; a writer that
// stops or throws stops the reading.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "base/read_ahead.hpp"

namespace {

using tb::Result;

TEST(ReadAhead, WritesEveryRecordOnceInOrder) {
    // The totals sit around the batch size of 7: nothing, one record, one short of a batch, a
    // batch exactly full, one over, and many batches in a row.
    for (int total : {0, 1, 6, 7, 8, 10000}) {
        int next = 0;
        std::vector<int> written;
        auto r = tb::read_ahead::run<int>(
            7,
            [&](int& v) -> Result<bool> {
                // False ends the list without a record and leaves v untouched, so with a total of
                // 0 the writer must never be called.
                if (next == total) return false;
                v = next++;
                return true;
            },
            [&](const int& v) {
                written.push_back(v);
                return true;
            });
        ASSERT_TRUE(r.ok()) << total;
        ASSERT_EQ(written.size(), static_cast<std::size_t>(total));
        for (int i = 0; i < total; ++i) ASSERT_EQ(written[static_cast<std::size_t>(i)], i) << total;
    }
}

TEST(ReadAhead, AFailingReadEndsTheListAfterWhatWasReadBeforeIt) {
    int next = 0;
    std::vector<int> written;
    auto r = tb::read_ahead::run<int>(
        64,
        [&](int& v) -> Result<bool> {
            // 5000 is not a multiple of 64: after 78 full batches (4992 records) the last 8 sit in
            // a part-filled one, which must still reach the writer before the error is answered.
            if (next == 5000) return tb::AppError::database("disk I/O error");
            v = next++;
            return true;
        },
        [&](const int& v) {
            written.push_back(v);
            return true;
        });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), tb::AppError::database("disk I/O error").message());
    ASSERT_EQ(written.size(), 5000u);
    EXPECT_EQ(written.back(), 4999);
}

TEST(ReadAhead, AWriterThatStopsOrThrowsStopsTheReading) {
    // Atomic because the reader counts on the helper thread while the test's own thread loads and
    // resets the value.
    std::atomic<int> read{0};
    auto reader = [&](int& v) -> Result<bool> {
        v = read++;
        return true;  // never ends by itself
    };
    int written = 0;
    // The 100th call answers false, yet its record is already counted, so written ends at 100. A
    // writer that stops is no failure, hence the ok result.
    auto r = tb::read_ahead::run<int>(16, reader, [&](const int&) { return ++written < 100; });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(written, 100);
    EXPECT_LE(read.load(), 100 + 4 * 16);  // a few batches ahead at most

    // The reader is shared by both runs, so the count starts again at 0 for the value 50 to come
    // up. That is the 51st record, which gives the bound 51 + 64 = 115 below.
    read = 0;
    EXPECT_THROW(
        (void)tb::read_ahead::run<int>(16, reader,
                                       [&](const int& v) -> bool {
                                           if (v == 50) throw std::runtime_error("write failed");
                                           return true;
                                       }),
        std::runtime_error);
    EXPECT_LE(read.load(), 51 + 4 * 16);
}

TEST(ReadAhead, AnEmittingReadingHandsOnEveryRecordAndItsFailure) {
    for (bool fails : {false, true}) {
        std::vector<int> written;
        auto r = tb::read_ahead::run_emitting<int>(
            32,
            [&](auto& emit) -> Result<void> {
                // The emitting form pushes records from its own loop, and int(i) hands over a
                // temporary instead of the loop's counter.
                for (int i = 0; i < 3000; ++i) emit(int(i));
                if (fails) return tb::AppError::database("disk I/O error");
                return {};
            },
            [&](const int& v) {
                written.push_back(v);
                return true;
            });
        // The failure comes after all 3000 records were emitted, so both passes must write the
        // full list and differ only in the result.
        EXPECT_EQ(r.ok(), !fails);
        ASSERT_EQ(written.size(), 3000u) << fails;
        for (int i = 0; i < 3000; ++i) ASSERT_EQ(written[static_cast<std::size_t>(i)], i);
    }
    // A writer that stops: the rest is dropped, the reading runs out.
    int written = 0;
    auto r = tb::read_ahead::run_emitting<int>(
        32,
        [&](auto& emit) -> Result<void> {
            // This loop never learns that the writer stopped at 10, so emit has to keep returning
            // for the remaining records; if it waited for room, the run would not end.
            for (int i = 0; i < 3000; ++i) emit(int(i));
            return {};
        },
        [&](const int&) { return ++written < 10; });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(written, 10);
}

}  // namespace
