#pragma once
// A fully set-up installation in a temporary folder, with its commands
// called through the dispatcher.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_names.hpp"
#include "services/docgen/zip_io.hpp"

#include "services/app_state.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

// An answer without the keys `set_aside` names, at every depth.
inline json without_keys(const json& v, const std::function<bool(const std::string&)>& set_aside) {
    if (v.is_array()) {
        json out = json::array();
        for (const auto& e : v) out.push_back(without_keys(e, set_aside));
        return out;
    }
    if (!v.is_object()) return v;
    json out = json::object();
    for (const auto& [k, e] : v.items())
        if (!set_aside(k)) out[k] = without_keys(e, set_aside);
    return out;
}

// An answer with its ids and stamps set aside: the firm-wide libraries a
// matter's rows point at carry each installation's own ids, and when a row
// was written and its version differ between installations; what the
// answer says does not.
inline json without_stamps(const json& v) {
    return without_keys(v, [](const std::string& k) {
        auto ends = [&](std::string_view e) { return k.size() > e.size() && k.substr(k.size() - e.size()) == e; };
        return k == "sync_version" || ends("_at") || k == "id" || ends("_id") || ends("_ids");
    });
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
    // The package with its tool's document changed by `change`, and
    // `extra` entries added, written at `out`.
    static std::string crafted(const std::filesystem::path& package, const std::string& tool_id,
                               const std::function<void(json&)>& change, const std::filesystem::path& out,
                               const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        auto entries =
            tb::docgen::read_zip(tb::files::read_file_whole(package).value(), tb::docgen::kHandoffZipLimits);
        EXPECT_TRUE(entries.ok());
        std::vector<tb::docgen::ZipDiskEntry> made;
        for (auto& e : entries.value()) {
            std::string data = e.data;
            if (e.name == "tool-data/" + tool_id + ".json") {
                json work = json::parse(data);
                change(work);
                data = work.dump();
            }
            made.push_back({e.name, {}, data, false});
        }
        for (const auto& [name, data] : extra) made.push_back({name, {}, data, false});
        EXPECT_TRUE(tb::docgen::write_zip_file(out, made).ok());
        return out.string();
    }
    void set_tool_switch(const std::string& tool, const char* value) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"" + tool + "\"', json('" +
             value + "')) WHERE id = 'default'");
    }
};

}  // namespace tbtest
