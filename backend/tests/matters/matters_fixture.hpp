#pragma once
// A fully set-up installation in a temporary folder, with its commands
// called through the dispatcher.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "db/sqlite.hpp"
#include "lib/app_state.hpp"
#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

using nlohmann::json;

class MattersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto st = tb::run_setup_hook(dir_.path(), std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state_ = std::move(st).value();
    }

    tb::Answer call(const std::string& name, const json& args) {
        auto a = tb::Registry::global().invoke(state_.get(), name, args);
        EXPECT_TRUE(a.has_value()) << "no command " << name;
        return a ? *a : tb::Answer{false, "\"no command\""};
    }
    // The parsed answer of a call that must succeed.
    json ok(const std::string& name, const json& args) {
        auto a = call(name, args);
        EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
        return a.ok ? json::parse(a.json) : json();
    }
    std::string fail(const std::string& name, const json& args) {
        auto a = call(name, args);
        EXPECT_FALSE(a.ok) << name << " succeeded: " << a.json;
        return a.ok ? std::string() : a.error_text();
    }

    void exec(const std::string& sql) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = db.value().conn().exec_batch(sql);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    std::int64_t count(const std::string& sql) {
        auto db = state_->lock_db();
        auto r = db.value().conn().scalar_int(sql);
        EXPECT_TRUE(r.ok()) << r.error().message();
        return r.ok() ? r.value() : -1;
    }
    std::string text(const std::string& sql) {
        auto db = state_->lock_db();
        auto r = db.value().conn().scalar_text(sql);
        EXPECT_TRUE(r.ok()) << r.error().message();
        return r.ok() && r.value() ? *r.value() : std::string("<null>");
    }

    // The master's session: listing every profile's matters needs it.
    void sign_in_master() { state_->set_session(tb::Session{"profile-master", true}); }

    json create(const json& input) { return ok("create_matter", {{"input", input}}); }
    json create_simple(const std::string& title, const std::string& profile = "profile-master") {
        return create({{"title", title}, {"profile_id", profile}, {"matter_type", "residential_sale"}});
    }
    // Turns the three tools that attach themselves to new matters off.
    void auto_attach_off() {
        exec(
            "UPDATE dd_settings SET auto_attach_to_new_matters = 0; UPDATE ca_settings SET "
            "auto_attach_to_new_matters = 0; UPDATE lng_settings SET auto_attach_to_new_matters = 0;");
    }
    void set_tool_switch(const std::string& tool, const char* value) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"" + tool + "\"', json('" +
             value + "')) WHERE id = 'default'");
    }
    void cloud_sync_on() {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('true')) "
             "WHERE id = 'default'");
    }
    // Every insert into `table` fails from now on.
    void break_inserts(const std::string& table) {
        exec("CREATE TRIGGER fail_" + table + " BEFORE INSERT ON " + table +
             " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    }

    TempDir dir_;
    std::unique_ptr<tb::AppState> state_;
};

}  // namespace tbtest
