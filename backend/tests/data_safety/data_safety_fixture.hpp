#pragma once
// An installation whose home folder (and so the default vault), temporary
// folder and clock are its own: the clock stands at 2025-03-01 09:15:42 UTC
// from before start-up, and the temporary folder holds only what the code
// under test puts there.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "services/data_safety/clock.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

namespace fs = std::filesystem;

class DataSafetyFixture : public CommandFixture {
protected:
    static tb::data_safety::Timestamp at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
        using namespace std::chrono;
        return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
    }
    static tb::data_safety::Timestamp start_time() { return at(2025, 3, 1, 9, 15, 42); }

    void SetUp() override {
        for (const char* k : {"HOME", "USERPROFILE", "TMPDIR", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(k);
            saved_env_.emplace_back(k, v ? std::optional<std::string>(v) : std::nullopt);
        }
        home_ = dir_.path() / "home";
        tmp_ = dir_.path() / "tmp";
        fs::create_directories(home_);
        fs::create_directories(tmp_);
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        ::unsetenv("USERPROFILE");
        ::unsetenv("XDG_CONFIG_HOME");
        clock_.emplace(start_time());
        ASSERT_NO_FATAL_FAILURE(open_installation(data_dir()));
    }
    void TearDown() override {
        state_.reset();
        clock_.reset();
        for (const auto& [k, v] : saved_env_) {
            if (v) ::setenv(k.c_str(), v->c_str(), 1);
            else ::unsetenv(k.c_str());
        }
    }

    fs::path data_dir() const { return dir_.path() / "data"; }
    // "Documents/Tollbrae" under the home folder: the vault when no folder is set.
    fs::path default_vault() const { return home_ / "Documents" / "Tollbrae"; }

    // Changes the stored settings behind the commands' backs (nothing mirrored).
    void set_setting(const std::string& json_path, const json& value) {
        exec("UPDATE settings SET data_json = json_set(data_json, ?1, json(?2)) WHERE id = 'default'", json_path,
             value.dump());
    }
    // Points the vault at a folder of its own, not yet created.
    fs::path use_fresh_vault(const std::string& name = "vault") {
        fs::path v = dir_.path() / name;
        set_setting("$.data_safety.folder_path", v.string());
        return v;
    }
    void insert_matter(const std::string& id) {
        exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) "
             "VALUES (?1, 'Sale', 'contract-for-sale', '2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')",
             id);
    }
    json save_tool_data(const std::string& matter, const std::string& tool, const std::string& data) {
        return ok("upsert_tool_data", {{"input", {{"matter_id", matter}, {"tool_id", tool}, {"data_json", data}}}});
    }
    std::optional<std::string> meta(const std::string& key) {
        return text("SELECT value FROM app_meta WHERE key = ?1", key);
    }

    static std::string read_file(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write_file(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The lines of a text file, without their line ends.
    static std::vector<std::string> lines(const fs::path& p) {
        std::vector<std::string> out;
        std::istringstream in(read_file(p));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The names in a folder, sorted; none when it does not exist.
    static std::vector<std::string> names_in(const fs::path& dir) {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            out.push_back(it->path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path home_, tmp_;
    std::optional<tb::data_safety::FixedClock> clock_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

}  // namespace tbtest
