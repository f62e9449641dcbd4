#pragma once
// A migrated data folder with two matters, commands called through the
// dispatcher, and small helpers to write source files and read tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

namespace fs = std::filesystem;
using nlohmann::json;

class FilesFixture : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path data;
    fs::path src;
    std::unique_ptr<tb::AppState> state;

    void SetUp() override {
        data = tmp.path() / "data";
        src = tmp.path() / "src";
        fs::create_directories(src);
        auto r = tb::run_setup_hook(data, std::make_shared<tb::EventBus>());
        ASSERT_TRUE(r.ok()) << r.error().message();
        state = std::move(r).value();
        exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES "
             "('m1', 'Purchase of 4 Quay St', 'contract-for-sale', '2025-01-01T00:00:00+00:00', "
             "'2025-01-01T00:00:00+00:00'), "
             "('m2', 'Probate of J. Ryan', 'matter-intake', '2025-01-01T00:00:00+00:00', "
             "'2025-01-01T00:00:00+00:00')");
    }

    tb::Answer call(const std::string& name, const json& args) {
        auto a = tb::Registry::global().invoke(state.get(), name, args);
        EXPECT_TRUE(a.has_value()) << "no command " << name;
        return a ? *a : tb::Answer{false, "\"no command\""};
    }
    json ok(const std::string& name, const json& args) {
        auto a = call(name, args);
        EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
        return a.ok ? json::parse(a.json) : json();
    }
    std::string fails(const std::string& name, const json& args) {
        auto a = call(name, args);
        EXPECT_FALSE(a.ok) << name << " answered " << a.json;
        return a.ok ? std::string() : a.error_text();
    }

    void exec(const std::string& sql) {
        auto db = state->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = db.value().conn().exec_batch(sql);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    std::int64_t count(const std::string& sql) {
        auto db = state->lock_db();
        auto r = db.value().conn().scalar_int(sql);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : -1;
    }
    std::string text(const std::string& sql) {
        auto db = state->lock_db();
        auto r = db.value().conn().scalar_text(sql);
        EXPECT_TRUE(r.ok() && r.value()) << sql;
        return r.ok() && r.value() ? *r.value() : std::string();
    }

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
    std::size_t files_in(const fs::path& dir) const {
        std::error_code ec;
        if (!fs::exists(dir, ec)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    json upload(const std::string& matter, const fs::path& path, const json& extra = json::object()) {
        json input = {{"matter_id", matter}, {"source_path", path.string()}};
        input.update(extra);
        return ok("upload_matter_file", {{"input", input}});
    }
};

}  // namespace tbtest
