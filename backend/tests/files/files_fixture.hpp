/*
 * Keeps source files in a folder beside the data folder, so writing one adds nothing to what the
 * matters' folders hold. Derived tests write a source, file it through a command, then read back
 * the tables and folders.
 */
#pragma once
// A migrated data folder with two matters, commands called through the
// dispatcher, and small helpers to write source files and read tables.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {

namespace fs = std::filesystem;

class FilesFixture : public CommandFixture {
protected:
    fs::path data;
    fs::path src;

    // Opens the installation at `data` without calling CommandFixture's SetUp; if that fails
    // fatally, the macro returns before the matters are inserted.
    void SetUp() override {
        data = dir_.path() / "data";
        src = dir_.path() / "src";
        fs::create_directories(src);
        ASSERT_NO_FATAL_FAILURE(open_installation(data));
        exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES "
             "('m1', 'Purchase of 4 Quay St', 'contract-for-sale', '2025-01-01T00:00:00+00:00', "
             "'2025-01-01T00:00:00+00:00'), "
             "('m2', 'Probate of J. Ryan', 'matter-intake', '2025-01-01T00:00:00+00:00', "
             "'2025-01-01T00:00:00+00:00')");
    }

    // The temporary stream closes at the end of its statement, so the content is written out
    // before the path is returned. A name used twice is overwritten.
    fs::path write_src(const std::string& name, const std::string& content) {
        fs::path p = src / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path files_dir(const std::string& matter) const { return data / "matters" / matter / "files"; }
    // A folder that does not exist counts as 0, where the iterator would throw.
    std::size_t files_in(const fs::path& dir) const {
        std::error_code ec;
        if (!fs::exists(dir, ec)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    // Keys in `extra` replace the two set here.
    json upload(const std::string& matter, const fs::path& path, const json& extra = json::object()) {
        json input = {{"matter_id", matter}, {"source_path", path.string()}};
        input.update(extra);
        return ok("upload_matter_file", {{"input", input}});
    }
};

}  // namespace tbtest
