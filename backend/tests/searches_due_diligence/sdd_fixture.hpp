#pragma once
// An installation with the searches tool's commands called through the
// dispatcher, and helpers to make matters and read their documents.
#include <string>
#include <vector>

#include "support/command_fixture.hpp"

namespace tbtest {

class SddFixture : public CommandFixture {
protected:
    // A matter without a client or case-profile facts, so opening its
    // searches document stores nothing.
    std::string new_matter(const std::string& title = "Purchase of 4 Elm Row") {
        json m = ok("create_matter", {{"input", {{"title", title}, {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"}}}});
        return m["id"];
    }
    void update_matter(const std::string& id, const json& fields) {
        json input = fields;
        input["id"] = id;
        ok("update_matter", {{"input", input}});
    }
    json detail(const std::string& matter_id) { return ok("sdd_get_detail", {{"matterId", matter_id}}); }
    json save(const json& d) { return ok("sdd_save_detail", {{"detail", d}}); }

    static std::vector<std::string> keys(const json& d, bool visible_only = true) {
        std::vector<std::string> out;
        for (const auto& s : d["searches"])
            if (!visible_only || s["visible"].get<bool>()) out.push_back(s["key"]);
        return out;
    }
    static json& search(json& d, const std::string& key) {
        for (auto& s : d["searches"])
            if (s["key"] == key) return s;
        throw std::runtime_error("no search " + key);
    }
};

inline const std::vector<std::string> kQuickSearches = {
    "land_registry_folio", "land_direct_ldi",      "judgment_search", "bankruptcy_search", "planning_search",
    "planning_enforcement", "building_compliance", "environmental_search", "flood_risk", "local_authority_search",
    "water_charges",        "nppr_charge",         "lpt_clearance",   "ber_certificate",   "integrated_search_pack"};

}  // namespace tbtest
