#pragma once
// A fully set-up installation in a temporary folder, with its commands
// called through the dispatcher.
#include <string>

#include "services/app_state.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class MattersFixture : public CommandFixture {
protected:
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
};

}  // namespace tbtest
