// Sample data on an existing matter and copying a matter's intake to its hub.
#include "intake/intake_fixture.hpp"
#include "support/null_member.hpp"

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
    EXPECT_NULL_MEMBER(d, "property");
    EXPECT_NULL_MEMBER(d, "draft_id");
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", m["id"]}}), d);
    json e = ok("intake_evaluate", {{"detail", d}});
    EXPECT_EQ(e["missing_required_fields"], json::array({"Instruction date is required"}));
    EXPECT_EQ(fail("intake_load_sample_data", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// A purchase matter with its hub filled: the sample takes the matter's own
// client, case profile and dates, fixed values elsewhere, and is ready for
// review with nothing to block it but the finalising acknowledgement; a
// second load replaces the first with a fresh client. Without a property
// address a conveyancing matter still gets a property, which the evaluation
// then asks for, and a matter without a profile is the demonstration one's.
TEST_F(Hub, SampleDataTakesTheMattersClientCaseProfileAndDates) {
    const std::string id = ok("create_matter", {{"input", {{"title", "Purchase"}, {"profile_id", "profile-velmor"},
                                                          {"client_name", "Róisín Daly"},
                                                          {"matter_type", "residential_purchase"}}}})["id"];
    ok("update_matter", {{"input", {{"id", id},
                                    {"case_profile", {{"case_subject", "Purchase of 4 Mill Lane"},
                                                      {"property_address", "4 Mill Lane, Sligo"},
                                                      {"folios", {"SL2201F", "SL9"}},
                                                      {"purchase_price", 350000},
                                                      {"lender", "Harbour Bank"},
                                                      {"vendor_name", "Tomás Kelly"},
                                                      {"vendor_solicitor", "Kelly & Co"},
                                                      {"vendor_solicitor_email", "office@kelly.example"},
                                                      {"client_address", "2 Strand Road, Sligo"}}},
                                    {"key_dates", {{"instruction_date", "2026-02-02"}, {"completion", "2026-05-29"}}}}}});
    json d = ok("intake_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(d["profile_id"], "profile-velmor");
    EXPECT_EQ(d["matter_id"], id);
    EXPECT_NULL_MEMBER(d, "draft_id");
    EXPECT_EQ(d["meta"]["template_id"], "residential_purchase");
    EXPECT_EQ(d["meta"]["mode"], "full");
    EXPECT_EQ(d["meta"]["current_step"], "review");
    EXPECT_EQ(d["meta"]["completed_steps"], json({"clients", "matter_scope", "property", "funding", "conflicts", "aml",
                                                  "fees", "dates", "notes"}));
    ASSERT_EQ(d["clients"].size(), 1u);
    const json& client = d["clients"][0];
    EXPECT_EQ(client["display_name"], "Róisín Daly");
    EXPECT_EQ(client["client_type"], "individual");
    EXPECT_EQ(client["address"], "2 Strand Road, Sligo");
    EXPECT_TRUE(client["email"].is_string());
    EXPECT_EQ(client["phone"].get<std::string>().rfind("+353", 0), 0u);
    EXPECT_EQ(client["is_repeat_client"], false);
    EXPECT_EQ(client["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(d["matter_scope"]["description"], "Purchase of 4 Mill Lane");
    EXPECT_EQ(d["matter_scope"]["urgency"], "standard");
    EXPECT_EQ(d["property"], json::parse(R"({"address":"4 Mill Lane, Sligo","county":null,"eircode":null,)"
                                         R"("folios":["SL2201F","SL9"],"tenure":"freehold","property_type":"residential",)"
                                         R"("purchase_price_eur":350000.0,"is_leasehold":false,"is_commercial":false})"));
    EXPECT_EQ(d["opposing_parties"], json::parse(R"([{"name":"Tomás Kelly","role":"vendor","solicitor_firm":"Kelly & Co",)"
                                                 R"("contact_email":"office@kelly.example","contact_phone":null}])"));
    EXPECT_EQ(d["funding"]["has_mortgage"], true);
    EXPECT_EQ(d["funding"]["lender"], "Harbour Bank");
    EXPECT_EQ(d["funding"]["cash_component_eur"], 350000.0);
    EXPECT_EQ(d["funding"]["source_of_funds"], "Savings and mortgage advance");
    EXPECT_EQ(d["dates"]["instruction_date"], "2026-02-02");
    EXPECT_EQ(d["dates"]["completion"], "2026-05-29");
    EXPECT_NULL_MEMBER(d["dates"], "contract_signed");
    EXPECT_EQ(d["fees"]["fee_estimate_eur"], 3500.0);
    EXPECT_EQ(d["fees"]["terms_of_business_issued"], true);
    for (const json& item : d["aml"]["items"]) EXPECT_EQ(item["status"], "complete") << item["key"];
    EXPECT_EQ(d["aml"]["cdd_pathway"], "Standard CDD");
    EXPECT_EQ(d["notes"], "Sample intake data loaded for demonstration.");
    EXPECT_EQ(d["conflicts"]["status"], "clear");
    json e = ok("intake_evaluate", {{"detail", d}});
    EXPECT_EQ(e["factors"], json::array());
    EXPECT_EQ(e["aml_blockers"], json::array());
    EXPECT_EQ(e["conflict_blockers"], json::array());
    EXPECT_EQ(e["missing_required_fields"], json::array());
    EXPECT_EQ(e["can_finalize"], false);

    json again = ok("intake_load_sample_data", {{"matterId", id}});
    EXPECT_NE(again["clients"][0]["id"], client["id"]);
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", id}}), again);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_matter_data WHERE matter_id = '" + id + "'"), 1);

    const std::string bare = ok("create_matter", {{"input", {{"title", "Bare"}, {"profile_id", "profile-master"},
                                                            {"matter_type", "residential_purchase"}}}})["id"];
    exec("UPDATE matters SET profile_id = NULL WHERE id = '" + bare + "'");
    json b = ok("intake_load_sample_data", {{"matterId", bare}});
    EXPECT_EQ(b["profile_id"], "profile-velmor");
    EXPECT_EQ(b["property"]["address"], "");
    EXPECT_EQ(b["property"]["tenure"], "freehold");
    EXPECT_EQ(b["funding"]["has_mortgage"], false);
    EXPECT_NULL_MEMBER(b["funding"], "lender");
    EXPECT_TRUE(b["opposing_parties"].empty());
    EXPECT_TRUE(ok("intake_evaluate", {{"detail", b}})["missing_required_fields"].get<std::vector<std::string>>() ==
                std::vector<std::string>({"Property address is required for conveyancing matters",
                                          "Instruction date is required"}))
        << ok("intake_evaluate", {{"detail", b}})["missing_required_fields"];
}

// A case-profile text or client name of blanks alone is no fact: the sample
// takes it as absent (no mortgage for a lender of "  ", no property for a
// blank address on a matter that needs none, the sample's own client name),
// and a text with words in it as it stands.
TEST_F(Hub, SampleDataTakesACaseProfileTextOfBlanksAsNone) {
    const std::string id = ok("create_matter", {{"input", {{"title", "Dispute"}, {"profile_id", "profile-master"},
                                                          {"matter_type", "litigation_general"}}}})["id"];
    ok("update_matter", {{"input", {{"id", id},
                                    {"case_profile", {{"case_subject", "  "},
                                                      {"property_address", "\xc2\xa0"},
                                                      {"lender", "  "},
                                                      {"vendor_name", " Tomás Kelly"},
                                                      {"vendor_solicitor", "\t"},
                                                      {"vendor_solicitor_email", " "},
                                                      {"client_address", " "},
                                                      {"folios", json::array()}}}}}});
    // The matter commands keep no blank client name; a row from an older
    // build or another machine may still hold one.
    exec("UPDATE matters SET client_name = '  ' WHERE id = '" + id + "'");
    const json d = ok("intake_load_sample_data", {{"matterId", id}});
    const struct {
        const char* pointer;
        json value;
    } cases[] = {
        {"/funding/has_mortgage", false},
        {"/funding/lender", nullptr},
        {"/property", nullptr},
        {"/matter_scope/description", "Sample Client — matter intake sample"},
        {"/clients/0/address", nullptr},
        {"/clients/0/display_name", "Sample Client"},
        {"/opposing_parties/0/name", " Tomás Kelly"},
        {"/opposing_parties/0/solicitor_firm", nullptr},
        {"/opposing_parties/0/contact_email", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(d.at(json::json_pointer(c.pointer)), c.value) << c.pointer;
}

// Each matter type takes its sample template, and with it the template's
// label, while the matter keeps its own type; a conveyancing template gets a
// property (empty until the case profile gives an address), and a matter of
// any other template gets one only from an address.
TEST_F(Hub, SampleTemplateByMatterType) {
    const struct {
        const char* matter_type;
        const char* template_id;
        const char* label;
        bool property_without_address;
    } cases[] = {
        {"residential_purchase", "residential_purchase", "Residential Purchase", true},
        {"residential_sale", "residential_sale", "Residential Sale", true},
        {"purchase_and_sale", "other", "Other Matter", false},
        {"remortgage_transfer", "other", "Other Matter", false},
        {"probate_estate_sale", "probate_estate_sale", "Probate Estate Sale", true},
        {"probate_administration", "probate_estate_sale", "Probate Estate Sale", true},
        {"will_estate_planning", "will_estate_planning", "Will / Estate Planning", false},
        {"litigation_general", "other", "Other Matter", false},
        {"commercial_property", "other", "Other Matter", false},
        {"family_law", "other", "Other Matter", false},
        {"other", "other", "Other Matter", false},
    };
    for (const auto& c : cases) {
        const std::string id = ok("create_matter", {{"input", {{"title", "T"}, {"profile_id", "profile-master"},
                                                              {"matter_type", c.matter_type}}}})["id"];
        json d = ok("intake_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(d["meta"]["template_id"], c.template_id) << c.matter_type;
        EXPECT_EQ(d["matter_scope"]["category_label"], c.label) << c.matter_type;
        EXPECT_EQ(d["matter_scope"]["matter_type"], c.matter_type) << c.matter_type;
        EXPECT_EQ(d["property"].is_object(), c.property_without_address) << c.matter_type;
        ok("update_matter", {{"input", {{"id", id},
                                        {"case_profile", {{"property_address", "9 Quay St, Galway"},
                                                          {"folios", json::array()}}}}}});
        d = ok("intake_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(d.at(json::json_pointer("/property/address")), "9 Quay St, Galway") << c.matter_type;
        EXPECT_EQ(d["meta"]["template_id"], c.template_id) << c.matter_type;
    }
}

// The sample's client is named as the matter shows its client: the client
// directory's name as it stands now, not the text the matter was opened with.
TEST_F(Hub, SampleClientTakesTheDirectorysNameAsItStandsNow) {
    const json client = ok("create_client", {{"input", {{"display_name", "Bríd Kelly"}}}});
    const std::string id = ok("create_matter", {{"input", {{"title", "T"}, {"profile_id", "profile-master"},
                                                          {"client_id", client["id"]},
                                                          {"matter_type", "will_estate_planning"}}}})["id"];
    ok("update_client", {{"input", {{"id", client["id"]}, {"display_name", "Bríd Ní Cheallaigh"}}}});
    const json d = ok("intake_load_sample_data", {{"matterId", id}});
    ASSERT_EQ(d["clients"].size(), 1u);
    EXPECT_EQ(d["clients"][0]["display_name"], "Bríd Ní Cheallaigh");
    EXPECT_EQ(d["matter_scope"]["description"], "Bríd Ní Cheallaigh — matter intake sample");
}

// A matter that never had an intake gets its row from the first save, and
// every later save updates that one row, its draft with it; each save
// answers the intake as stored and mirrors it into the matter's tool data.
TEST_F(Hub, SavingAMattersIntakeInsertsItsRowOnceAndThenUpdatesIt) {
    const std::string id = ok("create_matter", {{"input", {{"title", "Purchase"}, {"profile_id", "profile-master"},
                                                          {"matter_type", "residential_purchase"}}}})["id"];
    EXPECT_EQ(fail("intake_get_detail", {{"matterId", id}}), "Not found: Intake not found");
    json d = complete_intake();
    d["matter_id"] = id;
    d["draft_id"] = nullptr;
    const auto stored = [&] {
        return text("SELECT COUNT(*) || ' ' || COALESCE(MAX(draft_id), '-') FROM intake_matter_data WHERE matter_id = '" +
                    id + "'");
    };
    const auto mirrored = [&] {
        return json::parse(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id +
                                "' AND tool_id = 'matter-intake'"));
    };
    json first = ok("intake_save_detail", {{"detail", d}});
    EXPECT_EQ(first["notes"], "");
    EXPECT_EQ(stored(), "1 -");
    EXPECT_EQ(mirrored(), first);
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", id}}), first);

    first["notes"] = "Keys with the agent";
    first["draft_id"] = "draft-later";
    json second = ok("intake_save_detail", {{"detail", first}});
    EXPECT_EQ(second["notes"], "Keys with the agent");
    EXPECT_EQ(stored(), "1 draft-later");
    EXPECT_EQ(mirrored(), second);
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", id}}), second);
}

// A save over an intake row in the bin makes it live again, as the other
// stores' saves do, rather than failing its own read-back.
TEST_F(Hub, SavingAMattersIntakeOverADeletedRowMakesItLiveAgain) {
    const std::string id = ok("create_matter", {{"input", {{"title", "Purchase"}, {"profile_id", "profile-master"},
                                                          {"matter_type", "residential_purchase"}}}})["id"];
    json d = complete_intake();
    d["matter_id"] = id;
    d["draft_id"] = nullptr;
    ok("intake_save_detail", {{"detail", d}});
    exec("UPDATE intake_matter_data SET deleted_at = '2026-01-01T00:00:00Z' WHERE matter_id = '" + id + "'");
    EXPECT_EQ(fail("intake_get_detail", {{"matterId", id}}), "Not found: Intake not found");
    d["notes"] = "Saved again";
    json saved = ok("intake_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["notes"], "Saved again");
    EXPECT_EQ(ok("intake_get_detail", {{"matterId", id}}), saved);
    EXPECT_EQ(text("SELECT COUNT(*) || ' ' || COALESCE(MAX(deleted_at), '-') FROM intake_matter_data WHERE matter_id = '" +
                   id + "'"),
              "1 -");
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

    json none = ok("intake_propagate_to_hub", {{"matterId", "no-such-matter"}});
    EXPECT_EQ(none, json::parse(R"({"matter_id":"no-such-matter","synced":false,"keys_updated":[],"fields_touched":0})"));
}

// A key date the hub would take from the intake that is no calendar day
// refuses the fill as a save refuses it, naming the date, with nothing of the
// matter written (the hub autofill, which fills from the intake first, with
// it). A date the hub keeps its own, or never takes, is no reason to refuse,
// nor is a text the matter itself already held.
TEST_F(Hub, AnIntakeDateThatIsNoDayIsNeverTakenIntoTheHub) {
    cloud_sync_on();
    struct Case {
        const char* what;
        const char* key;
        const char* value;  // the intake's date
        json held;          // the matter's own key dates, as an older version stored them
        std::string error;  // empty: the fill goes on without the date
    } cases[] = {
        {"a completion in words", "completion", "next Tuesday", json::object(),
         "Validation error: Completion date must be a date (YYYY-MM-DD)"},
        {"an instruction date unpadded", "instruction_date", "2026-1-5", json::object(),
         "Validation error: Instruction date must be a date (YYYY-MM-DD)"},
        {"a contract date to follow", "contract_signed", "TBC", json::object(),
         "Validation error: Contract signed date must be a date (YYYY-MM-DD)"},
        {"requisitions due on no day", "requisitions_due", "2026-02-30", json::object(),
         "Validation error: Requisitions due date must be a date (YYYY-MM-DD)"},
        {"the hub has its own completion", "completion", "next Tuesday", {{"completion", "2026-04-01"}}, ""},
        {"the hub holds an old text of its own", "completion", "next Tuesday", {{"completion", "31/03/2027"}}, ""},
        {"a date the hub never takes", "stamp_duty_due", "next Tuesday", json::object(), ""},
    };
    const std::string written = "SELECT (SELECT COUNT(*) FROM matter_activity) || '|' || (SELECT COUNT(*) FROM sync_outbox)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = ok("create_matter", {{"input", {{"title", "Purchase"}, {"profile_id", "profile-master"},
                                                              {"matter_type", "residential_purchase"}}}})["id"];
        exec("UPDATE matters SET key_dates_json = ?1 WHERE id = ?2", c.held.dump(), id);
        json d = complete_intake();
        d["matter_id"] = id;
        d["draft_id"] = nullptr;
        d["dates"][c.key] = c.value;
        ok("intake_save_detail", {{"detail", d}});
        const json before = ok("get_matter", {{"id", id}});
        const std::string rows_before = text(written);
        if (!c.error.empty()) {
            EXPECT_EQ(fail("intake_propagate_to_hub", {{"matterId", id}}), c.error);
            EXPECT_EQ(fail("matter_apply_hub_autofill", {{"matterId", id}}), c.error);
            EXPECT_EQ(ok("get_matter", {{"id", id}}), before);
            EXPECT_EQ(text(written), rows_before);
            continue;
        }
        EXPECT_EQ(ok("intake_propagate_to_hub", {{"matterId", id}})["synced"], true);
        const json dates = ok("get_matter", {{"id", id}})["key_dates"];
        EXPECT_EQ(dates[c.key], c.held.contains(c.key) ? c.held[c.key] : json(nullptr));
        EXPECT_EQ(dates["instruction_date"], "2026-01-05") << "the intake's other dates still travel";
    }
}

// The fee estimate crosses only as an amount above zero, and only over a hub
// estimate that is none or not above zero: an intake's 0 satisfies the
// evaluation but is no estimate to give the hub.
TEST_F(Hub, AFeeEstimateTravelsOnlyWhenAboveZeroOverOneThatIsNot) {
    const struct {
        const char* what;
        json intake, hub, want;
    } cases[] = {
        {"a zero estimate, the hub has none", 0, nullptr, nullptr},
        {"a negative estimate, the hub has none", -20.5, nullptr, nullptr},
        {"no estimate, the hub has none", nullptr, nullptr, nullptr},
        {"an estimate over the hub's zero", 3500, 0, 3500.0},
        {"an estimate over the hub's negative", 3500, -1, 3500.0},
        {"an estimate, the hub has its own", 3500, 1200, 1200.0},
    };
    for (const auto& c : cases) {
        const std::string id = ok("create_matter", {{"input", {{"title", "Fees"}, {"profile_id", "profile-master"},
                                                              {"matter_type", "other"}}}})["id"];
        json d = ok("intake_load_sample_data", {{"matterId", id}});
        d["fees"]["fee_estimate_eur"] = c.intake;
        ok("intake_save_detail", {{"detail", d}});
        ok("update_matter",
           {{"input", {{"id", id}, {"case_profile", {{"fee_estimate_eur", c.hub}, {"folios", json::array()}}}}}});
        const json keys = ok("intake_propagate_to_hub", {{"matterId", id}})["keys_updated"];
        const bool reported = std::find(keys.begin(), keys.end(), json("fee_estimate")) != keys.end();
        EXPECT_EQ(reported, c.want != c.hub) << c.what;
        EXPECT_EQ(ok("get_matter", {{"id", id}})["case_profile"]["fee_estimate_eur"], c.want) << c.what;
    }
}

// A matter whose intake was removed or no longer reads: reading it says
// why, and the hub propagation fills nothing and leaves the matter as it was.
TEST_F(Hub, AnIntakeRemovedOrUnreadableIsNotFoundOrRefusedAndPropagatesNothing) {
    struct Case {
        const char* what;
        const char* change;  // SQL run on the matter's intake row
        const char* error;   // the start of intake_get_detail's error
    } cases[] = {
        {"removed", "UPDATE intake_matter_data SET deleted_at = '2026-01-09T10:00:00Z'", "Not found: Intake not found"},
        {"not JSON", "UPDATE intake_matter_data SET data_json = 'not json'", "A saved record could not be read: "},
        {"clients not a list", "UPDATE intake_matter_data SET data_json = json_set(data_json, '$.clients', 5)",
         "A saved record could not be read: "},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string client = "Client " + std::to_string(++n);
        const std::string id = finalize(complete_intake(client, std::to_string(n) + " Main Street, Cork"))["matter_id"];
        // A hub with nothing in it, so a propagation that ran would fill it.
        ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"folios", json::array()}}}}}});
        exec(std::string(c.change) + " WHERE matter_id = '" + id + "'");
        const std::string err = fail("intake_get_detail", {{"matterId", id}});
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
        const json before = ok("get_matter", {{"id", id}});
        EXPECT_EQ(ok("intake_propagate_to_hub", {{"matterId", id}}),
                  json({{"matter_id", id}, {"synced", false}, {"keys_updated", json::array()}, {"fields_touched", 0}}));
        EXPECT_EQ(ok("get_matter", {{"id", id}}), before);
    }
}

// An intake with every fact the hub takes, and those it never takes, on a
// matter with an empty hub and no client: the eighteen keys come in their
// order, each field from its own source, and nothing else moves.
TEST_F(Hub, PropagationFillsItsOwnFieldsInOrderAndLeavesTheRestToTheHub) {
    const std::string id = ok("create_matter", {{"input", {{"title", "Sale"}, {"profile_id", "profile-master"},
                                                          {"matter_type", "purchase_and_sale"}}}})["id"];
    json d = ok("intake_load_sample_data", {{"matterId", id}});
    d["clients"] = json::array({{{"id", "c1"}, {"client_type", "company"}, {"display_name", "Ann Client"},
                                 {"email", "ann@example.ie"}, {"phone", "091 1"}, {"address", "1 Main St"},
                                 {"is_repeat_client", false}},
                                {{"id", "c2"}, {"client_type", "individual"}, {"display_name", "Bob Client"},
                                 {"email", "bob@example.ie"}, {"is_repeat_client", false}}});
    d["opposing_parties"] = json::array({{{"name", "First Party"}, {"role", "Agent"}, {"contact_email", "a@x.ie"}},
                                         {{"name", "Declan Vendor"}, {"role", "Vendor's Solicitor"},
                                          {"solicitor_firm", "Firm F"}, {"contact_email", "f@firm.ie"}}});
    d["property"] = {{"address", "12 Quay Street"}, {"folios", {"GY1", "GY2"}}, {"purchase_price_eur", 350000},
                     {"is_leasehold", false}, {"is_commercial", false}};
    d["funding"]["lender"] = "Harbour Bank";
    d["meta"]["fee_earner_profile_id"] = "profile-velmor";
    d["meta"]["vulnerable_client"] = true;
    const std::vector<std::string> all_dates = {"instruction_date", "contract_signed",     "receipt_of_title",
                                                "requisitions_due", "requisitions_replied", "completion",
                                                "registration_lodged", "stamp_duty_due"};
    for (const auto& k : all_dates) d["dates"][k] = "2026-05-" + std::to_string(10 + (&k - &all_dates[0]));
    ok("intake_save_detail", {{"detail", d}});

    json s = ok("intake_propagate_to_hub", {{"matterId", id}});
    EXPECT_EQ(s, json({{"matter_id", id},
                       {"synced", true},
                       {"keys_updated",
                        {"case_subject", "case_summary", "property_address", "folio_number", "purchase_price",
                         "vendor_name", "purchaser_name", "lender", "client_email", "client_phone", "client_address",
                         "vendor_solicitor", "fee_estimate", "instruction_date", "completion_date", "contract_date",
                         "requisitions_due", "client_name"}},
                       {"fields_touched", 18}}));
    const json m = ok("get_matter", {{"id", id}});
    EXPECT_EQ(m["client_name"], "Ann Client");
    const json& p = m["case_profile"];
    const struct {
        const char* field;
        json value;
    } cases[] = {
        {"case_subject", "Other Matter"},
        {"case_summary", "Sample Client — matter intake sample"},
        {"property_address", "12 Quay Street"},
        {"folios", {"GY1", "GY2"}},
        {"purchase_price", 350000.0},
        {"vendor_name", "Declan Vendor"},
        {"purchaser_name", "Ann Client, Bob Client"},
        {"lender", "Harbour Bank"},
        {"client_email", "ann@example.ie"},
        {"client_phone", "091 1"},
        {"client_address", "1 Main St"},
        {"vendor_solicitor", "Firm F"},
        {"fee_estimate_eur", 3500.0},
        // What the intake implies but the hub keeps as its own.
        {"opposing_party", nullptr},
        {"other_party_contact", nullptr},
        {"vendor_solicitor_email", nullptr},
        {"transaction_role", nullptr},
        {"client_type", nullptr},
        {"aml_risk_level", nullptr},
        {"conflict_check_status", nullptr},
        {"intake_risk_score", nullptr},
        {"fee_earner_profile_id", nullptr},
        {"vulnerable_client", false},
    };
    for (const auto& c : cases) EXPECT_EQ(p[c.field], c.value) << c.field;
    const json& dates = m["key_dates"];
    for (const auto& k : all_dates) {
        const bool taken = k == "instruction_date" || k == "contract_signed" || k == "requisitions_due" || k == "completion";
        EXPECT_EQ(dates[k], taken ? d["dates"][k] : json(nullptr)) << k;
    }

    // Prices: one not above zero takes the intake's, one the hub has stays;
    // a folio list holding a blank entry is not empty. A second run then
    // finds nothing to fill and writes nothing.
    for (const double hub_price : {0.0, 300000.0}) {
        json profile = p;
        profile["purchase_price"] = hub_price;
        profile["folios"] = json::array({""});
        ok("update_matter", {{"input", {{"id", id}, {"case_profile", profile}}}});
        json r = ok("intake_propagate_to_hub", {{"matterId", id}});
        const json after = ok("get_matter", {{"id", id}});
        EXPECT_EQ(after["case_profile"]["purchase_price"], hub_price > 0 ? hub_price : 350000.0) << hub_price;
        EXPECT_EQ(after["case_profile"]["folios"], json::array({""}));
        EXPECT_EQ(r["keys_updated"], hub_price > 0 ? json::array() : json::array({"purchase_price"})) << hub_price;
        json again = ok("intake_propagate_to_hub", {{"matterId", id}});
        EXPECT_EQ(again, json({{"matter_id", id}, {"synced", true}, {"keys_updated", json::array()}, {"fields_touched", 0}}));
        EXPECT_EQ(ok("get_matter", {{"id", id}})["updated_at"], after["updated_at"]) << hub_price;
    }
}

}  // namespace
}  // namespace tbtest
