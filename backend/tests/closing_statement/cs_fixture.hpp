#pragma once
// An installation with one conveyancing matter whose primary tool is the
// closing statement, the statement's commands called through the
// dispatcher, and today fixed at 1 May 2026.
#include <string>

#include "modules/closing_statement/engine/clock.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class ClosingStatementFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        state_->set_session(tb::Session{"profile-master", true});
        export_dir_ = (outside_.path() / "exports").string();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + export_dir_ +
             "', '$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co', "
             "'$.firm.address_line1', '4 Quay Street') WHERE id = 'default'");
    }

    // A matter of the given type; the case profile and key dates as given;
    // no client name when `client` is empty (the hub then has nothing to fill).
    std::string new_matter(const std::string& title = "Purchase of 12 Quay Street",
                           const std::string& type = "residential_purchase", const json& case_profile = json::object(),
                           const json& key_dates = json::object(), const std::string& client = "Aoife Brennan") {
        json input = {{"title", title},
                      {"profile_id", "profile-master"},
                      {"matter_type", type},
                      {"reference", "KB-2026-014"},
                      {"primary_tool_id", "closing-statement"}};
        if (!client.empty()) input["client_name"] = client;
        json m = ok("create_matter", {{"input", input}});
        const std::string id = m["id"];
        if (!case_profile.empty() || !key_dates.empty()) {
            json input = {{"id", id}};
            if (!case_profile.empty()) input["case_profile"] = case_profile;
            if (!key_dates.empty()) input["key_dates"] = key_dates;
            ok("update_matter", {{"input", input}});
        }
        return id;
    }
    std::int64_t matter_version(const std::string& id) {
        return count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    }

    tb::closing::ScopedCsToday today_{std::chrono::year{2026} / 5 / 1};
    std::string export_dir_;
};

}  // namespace tbtest
