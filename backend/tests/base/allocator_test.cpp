// Once the allocator is tuned, a long list let go leaves no freed block set
// aside for the next large allocation to merge (that allocation may be made
// with the database writer held). Read back from the allocator's own counts.
#include <gtest/gtest.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "base/allocator.hpp"

namespace {

TEST(Allocator, AListLetGoLeavesNoFreedBlockForTheNextLargeAllocationToMerge) {
    tb::tune_allocator();
    // Blocks set aside before (by other threads, before the tuning) may only
    // be merged meanwhile, never added to.
    const std::size_t before = mallinfo2().smblks;
    {
        // A row read per entry, as a reconciliation reads its ledger.
        std::vector<std::string> rows;
        rows.reserve(100000);
        for (int i = 0; i < 100000; ++i) rows.push_back("Entry " + std::to_string(i) + " for the matter");
    }
    EXPECT_LE(mallinfo2().smblks, before);
}

}  // namespace
