// The one guard and writer behind every file written where a caller chose:
// which paths reach the data folder's own files (by name, through "..", a
// symbolic or a hard link, or below one), which texts are no path, and how a
// new file takes the next free name without writing through a planted link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "services/output_files.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(OutputFiles, TheDataFoldersOwnFilesAndNonPathsAreRefused) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data / "exports");
    std::ofstream(data / "tollbrae.db") << "SQLite format 3";
    fs::create_symlink(data / "tollbrae.db", dir.path() / "link.zip");
    ASSERT_EQ(::link((data / "tollbrae.db").c_str(), (dir.path() / "hard.zip").c_str()), 0);
    const std::string own = "Validation error: Not allowed: ";
    const std::string control = "Validation error: Invalid path: it contains a control character";
    const std::string inside = "Validation error: Not allowed: ";
    const std::string relative = "Validation error: Output path must be a full path (from the root of a disk): ";
    fs::create_directories(dir.path() / "out");
    struct Case {
        std::string path;
        std::string error;  // empty: allowed
    };
    const std::vector<Case> cases = {
        {(data / "tollbrae.db").string(), own},
        {(data / "tollbrae.db-wal").string(), own},
        {(data / "tollbrae.db-shm").string(), own},
        {(data / ".tollbrae-instance.json").string(), own},
        {(data / ".tollbrae-start-stamp").string(), own},
        {(data / "exports" / ".." / "tollbrae.db").string(), own},
        {(data / "." / "tollbrae.db").string(), own},
        {(data / "tollbrae.db" / "inner.zip").string(), own},
        {(dir.path() / "link.zip").string(), own},
        {(dir.path() / "hard.zip").string(), own},
        {(data / "exports" / "x.zip").string() + std::string(1, '\0') + ".db", control},
        {(data / "exports" / "tab\there.zip").string(), control},
        {(data / "exports" / "line\nbreak.zip").string(), control},
        {(data / "exports" / "del\x7f.zip").string(), control},
        {(data / "exports" / "x.zip").string(), ""},
        {(data / "matters" / "m-1" / "x.zip").string(), inside + (data / "matters" / "m-1" / "x.zip").string() + " is inside"},
        {(data / "tollbrae.db.zip").string(), inside + (data / "tollbrae.db.zip").string() + " is inside"},
        {data.string(), inside + data.string() + " is inside"},
        {"out.zip", relative + "out.zip"},
        {"../out.zip", relative + "../out.zip"},
        {" " + (dir.path() / "x.zip").string(), relative + " " + (dir.path() / "x.zip").string()},
        {(dir.path() / "out").string(), "Validation error: " + (dir.path() / "out").string() + " is a folder; give a file name"},
        {"", ""},  // no path: the command's own folder
        {(dir.path() / "out" / "x.zip").string(), ""},
        {(dir.path() / "tollbrae.db").string(), ""},  // another folder's file of that name
    };
    for (const auto& c : cases) {
        auto r = tb::files::check_output_path(data, c.path);
        if (c.error.empty()) {
            EXPECT_TRUE(r.ok()) << c.path << ": " << r.error().message();
        } else {
            ASSERT_FALSE(r.ok()) << c.path;
            EXPECT_EQ(r.error().message().substr(0, c.error.size()), c.error) << c.path;
        }
    }
}

TEST(OutputFiles, ANewFileTakesTheNextFreeNameAndNeverWritesThroughALink) {
    tbtest::TempDir dir;
    const fs::path wanted = dir.path() / "Contract.pdf";
    std::ofstream(wanted) << "the user's";
    std::ofstream(dir.path() / "elsewhere.txt") << "untouched";
    fs::create_symlink(dir.path() / "elsewhere.txt", dir.path() / "Contract (2).pdf");

    auto first = tb::files::write_new_file(dir.path() / "data", wanted, "new one");
    ASSERT_TRUE(first.ok()) << first.error().message();
    EXPECT_EQ(first.value(), dir.path() / "Contract (3).pdf");
    EXPECT_EQ(read_whole(first.value()), "new one");
    EXPECT_EQ(read_whole(wanted), "the user's");
    EXPECT_EQ(read_whole(dir.path() / "elsewhere.txt"), "untouched");

    // A writer that fails leaves nothing behind, not even its working file.
    auto failed = tb::files::write_new_file_with(dir.path() / "data", dir.path() / "Deed.pdf", [](const fs::path& working) -> tb::Result<void> {
        std::ofstream(working) << "half";
        return tb::AppError::io("disk full");
    });
    ASSERT_FALSE(failed.ok());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Contract (2).pdf", "Contract (3).pdf", "Contract.pdf", "elsewhere.txt"}));
}

}  // namespace
