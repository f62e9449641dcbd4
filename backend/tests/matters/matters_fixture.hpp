#pragma once
// A fully set-up installation in a temporary folder, with its commands
// called through the dispatcher.
#include <string>
#include <string_view>

#include "services/app_state.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

// An answer with its ids and stamps set aside: the firm-wide libraries a
// matter's rows point at carry each installation's own ids, and when a row
// was written and its version differ between installations; what the
// answer says does not.
inline json without_stamps(const json& v) {
    if (v.is_array()) {
        json out = json::array();
        for (const auto& e : v) out.push_back(without_stamps(e));
        return out;
    }
    if (!v.is_object()) return v;
    json out = json::object();
    for (const auto& [k, e] : v.items()) {
        auto ends = [&](std::string_view e) { return k.size() > e.size() && k.substr(k.size() - e.size()) == e; };
        const bool stamp = k == "sync_version" || ends("_at") || k == "id" || ends("_id") || ends("_ids");
        if (!stamp) out[k] = without_stamps(e);
    }
    return out;
}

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
