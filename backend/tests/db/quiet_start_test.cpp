// A start with nothing new writes nothing: the second start of an
// installation leaves the database file and its write-ahead log as they were.
#include <filesystem>
#include <fstream>

#include "support/database_start.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// SQLite's file change counter (header bytes 24..27) and the log's size.
std::pair<std::string, std::uintmax_t> footprint(const fs::path& dir) {
    std::ifstream in(dir / "tollbrae.db", std::ios::binary);
    std::string header(100, '\0');
    in.read(header.data(), 100);
    std::error_code ec;
    auto wal = fs::file_size(dir / "tollbrae.db-wal", ec);
    return {header.substr(24, 4), ec ? 0 : wal};
}

TEST(QuietStart, SecondStartWritesNothing) {
    tbtest::TempDir dir;
    { ASSERT_TRUE(tbtest::start_database(dir.path())); }
    const auto before = footprint(dir.path());
    auto c = tbtest::start_database(dir.path());
    ASSERT_TRUE(c);
    // Measured while the connection is still open, so nothing is
    // checkpointed away, and again after it closed.
    EXPECT_EQ(footprint(dir.path()), before);
    c.reset();
    EXPECT_EQ(footprint(dir.path()), before);
}

}  // namespace
