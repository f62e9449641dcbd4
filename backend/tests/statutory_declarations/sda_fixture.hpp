#pragma once
// An installation with one matter, the declarations commands called through
// the dispatcher, and a stand-in for generation: declarations written
// straight into their table, as generation stores them.
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {

class SdaFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = new_matter("Sale of 4 Elm Row", "probate_estate_sale");
    }

    std::string new_matter(const std::string& title, const std::string& type = "residential_purchase",
                           const std::string& profile = "profile-master") {
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", "KB-0001"},
                                        {"client_name", "Siobhán Ó Briain"},
                                        {"profile_id", profile},
                                        {"matter_type", type},
                                        {"tool_ids", {"statutory-declarations"}},
                                        {"primary_tool_id", "statutory-declarations"}}}});
        return m.value("id", "");
    }

    std::string template_id(const std::string& key) {
        return text("SELECT id FROM sda_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }

    // A stored declaration of the matter, created at `created` (RFC 3339).
    std::string add_declaration(const std::string& matter_id, const std::string& id, const std::string& title,
                                const std::string& created, const std::string& category = "general_stat_dec") {
        exec("INSERT INTO sda_generated_declarations (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)",
             id, matter_id, template_id("general_stat_dec"), category, title, "I declare " + title, created);
        return id;
    }

    std::string matter_id_;
};

}  // namespace tbtest
