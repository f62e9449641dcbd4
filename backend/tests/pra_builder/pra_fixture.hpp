/*
 * SetUp runs before each test: it lets the base fixture start up, writes the export and firm
 * settings, then creates one matter whose id becomes the default for later calls. The static
 * builders touch no database; they return plain JSON that a test nests and hands to save, and
 * detail reads the stored result back. Ids tie the records together, so the caller must pass the
 * same matter, property and application ids at each level.
 */
#pragma once
// An installation with matters that carry the land registry builder, its
// commands called through the dispatcher, and builders of the records the
// front end sends.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {

class PraFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // This only names the folder and does not create it. It must be set before the UPDATE
        // below, which splices it into the SQL text.
        export_dir_ = (outside_.path() / "out").string();
        // The base SetUp has to run first, as an UPDATE changes nothing unless the 'default' row
        // exists. json('true') stores a JSON boolean, where a bare 'true' would be stored as a
        // string.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + export_dir_ +
             "', '$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co', "
             "'$.firm.address_line1', '1 Main Street', '$.firm.phone', '01 555 0100') WHERE id = 'default'");
        matter_id_ = new_matter("Purchase of 4 Elm Row");
    }

    std::string new_matter(const std::string& title, const std::string& tool = "pra-builder",
                           const std::string& type = "residential_purchase", const json& profile = json()) {
        json input = {{"title", title},           {"reference", "KB-0001"}, {"client_name", "Aoife Murphy"},
                      {"profile_id", "profile-master"}, {"matter_type", type},    {"primary_tool_id", tool},
                      {"tool_ids", {tool}}};
        json m = ok("create_matter", {{"input", input}});
        const std::string id = m.value("id", "");
        // A null profile, the default, skips the update; an empty object still sends one, with the
        // profile unchanged.
        if (!profile.is_null()) {
            // Starts from the profile that create_matter returned, so keys not named in the
            // argument keep their values. The overlay is one level deep: a nested object given
            // here replaces the stored one whole.
            json cp = m["case_profile"];
            for (auto& [k, v] : profile.items()) cp[k] = v;
            ok("update_matter", {{"input", {{"id", id}, {"case_profile", cp}}}});
        }
        return id;
    }

    // An empty id stands for the matter made in SetUp.
    json detail(const std::string& id = "") { return ok("pra_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }
    json save(const json& d) { return ok("pra_save_detail", {{"detail", d}}); }

    // One fixed time keeps built records identical from run to run, with created_at equal to
    // updated_at.
    static json stamp() { return "2026-02-10T09:30:00Z"; }
    // Folios default to an empty array because a default-constructed json would be null.
    static json property(const std::string& id, const std::string& matter, const std::string& address, int order,
                         json folios = json::array()) {
        return {{"property",
                 {{"id", id}, {"matter_id", matter}, {"address", address}, {"county", "Dublin"}, {"eircode", nullptr},
                  {"tenure", "freehold"}, {"description", nullptr}, {"sort_order", order}, {"created_at", stamp()},
                  {"updated_at", stamp()}, {"sync_status", "local"}}},
                {"folios", std::move(folios)}};
    }
    static json folio(const std::string& id, const std::string& property, const std::string& number, int order) {
        return {{"id", id},          {"property_id", property}, {"folio_number", number}, {"county", "Dublin"},
                {"description", nullptr}, {"sort_order", order},   {"created_at", stamp()}, {"updated_at", stamp()},
                {"sync_status", "local"}};
    }
    static json party(const std::string& id, const std::string& application, const std::string& type,
                      const std::string& name, int order) {
        return {{"id", id},
                {"application_id", application},
                {"party_type", type},
                {"name", name},
                {"address_line1", "1 Quay St"},
                {"city", "Galway"},
                {"county", nullptr},
                {"sort_order", order},
                {"created_at", stamp()},
                {"updated_at", stamp()},
                {"sync_status", "local"}};
    }
    static json application(const std::string& id, const std::string& matter, const std::string& form,
                            const std::string& title, int order, json parties = json::array()) {
        return {{"application",
                 {{"id", id}, {"matter_id", matter}, {"form_type", form}, {"lr17_category", nullptr}, {"title", title},
                  {"consideration", "350000.00"}, {"registration_fee", "130.00"}, {"notes", "Lodge urgently"},
                  {"form_data", {{"b", 1}, {"a", 2}}}, {"sort_order", order}, {"created_at", stamp()},
                  {"updated_at", stamp()}, {"sync_status", "local"}}},
                {"parties", std::move(parties)}};
    }

    // Binary mode keeps line endings and archive bytes exactly as written. A file that cannot be
    // opened gives an empty string, the same as an empty file, so check existence separately where
    // that matters.
    static std::string read_file(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string export_dir_;
    std::string matter_id_;
};

}  // namespace tbtest
