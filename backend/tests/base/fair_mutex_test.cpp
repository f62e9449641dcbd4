// The writer's lock goes to whoever asked first: a holder that lets go and
// asks again at once waits behind a caller already waiting, so a save that
// asked while long work held the writer goes before the work's next piece.
// Seen in order (who took it first), never by the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/fair_mutex.hpp"

namespace {

// Waits until `n` callers wait for the lock (a state, polled); false after
// two minutes.
bool until_waiting(const tb::FairMutex& m, std::size_t n) {
    for (int i = 0; i < 120000; ++i) {
        if (m.waiting() == n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(FairMutex, AHolderThatAsksAgainWaitsBehindThoseAlreadyWaiting) {
    tb::FairMutex m;
    std::mutex order_m;
    std::vector<std::string> order;
    auto took = [&](const std::string& who) {
        std::lock_guard lk(order_m);
        order.push_back(who);
    };

    m.lock();  // the long work's first piece
    std::thread save([&] {
        std::lock_guard lk(m);
        took("save");
    });
    ASSERT_TRUE(until_waiting(m, 1));
    std::thread other([&] {
        std::lock_guard lk(m);
        took("second save");
    });
    ASSERT_TRUE(until_waiting(m, 2));
    m.unlock();
    {
        std::lock_guard lk(m);  // the long work's next piece, asked for at once
        took("next piece");
    }
    save.join();
    other.join();
    EXPECT_EQ(order, (std::vector<std::string>{"save", "second save", "next piece"}));
    EXPECT_EQ(m.waiting(), 0u);
}

}  // namespace
