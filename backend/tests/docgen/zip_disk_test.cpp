// Archives written from files on disk and read back entry by entry: the
// content survives, a damaged entry is caught by its CRC, and a source that
// cannot be read fails with its own path and leaves no archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/docgen/zip_io.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using tb::docgen::ZipDiskEntry;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ZipDisk : public ::testing::Test {
protected:
    fs::path put(const std::string& name, const std::string& bytes) {
        fs::path p = dir_.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    tbtest::TempDir dir_;
};

TEST_F(ZipDisk, WritesFilesAndBytesAndReadsThemBack) {
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "Contract for sale, clause " + std::to_string(i) + "\n";
    const fs::path src = put("contract.txt", big);
    const fs::path archive = dir_.path() / "out.zip";
    ASSERT_TRUE(tb::docgen::write_zip_file(archive, {ZipDiskEntry{"docs/contract.txt", src, {}, true},
                                                     ZipDiskEntry{"manifest.json", {}, "{}", false}})
                    .ok());
    const fs::path copy = dir_.path() / "copy.txt";
    auto names = tb::docgen::check_zip_file(archive, "docs/contract.txt", copy);
    ASSERT_TRUE(names.ok()) << names.error().message();
    EXPECT_EQ(names.value(), (std::vector<std::string>{"docs/contract.txt", "manifest.json"}));
    EXPECT_EQ(slurp(copy), big);
    EXPECT_LT(fs::file_size(archive), big.size() / 10);  // deflated

    // A byte changed inside the first entry's data is caught on reading.
    std::string bytes = slurp(archive);
    bytes[30 + std::string("docs/contract.txt").size() + 40] ^= 0x5A;
    const fs::path damaged = put("damaged.zip", bytes);
    auto r = tb::docgen::check_zip_file(damaged);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), tb::AppError::Kind::Archive);
}

TEST_F(ZipDisk, AMissingSourceFailsWithItsPathAndLeavesNoArchive) {
    const fs::path out = dir_.path() / "out";
    fs::create_directories(out);
    const fs::path gone = dir_.path() / "gone.pdf";
    auto r = tb::docgen::write_zip_file(out / "a.zip", {ZipDiskEntry{"gone.pdf", gone, {}, true}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "IO error: " + gone.string() + ": No such file or directory (os error 2)");
    EXPECT_TRUE(fs::is_empty(out));

    EXPECT_EQ(tb::docgen::write_zip_file(out / "b.zip", {ZipDiskEntry{"x", {}, "1", false}, ZipDiskEntry{"x", {}, "2", false}})
                  .error()
                  .message(),
              "Archive error: invalid Zip archive: Duplicate filename");
}

}  // namespace
