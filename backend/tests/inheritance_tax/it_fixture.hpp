/*
 * Creates matters through the dispatched commands, then lets a test compare what those commands
 * return with what the database tables hold. Matter ids from make_matter feed the detail calls and
 * the direct SQL readers. The free builders only assemble JSON in memory, so nothing they make is
 * stored until a test puts it in a detail and saves that.
 */
#pragma once
// An installation with matters to keep estate documents for, the commands
// called through the dispatcher, and a small estate builder.
#include "support/command_fixture.hpp"

namespace tbtest {

class InheritanceFixture : public CommandFixture {
protected:
    // The tool is off in a new installation; the firm turns it on.
    void SetUp() override {
        CommandFixture::SetUp();
        // json('true') stores a JSON boolean; a bare 'true' would be stored as a string. The
        // hyphen in the key is why the path quotes it.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"inheritance-tax\"', json('true')) "
             "WHERE id = 'default'");
    }

    // A live matter with the tool; `profile` fills its case profile.
    std::string make_matter(const std::string& title = "Estate of Seán Walsh", const json& profile = json(),
                            const std::string& type = "probate_administration",
                            const std::optional<std::string>& client = std::string("Seán Walsh")) {
        json input = {{"title", title},
                      {"profile_id", "profile-master"},
                      {"matter_type", type},
                      {"primary_tool_id", "inheritance-tax"},
                      {"tool_ids", {"inheritance-tax"}}};
        // Passing std::nullopt omits the key altogether, while an empty string still sends it.
        if (client) input["client_name"] = *client;
        json m = ok("create_matter", {{"input", input}});
        const std::string id = m["id"];
        if (!profile.is_null()) {
            // Starts from the profile the create command returned, so keys absent from `profile`
            // keep their values. A null `profile` skips this second command; an empty object still
            // sends it.
            json cp = m["case_profile"];
            for (auto& [k, v] : profile.items()) cp[k] = v;
            ok("update_matter", {{"input", {{"id", id}, {"case_profile", cp}}}});
        }
        return id;
    }

    json get_detail(const std::string& id) { return ok("it_get_detail", {{"matterId", id}}); }
    json save_detail(const json& d) { return ok("it_save_detail", {{"detail", d}}); }

    std::int64_t matter_version(const std::string& id) {
        return count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    }
    std::int64_t row_version(const std::string& id) {
        return count("SELECT sync_version FROM it_matter_data WHERE matter_id = '" + id + "'");
    }
    std::int64_t stored_rows(const std::string& id) {
        return count("SELECT COUNT(*) FROM it_matter_data WHERE matter_id = '" + id + "'");
    }
    // Reads the saved JSON straight from the table, bypassing it_get_detail.
    json stored(const std::string& id) {
        return json::parse(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"));
    }
};

inline json beneficiary(const std::string& id, const std::string& name, const std::string& group = "group_a",
                        json extra = json::object()) {
    json b = {{"id", id},           {"full_name", name},         {"relationship", "Son"},
              {"group", group},     {"is_minor", false},         {"reliefs", json::array()},
              {"relief_answers", json::object()}};
    // Extras go in last and win: {"is_minor", true} replaces the default false. Nested values are
    // replaced whole, not merged.
    for (auto& [k, v] : extra.items()) b[k] = v;
    return b;
}

inline json asset(const std::string& id, double value, json extra = json::object()) {
    // With id "a1" the description becomes "Account a1", unless `extra` overrides it.
    json a = {{"id", id}, {"asset_type", "cash"}, {"description", "Account " + id}, {"value", value}};
    for (auto& [k, v] : extra.items()) a[k] = v;
    return a;
}

}  // namespace tbtest
