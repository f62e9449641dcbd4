// Completion and drift cases that need the client account ledger, time
// recording and invoicing, and the court bundle to register their readiness
// facts and drift comparisons through their plugins. Until a tool does, its
// cases are skipped with a message naming what is missing; once it does, they
// run. The tool commands below follow the command catalogue; their argument
// records are the tools' own.
#include "completion/completion_fixture.hpp"
#include "services/completion/readiness_facts.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tbtest {
namespace {



bool has_drift(const std::string& tool_id) {
    for (const auto& row : tb::autofill::drift_comparisons())
        if (row.tool_id == tool_id) return true;
    return false;
}


class CompletionOtherTools : public CompletionFixture {
protected:
    void enable(const std::string& tool_id) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"" + tool_id +
             "\"', json('true')) WHERE id = 'default'");
    }
    // A client-account receipt for the matter, cleared or only suggested.
    void receipt(const std::string& id, std::int64_t cents, bool cleared) {
        ok("ca_create_transaction", {{"input",
                                      {{"matter_id", id},
                                       {"transaction_type", "receipt"},
                                       {"direction", "credit"},
                                       {"amount_cents", cents},
                                       {"description", "Funds from client"},
                                       {"transaction_date", "2026-02-20"},
                                       {"status", cleared ? "cleared" : "suggested"}}}});
    }
};

TEST_F(CompletionOtherTools, ACleared1CentReceiptPutsTheFundsInASuggestedOneDoesNot) {
    if (!tb::completion::has_readiness_source("client-account"))
        GTEST_SKIP() << "needs the client account's readiness facts (ToolPlugin::readiness)";
    enable("client-account");
    struct Case {
        bool cleared;
        std::string funds_in;
    };
    for (const Case& c : {Case{true, "green"}, Case{false, "pending"}}) {
        const std::string id = matter({{"tool_ids", {"client-account"}}});
        receipt(id, 1, c.cleared);
        json d = dashboard(id);
        EXPECT_EQ(stage(d, "funds_in")["status"], c.funds_in) << c.cleared;
        EXPECT_EQ(check(d, "search_fees")["met"], c.cleared);
    }
}

TEST_F(CompletionOtherTools, TheTimeBillingRowComparesTheFeeEstimateWithTheFixedFee) {
    if (!has_drift("time-billing")) GTEST_SKIP() << "needs the time billing tool's drift comparison";
    enable("time-billing");
    const std::string id = matter({{"primary_tool_id", "time-billing"}, {"tool_ids", {"time-billing"}}});
    update(id, {{"case_profile", {{"fee_estimate_eur", 2500}, {"folios", json::array()}}}});
    json billing = ok("trb_get_detail", {{"matterId", id}})["billing"];
    billing["billing_model"] = "fixed";
    billing["fixed_fee_cents"] = 300000;
    ok("trb_save_matter_billing", {{"billing", billing}});
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    json rows = json::array();
    for (const auto& m : r["mismatches"])
        if (m["tool_id"] == "time-billing") rows.push_back(m);
    EXPECT_EQ(rows, json({{{"key", "purchase_price"}, {"label", "Purchase price"}, {"hub_value", "EUR 2500.00"},
                           {"tool_id", "time-billing"}, {"tool_value", "EUR 3000.00"}}}));
}

TEST_F(CompletionOtherTools, TheClientAccountRowCountsTheHubSuggestions) {
    if (!has_drift("client-account")) GTEST_SKIP() << "needs the client account's drift comparison";
    enable("client-account");
    const std::string id = matter({{"primary_tool_id", "client-account"}, {"tool_ids", {"client-account"}}});
    update(id, {{"case_profile", {{"fee_estimate_eur", 2500}, {"folios", json::array()}}}});
    // Three more suggestions: the closing statement's deposit and balance, a search cost.
    json cs = ok("cs_get_detail", {{"matterId", id}});
    cs["purchase"]["price"] = 350000;
    cs["purchase"]["deposit_paid"] = 35000;
    ok("cs_save_detail", {{"detail", cs}});
    json sdd = ok("sdd_get_detail", {{"matterId", id}});
    sdd["searches"][0]["cost_eur"] = 60;
    ok("sdd_save_detail", {{"detail", sdd}});
    ok("ca_sync_matter", {{"matterId", id}});
    // The stored hub suggestion no longer matches an estimate raised since.
    update(id, {{"case_profile", {{"fee_estimate_eur", 2600}, {"folios", json::array()}}}});
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    json row = nullptr;
    for (const auto& m : r["mismatches"])
        if (m["tool_id"] == "client-account") row = m;
    ASSERT_FALSE(row.is_null()) << r.dump();
    EXPECT_EQ(row["key"], "fee_estimate");
    EXPECT_EQ(row["label"], "Fee estimate suggestion");
    EXPECT_EQ(row["hub_value"], "EUR 2600.00");
    EXPECT_EQ(row["tool_value"], "1 hub suggestions (4 total)");
}

TEST_F(CompletionOtherTools, ACourtBundlesHearingDateIsComparedWithTheCompletionDate) {
    if (!has_drift("court-bundle")) GTEST_SKIP() << "needs the court bundle's drift comparison";
    enable("court-bundle");
    const std::string id = matter({{"matter_type", "family_law"}, {"primary_tool_id", "court-bundle"},
                                   {"tool_ids", {"court-bundle"}}});
    update(id, {{"key_dates", {{"completion", "2026-05-01"}}}});
    json d = ok("bundle_get_detail", {{"matterId", id}});
    d["meta"]["hearing_date"] = "2026-06-15";
    ok("bundle_save_detail", {{"detail", d}});
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    json rows = json::array();
    for (const auto& m : r["mismatches"])
        if (m["tool_id"] == "court-bundle") rows.push_back(m);
    EXPECT_EQ(rows, json({{{"key", "completion_date"}, {"label", "Hearing date"}, {"hub_value", "2026-05-01"},
                           {"tool_id", "court-bundle"}, {"tool_value", "2026-06-15"}}}));
}

}  // namespace
}  // namespace tbtest
