#pragma once
// An installation with matters to keep stamp duty documents for, the
// commands called through the dispatcher.
#include "support/command_fixture.hpp"

namespace tbtest {

class StampDutyFixture : public CommandFixture {
protected:
    // A live matter with the stamp duty tool; `profile` and `dates` fill its
    // case profile and key dates when given.
    std::string make_matter(const std::string& title = "Purchase of 4 Pier Road", const json& profile = json(),
                            const json& dates = json(), const std::string& client = "Aoife Murphy") {
        json m = ok("create_matter", {{"input", {{"title", title},
                                                 {"client_name", client},
                                                 {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"},
                                                 {"primary_tool_id", "stamp-duty"},
                                                 {"tool_ids", {"stamp-duty"}}}}});
        const std::string id = m["id"];
        json upd = {{"id", id}};
        if (!profile.is_null()) {
            json cp = m["case_profile"];
            for (auto& [k, v] : profile.items()) cp[k] = v;
            upd["case_profile"] = cp;
        }
        if (!dates.is_null()) upd["key_dates"] = dates;
        if (upd.size() > 1) ok("update_matter", {{"input", upd}});
        return id;
    }

    json get_detail(const std::string& id) { return ok("sd_get_detail", {{"matterId", id}}); }
    json save_detail(const json& d) { return ok("sd_save_detail", {{"detail", d}}); }

    std::int64_t matter_version(const std::string& id) {
        return count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    }
    std::int64_t stored_rows(const std::string& id) {
        return count("SELECT COUNT(*) FROM sd_matter_data WHERE matter_id = '" + id + "'");
    }
    json stored(const std::string& id) {
        return json::parse(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + id + "'"));
    }
};

// The input the calculator starts from, as the front end sends it.
inline json default_input() {
    return {{"property_class", "residential"}, {"consideration", 0},        {"is_gift", false},
            {"dwelling_count_this", 1},         {"dwellings_12_month_total", 1}, {"apartment_count", 0},
            {"reliefs", json::array()},         {"relief_answers", json::object()}};
}

inline json input_with(json changes) {
    json in = default_input();
    for (auto& [k, v] : changes.items()) in[k] = v;
    return in;
}

}  // namespace tbtest
