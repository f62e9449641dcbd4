#pragma once
// An installation with will matters and the will drafter's commands called
// through the dispatcher.
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {

class WdFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = new_matter("Will of Seán Byrne");
    }

    // A matter without a client name unless one is given.
    std::string new_matter(const std::string& title, const std::string& client = "",
                           const std::string& type = "will_estate_planning") {
        json input = {{"title", title},
                      {"reference", "WD-" + std::to_string(++matters_)},
                      {"profile_id", "profile-master"},
                      {"matter_type", type}};
        if (!client.empty()) input["client_name"] = client;
        json m = ok("create_matter", {{"input", input}});
        return m.value("id", "");
    }

    json detail(const std::string& id = "") { return ok("wd_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }
    json save(const json& d) { return ok("wd_save_detail", {{"detail", d}}); }

    std::string matter_id_;
    int matters_ = 0;
};

}  // namespace tbtest
