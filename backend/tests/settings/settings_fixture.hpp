#pragma once
// A migrated and seeded installation in a temporary folder whose HOME is a
// folder of its own (export folders and the token key land there).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "services/session.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        save_env("HOME", old_home_);
        save_env("USERPROFILE", old_userprofile_);
        save_env("XDG_CONFIG_HOME", old_xdg_);
        home_ = dir_.path() / "home";
        std::filesystem::create_directories(home_);
        ::setenv("HOME", home_.c_str(), 1);
        ::unsetenv("USERPROFILE");
        ::unsetenv("XDG_CONFIG_HOME");
        auto s = tb::run_setup_hook(dir_.path() / "data", std::make_shared<tb::EventBus>());
        ASSERT_TRUE(s.ok()) << s.error().message();
        state_ = std::move(s).value();
    }
    void TearDown() override {
        state_.reset();
        restore_env("HOME", old_home_);
        restore_env("USERPROFILE", old_userprofile_);
        restore_env("XDG_CONFIG_HOME", old_xdg_);
    }

    tb::Answer call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
        auto a = tb::Registry::global().invoke(state_.get(), name, args);
        EXPECT_TRUE(a.has_value()) << "no command " << name;
        return a ? *a : tb::Answer{false, "\"no such command\""};
    }
    nlohmann::json ok(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
        auto a = call(name, args);
        EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
        return a.ok ? nlohmann::json::parse(a.json) : nlohmann::json();
    }
    std::string err(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
        auto a = call(name, args);
        EXPECT_FALSE(a.ok) << name << " succeeded: " << a.json;
        return a.ok ? std::string() : a.error_text();
    }
    template <class... A>
    void exec(const std::string& sql, const A&... args) {
        auto g = state_->lock_db();
        ASSERT_TRUE(g.ok());
        auto r = g->conn().execute(sql, args...);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    std::string text(const std::string& sql) {
        auto g = state_->lock_db();
        auto r = g->conn().scalar_text(sql);
        EXPECT_TRUE(r.ok());
        return r.ok() && *r ? **r : std::string();
    }
    std::int64_t count(const std::string& sql) {
        auto g = state_->lock_db();
        auto r = g->conn().scalar_int(sql);
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : -1;
    }
    void as_master() { tb::session::sign_in_master(*state_, "profile-master"); }
    void as_solicitor() { tb::session::sign_in_profile(*state_, "profile-velmor"); }

    TempDir dir_;
    std::filesystem::path home_;
    std::unique_ptr<tb::AppState> state_;

private:
    static void save_env(const char* k, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(k)) slot = v;
    }
    static void restore_env(const char* k, const std::optional<std::string>& v) {
        if (v) ::setenv(k, v->c_str(), 1);
        else ::unsetenv(k);
    }
    std::optional<std::string> old_home_, old_userprofile_, old_xdg_;
};

}  // namespace tbtest
