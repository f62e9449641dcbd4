#pragma once
// An installation in a temporary folder with the intake commands called
// through the dispatcher, and a builder for an intake that may be finalised.
#include <string>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class IntakeFixture : public CommandFixture {
protected:
    // The intake commands act for the signed-in profile; most tests work as
    // the master, who may act for every profile.
    void SetUp() override {
        CommandFixture::SetUp();
        as_master();
    }
    void as_master() { tb::session::sign_in_master(*state_, "profile-master"); }
    void as_solicitor(const std::string& profile = "profile-velmor") { tb::session::sign_in_profile(*state_, profile); }
    void signed_out() { tb::session::sign_out(*state_); }

    json new_draft(const std::string& template_id = "residential_purchase", const std::string& mode = "quick",
                   const std::string& profile = "profile-master") {
        return ok("intake_create_draft", {{"profileId", profile}, {"templateId", template_id}, {"mode", mode}});
    }

    // A residential purchase that passes every required check.
    json complete_intake(const std::string& client = "Aoife Brennan",
                         const std::string& address = "12 Quay Street, Galway",
                         const std::string& profile = "profile-master") {
        json d = new_draft("residential_purchase", "quick", profile);
        d["clients"] = json::array({{{"id", "c1"},
                                     {"client_type", "individual"},
                                     {"display_name", client},
                                     {"email", "aoife@example.ie"},
                                     {"phone", "091 555 010"},
                                     {"is_repeat_client", false}}});
        d["matter_scope"]["description"] = "Purchase of 12 Quay Street";
        d["property"] = {{"address", address},
                         {"county", "Galway"},
                         {"folios", {"GY1234F", "GY99"}},
                         {"purchase_price_eur", 350000},
                         {"is_leasehold", false},
                         {"is_commercial", false}};
        d["funding"]["lender"] = "Harbour Bank";
        d["fees"]["fee_estimate_eur"] = 2500.5;
        d["fees"]["terms_of_business_issued"] = true;
        d["dates"]["instruction_date"] = "2026-01-05";
        d["dates"]["completion"] = "2026-03-01";
        d["meta"]["completed_steps"] = {"clients", "matter_scope", "property", "funding", "conflicts"};
        d["meta"]["finalize_acknowledged"] = true;
        return d;
    }

    json finalize(const json& detail, bool ack = false) {
        return ok("intake_finalize", {{"detail", detail}, {"duplicateAcknowledged", ack}});
    }
};

}  // namespace tbtest
