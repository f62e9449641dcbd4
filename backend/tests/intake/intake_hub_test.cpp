// Sample data on an existing matter and copying a matter's intake to its hub.
#include "intake/intake_fixture.hpp"

namespace tbtest {
namespace {

using Hub = IntakeFixture;

TEST_F(Hub, SampleDataIsBuiltFromTheMattersOwnFacts) {
    json m = ok("create_matter", {{"input", {{"title", "Sale"}, {"profile_id", "profile-master"},
                                             {"matter_type", "purchase_and_sale"}}}});
    json d = ok("intake_load_sample_data", {{"matterId", m["id"]}});
    EXPECT_EQ(d["meta"]["template_id"], "other");
    EXPECT_EQ(d["matter_scope"]["category_label"], "Other Matter");
    EXPECT_EQ(d["matter_scope"]["matter_type"], "purchase_and_sale");
    EXPECT_EQ(d["meta"]["status"], "ready_for_review");
    EXPECT_EQ(d["conflicts"]["status"], "clear");
    EXPECT_EQ(d["clients"][0]["display_name"], "Sample Client");
    EXPECT_EQ(d["matter_scope"]["description"], "Sample Client — matter intake sample");
    EXPECT_TRUE(d["property"].is_null());
    EXPECT_TRUE(d["draft_id"].is_null());
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", m["id"]}}), d);
    json e = ok("intake_evaluate", {{"detail", d}});
    EXPECT_EQ(e["missing_required_fields"], json::array({"Instruction date is required"}));
    EXPECT_EQ(fail("intake_load_sample_data", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

TEST_F(Hub, PropagationFillsOnlyWhatTheMatterLacks) {
    json r = finalize(complete_intake());
    const std::string id = r["matter_id"];
    ok("update_matter", {{"input", {{"id", id},
                                    {"case_profile", {{"case_subject", "Kept"}, {"lender", "  "}, {"folios", json::array()}}},
                                    {"key_dates", {{"completion", "2026-04-01"}}}}}});
    json s = ok("intake_propagate_to_hub", {{"matterId", id}});
    EXPECT_EQ(s["synced"], true);
    std::vector<std::string> keys = s["keys_updated"];
    EXPECT_EQ(s["fields_touched"], static_cast<int>(keys.size()));
    for (const char* k : {"case_summary", "lender", "property_address", "folio_number", "purchase_price",
                          "fee_estimate", "instruction_date"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "case_subject"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "completion"), keys.end());
    json m = ok("get_matter", {{"id", id}});
    EXPECT_EQ(m["case_profile"]["case_subject"], "Kept");
    EXPECT_EQ(m["case_profile"]["lender"], "Harbour Bank");
    EXPECT_EQ(m["key_dates"]["completion"], "2026-04-01");

    json again = ok("intake_propagate_to_hub", {{"matterId", id}});
    EXPECT_EQ(again["keys_updated"], json::array());

    // Every key date the intake holds reaches a matter that lacks it; one the
    // matter has stays.
    json detail = ok("intake_get_detail", {{"matterId", id}});
    const std::vector<std::string> dates = {"contract_signed",     "receipt_of_title",    "requisitions_due",
                                            "requisitions_replied", "registration_lodged", "stamp_duty_due"};
    for (const auto& k : dates) detail["dates"][k] = "2026-05-0" + std::to_string(&k - &dates[0] + 1);
    detail["dates"]["completion"] = "2026-06-30";
    ok("intake_save_detail", {{"detail", detail}});
    ok("intake_propagate_to_hub", {{"matterId", id}});
    json dated = ok("get_matter", {{"id", id}})["key_dates"];
    for (const auto& k : dates) EXPECT_EQ(dated[k], detail["dates"][k]) << k;
    EXPECT_EQ(dated["completion"], "2026-04-01");
    json none = ok("intake_propagate_to_hub", {{"matterId", "no-such-matter"}});
    EXPECT_EQ(none, json::parse(R"({"matter_id":"no-such-matter","synced":false,"keys_updated":[],"fields_touched":0})"));
}

// The hub takes the whole profile finalising derives, the risk, the conflict
// status and the other side's solicitor included, wherever the matter has none.
TEST_F(Hub, PropagationFillsEveryFieldOfTheDerivedProfile) {
    json d = complete_intake();
    d["opposing_parties"] = json::array({{{"name", "Declan Vendor"}, {"role", "VENDOR'S SOLICITOR"},
                                          {"solicitor_firm", "Firm F"}, {"contact_email", "f@firm.ie"}}});
    d["meta"]["fee_earner_profile_id"] = "profile-velmor";
    const std::string id = finalize(d)["matter_id"];
    ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"case_subject", "Kept"}, {"folios", json::array()}}}}}});
    json s = ok("intake_propagate_to_hub", {{"matterId", id}});
    const json p = ok("get_matter", {{"id", id}})["case_profile"];
    const std::vector<std::string> keys = s["keys_updated"];
    const struct {
        const char* field;
        json value;
    } cases[] = {
        {"case_subject", "Kept"},
        {"opposing_party", "Declan Vendor"},
        {"other_party_contact", "f@firm.ie"},
        {"vendor_name", "Declan Vendor"},
        {"vendor_solicitor", "Firm F"},
        {"vendor_solicitor_email", "f@firm.ie"},
        {"transaction_role", "Residential Purchase"},
        {"client_type", "individual"},
        {"aml_risk_level", "high"},
        {"conflict_check_status", "clear"},
        {"intake_risk_score", "60"},
        {"fee_earner_profile_id", "profile-velmor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p[c.field], c.value) << c.field;
        const bool kept = std::string(c.field) == "case_subject";
        EXPECT_EQ(std::find(keys.begin(), keys.end(), c.field) != keys.end(), !kept) << c.field;
    }
}

}  // namespace
}  // namespace tbtest
