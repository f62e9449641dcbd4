// An archive read into memory is held to what its entries declare and to
// what they inflate to: one that claims too much is refused before anything
// is inflated, and one that holds more than it claims is refused rather than
// cut short. Small limits keep the archives small here.
#include <gtest/gtest.h>

#include "services/docgen/zip_io.hpp"
#include "support/hostile_zip.hpp"

namespace {

using tb::docgen::ZipLimits;
using tbtest::HostileEntry;

constexpr ZipLimits kSmall{1ull << 20, 2ull << 20, 10};

std::string lying_low() {
    std::string z = tbtest::hostile_zip({{"notes.txt", 3ull << 20, 'x', ""}});
    tbtest::declare_size(z, "notes.txt", 1000);
    return z;
}

std::vector<HostileEntry> many(int n, std::uint64_t each) {
    std::vector<HostileEntry> out;
    for (int i = 0; i < n; ++i) out.push_back({"part" + std::to_string(i) + ".xml", each, 'y', ""});
    return out;
}

TEST(ZipLimits, ArchivesAreHeldToWhatTheyDeclareAndInflateTo) {
    struct Case {
        const char* what;
        std::string zip;
        std::string error;
    };
    const Case cases[] = {
        {"declares 500 MB in a few bytes", tbtest::zip_declaring(500'000'000),
         "Archive error: entry 'documents/deed.pdf' is larger than the 1 MiB an entry may hold"},
        {"inflates to 3 MiB, as declared", tbtest::hostile_zip({{"bomb.txt", 3ull << 20, ' ', ""}}),
         "Archive error: entry 'bomb.txt' is larger than the 1 MiB an entry may hold"},
        {"holds more than it declares", lying_low(),
         "Archive error: entry 'notes.txt' holds more than the size it declares"},
        {"entries within the limit, too much together", tbtest::hostile_zip(many(3, 900 << 10)),
         "Archive error: the archive's entries are larger than the 2 MiB it may hold in all"},
        {"too many entries", tbtest::hostile_zip(many(11, 1)),
         "Archive error: the archive holds 11 entries, more than the 10 it may hold"},
    };
    for (const auto& c : cases) {
        auto r = tb::docgen::read_zip(c.zip, kSmall);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error().message(), c.error) << c.what;
    }

    // Within the limits, every byte reads back.
    auto fine = tb::docgen::read_zip(tbtest::hostile_zip(many(2, 900 << 10)), kSmall);
    ASSERT_TRUE(fine.ok()) << fine.error().message();
    ASSERT_EQ(fine.value().size(), 2u);
    EXPECT_EQ(fine.value()[1].data, std::string(900 << 10, 'y'));
}

// A Word upload whose part inflates past what a document may hold is refused
// by the default limits, before its text is looked at.
TEST(ZipLimits, AWordPackageWithAHugePartIsRefused) {
    const std::string docx = tbtest::docx_with_part_of(100ull << 20);
    EXPECT_LT(docx.size(), 1u << 20);
    auto r = tb::docgen::read_zip(docx);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Archive error: entry 'word/document.xml' is larger than the 64 MiB an entry may hold");
}

}  // namespace
