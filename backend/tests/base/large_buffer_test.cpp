// Room set aside for a long answer written in place.
#include <gtest/gtest.h>

#include <string>

#include "base/large_buffer.hpp"

namespace {

// What is already written stays, the room is there, and writing into it
// (past the first large page and beyond what was asked) reads back whole.
TEST(LargeBuffer, KeepsWhatIsWrittenAndMakesTheRoom) {
    const std::string head = "[{\"id\":\"matter-1\"}";
    const std::string piece = ",{\"id\":\"m\"}";
    for (std::size_t total : {std::size_t{100}, std::size_t{5} << 20, std::size_t{9} << 20}) {
        std::string out = head;
        tb::memory::reserve_large(out, total);
        EXPECT_EQ(out, head) << total;
        EXPECT_GE(out.capacity(), total);
        const std::size_t target = total + total / 2;
        while (out.size() < target) out += piece;
        EXPECT_EQ(out.compare(0, head.size(), head), 0) << total;
        EXPECT_EQ(out.compare(out.size() - piece.size(), piece.size(), piece), 0) << total;
        EXPECT_EQ((out.size() - head.size()) % piece.size(), 0u) << total;
        // Asking for less than there is changes nothing.
        const char* before = out.data();
        tb::memory::reserve_large(out, 10);
        EXPECT_EQ(out.data(), before);
    }
}

}  // namespace
