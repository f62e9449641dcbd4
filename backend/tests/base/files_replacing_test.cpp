// Files replaced together: each target ends with all of its new content and
// no part file stays behind; a target that cannot be written stops the
// group there, what came before it is in place, and nothing of it or after
// it is left.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/files_replacing.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t entries_in(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

TEST(FilesReplacing, ManyFilesAcrossGroupsReplaceTheirTargetsWhole) {
    TempDir dir;
    const std::size_t n = tb::files::FilesReplacing::kGroup * 2 + 3;
    for (std::size_t i = 0; i < n; i += 2) std::ofstream(dir.path() / (std::to_string(i) + ".json")) << "old";
    tb::files::FilesReplacing writer;
    for (std::size_t i = 0; i < n; ++i) {
        auto added = writer.add(dir.path() / (std::to_string(i) + ".json"), "new " + std::to_string(i));
        ASSERT_TRUE(added.ok()) << added.error().message();
    }
    ASSERT_TRUE(writer.finish().ok());
    EXPECT_EQ(writer.placed(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(read(dir.path() / (std::to_string(i) + ".json")), "new " + std::to_string(i));
    EXPECT_EQ(entries_in(dir.path()), n) << "no part file is left";
}

TEST(FilesReplacing, AFailureStopsThereAndLeavesNothingOfIt) {
    TempDir dir;
    tb::files::FilesReplacing writer;
    ASSERT_TRUE(writer.add(dir.path() / "a.json", "a").ok());
    EXPECT_FALSE(writer.add(dir.path() / "missing" / "b.json", "b").ok());
    ASSERT_TRUE(writer.finish().ok());
    EXPECT_EQ(writer.placed(), 1u);
    EXPECT_EQ(read(dir.path() / "a.json"), "a");
    EXPECT_EQ(entries_in(dir.path()), 1u);

    // A part whose target is a folder is not renamed over it, and goes.
    fs::create_directories(dir.path() / "c.json" / "inside");
    tb::files::FilesReplacing second;
    ASSERT_TRUE(second.add(dir.path() / "c.json", "c").ok());
    ASSERT_TRUE(second.add(dir.path() / "d.json", "d").ok());
    EXPECT_FALSE(second.finish().ok());
    EXPECT_EQ(second.placed(), 0u);
    EXPECT_FALSE(fs::exists(dir.path() / "d.json")) << "nothing after the failure is put in place";
    EXPECT_EQ(entries_in(dir.path()), 2u) << "a.json and the folder c.json; no part file";
}

}  // namespace
}  // namespace tbtest
