#pragma once
// A migrated and seeded installation in a temporary folder, with commands
// called through the dispatcher.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "services/session.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

class ProfilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = tb::run_setup_hook(dir_.path(), std::make_shared<tb::EventBus>());
        ASSERT_TRUE(s.ok()) << s.error().message();
        state_ = std::move(s).value();
    }

    tb::Answer call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
        auto a = tb::Registry::global().invoke(state_.get(), name, args);
        EXPECT_TRUE(a.has_value()) << "no command " << name;
        return a ? *a : tb::Answer{false, "\"no such command\""};
    }
    // The answer of a call that must succeed.
    nlohmann::json ok(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
        auto a = call(name, args);
        EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
        return a.ok ? nlohmann::json::parse(a.json) : nlohmann::json();
    }
    // The error text of a call that must fail.
    std::string err(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
        auto a = call(name, args);
        EXPECT_FALSE(a.ok) << name << " succeeded: " << a.json;
        return a.ok ? std::string() : a.error_text();
    }

    // Runs one statement on the database outside any command.
    template <class... A>
    void exec(const std::string& sql, const A&... args) {
        auto g = state_->lock_db();
        ASSERT_TRUE(g.ok());
        auto r = g->conn().execute(sql, args...);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    std::optional<std::string> text(const std::string& sql, const std::string& arg) {
        auto g = state_->lock_db();
        auto r = g->conn().scalar_text(sql, arg);
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : std::nullopt;
    }
    std::int64_t count(const std::string& sql) {
        auto g = state_->lock_db();
        auto r = g->conn().scalar_int(sql);
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : -1;
    }

    void as_master() { tb::session::sign_in_master(*state_, "profile-master"); }

    // A solicitor picks a card on the sign-in screen.
    tb::Result<nlohmann::json> sign_in(const std::string& profile_id) {
        auto a = call("sign_in_profile", {{"profileId", profile_id}});
        if (!a.ok) return tb::AppError::other(a.error_text());
        return nlohmann::json::parse(a.json);
    }

    TempDir dir_;
    std::unique_ptr<tb::AppState> state_;
};

}  // namespace tbtest
