#pragma once
// A migrated and seeded installation in a temporary folder, its commands
// called through the dispatcher the way the front end calls them, and small
// helpers to poke at and read back the database behind the commands' backs.
// Module fixtures derive from it and add their own builders.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/app_state.hpp"
#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

using nlohmann::json;

class CommandFixture : public ::testing::Test {
protected:
    void SetUp() override { open_installation(dir_.path()); }

    // Runs the start-up hook on `data` (migrations and seed rows). A fixture
    // that keeps its data folder elsewhere, or must prepare the environment
    // first, overrides SetUp and calls this under ASSERT_NO_FATAL_FAILURE.
    void open_installation(const std::filesystem::path& data) {
        auto st = tb::run_setup_hook(data, std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state_ = std::move(st).value();
    }

    tb::Answer call(const std::string& name, const json& args = json::object()) {
        auto a = tb::Registry::global().invoke(state_.get(), name, args);
        EXPECT_TRUE(a.has_value()) << "no command " << name;
        return a ? *a : tb::Answer{false, "\"no such command\""};
    }
    // The parsed answer of a call that must succeed.
    json ok(const std::string& name, const json& args = json::object()) {
        auto a = call(name, args);
        EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
        return a.ok ? json::parse(a.json) : json();
    }
    // The error text of a call that must fail.
    std::string fail(const std::string& name, const json& args = json::object()) {
        auto a = call(name, args);
        EXPECT_FALSE(a.ok) << name << " succeeded: " << a.json;
        return a.ok ? std::string() : a.error_text();
    }

    // Runs SQL outside any command: a batch of statements, or one statement
    // with bound values.
    template <class... A>
    void exec(const std::string& sql, const A&... args) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        if constexpr (sizeof...(A) == 0) {
            auto r = db.value().conn().exec_batch(sql);
            ASSERT_TRUE(r.ok()) << r.error().message();
        } else {
            auto r = db.value().conn().execute(sql, args...);
            ASSERT_TRUE(r.ok()) << r.error().message();
        }
    }
    std::int64_t count(const std::string& sql) {
        auto db = state_->lock_db();
        auto r = db.value().conn().scalar_int(sql);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : -1;
    }
    // The first column of the first row, "<null>" when it is NULL.
    std::string text(const std::string& sql) {
        auto db = state_->lock_db();
        auto r = db.value().conn().scalar_text(sql);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() && r.value() ? *r.value() : std::string("<null>");
    }
    // The same with bound values, keeping NULL apart from any text.
    template <class A, class... R>
    std::optional<std::string> text(const std::string& sql, const A& first, const R&... rest) {
        auto db = state_->lock_db();
        auto r = db.value().conn().scalar_text(sql, first, rest...);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : std::nullopt;
    }

    TempDir dir_;
    std::unique_ptr<tb::AppState> state_;
};

}  // namespace tbtest
