/*
 * Gives leasehold tests a matter made during set-up, whose id the helpers share through
 * matter_id_, and wraps the commands and the template lookup they repeat.
 */
#pragma once
// An installation with one residential purchase matter and the leasehold
// commands called through the dispatcher.
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {

class LmudFixture : public CommandFixture {
protected:
    // The base set-up comes first because new_matter already sends a command.
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = new_matter("Purchase of Apt 12 Riverside");
    }

    // The default reference is the same on each call, so a test needing a second matter can pass
    // its own, such as "LM-0009".
    std::string new_matter(const std::string& title, const std::string& type = "residential_purchase",
                           const std::string& reference = "LM-0001") {
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", reference},
                                        {"client_name", "Aoife Byrne"},
                                        {"profile_id", "profile-master"},
                                        {"matter_type", type}}}});
        return m.value("id", "");
    }

    // An empty id means the fixture's own matter, so this helper cannot send an empty matterId
    // while matter_id_ is set.
    json detail(const std::string& id = "") { return ok("lmud_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }
    json save(const json& d) { return ok("lmud_save_detail", {{"detail", d}}); }
    // Binned rows are left out, so a deleted template is not found by its key.
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM lmud_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }

    std::string matter_id_;
};

}  // namespace tbtest
