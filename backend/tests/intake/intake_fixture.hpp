#pragma once
// An installation in a temporary folder with the intake commands called
// through the dispatcher, and a builder for an intake that may be finalised.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

using nlohmann::json;

class IntakeFixture : public ::testing::Test {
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
    json ok(const std::string& name, const json& args = json::object()) {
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

    json new_draft(const std::string& template_id = "residential_purchase", const std::string& mode = "quick",
                   const std::string& profile = "profile-master") {
        return ok("intake_create_draft", {{"profileId", profile}, {"templateId", template_id}, {"mode", mode}});
    }

    // A residential purchase that passes every required check.
    json complete_intake(const std::string& client = "Aoife Brennan",
                         const std::string& address = "12 Quay Street, Galway") {
        json d = new_draft();
        d["clients"] = json::array({{{"id", "c1"},
                                     {"client_type", "individual"},
                                     {"display_name", client},
                                     {"email", "aoife@example.ie"},
                                     {"phone", "091 555 010"},
                                     {"is_repeat_client", false}}});
        d["matter_scope"]["description"] = "Purchase of 12 Quay Street";
        d["property"] = {{"address", address},
                         {"county", "Galway"},
                         {"folios", {"GY1234F", "GY99"}},
                         {"purchase_price_eur", 350000},
                         {"is_leasehold", false},
                         {"is_commercial", false}};
        d["funding"]["lender"] = "Harbour Bank";
        d["fees"]["fee_estimate_eur"] = 2500.5;
        d["fees"]["terms_of_business_issued"] = true;
        d["dates"]["instruction_date"] = "2026-01-05";
        d["dates"]["completion"] = "2026-03-01";
        d["meta"]["completed_steps"] = {"clients", "matter_scope", "property", "funding", "conflicts"};
        d["meta"]["finalize_acknowledged"] = true;
        return d;
    }

    json finalize(const json& detail, bool ack = false) {
        return ok("intake_finalize", {{"detail", detail}, {"duplicateAcknowledged", ack}});
    }

    tbtest::TempDir dir_;
    std::unique_ptr<tb::AppState> state_;
};

}  // namespace tbtest
