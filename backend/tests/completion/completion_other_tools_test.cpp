// Completion and drift cases of the client account ledger, time recording
// and invoicing, and the court bundle: the readiness facts and drift
// comparisons each registers through its plugin, driven by the tools' own
// commands.
#include "client_account/ca_fixture.hpp"
#include "completion/completion_fixture.hpp"
#include "services/session.hpp"

namespace tbtest {
namespace {

class CompletionOtherTools : public CompletionFixture {
protected:
    // Sets the flag in the settings row itself. The tool id is quoted inside the JSON path because
    // ids such as `client-account` hold a hyphen, and `json('true')` stores a boolean rather than
    // the text "true".
    void enable(const std::string& tool_id) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"" + tool_id +
             "\"', json('true')) WHERE id = 'default'");
    }
    // A 1 cent receipt for the matter: entered by hand and cleared, or only
    // suggested by the ledger from a hub fee estimate of one cent.
    void receipt_of_one_cent(const std::string& id, bool cleared) {
        if (!cleared) {
            // 0.01 euro is 1 cent, the same amount as the cleared receipt, so the two paths differ
            // only in whether the money was entered or merely suggested.
            update(id, {{"case_profile", {{"fee_estimate_eur", 0.01}, {"folios", json::array()}}}});
            EXPECT_EQ(ok("ca_sync_matter", {{"matterId", id}})["suggested"], 1);
            return;
        }
        // Amount, direction, type and status are set here, and the lines below fill in the date,
        // VAT and time members before the row is sent to the ledger. The first listed bank account
        // is used.
        json tx = new_ledger_row(id, ok("ca_list_bank_accounts")[0]["id"], 1, "credit", "receipt", "client_money",
                                 "cleared");
        tx["transaction_date"] = "2026-02-20";
        tx["vat_amount_cents"] = 0;
        tx["description"] = "Funds from client";
        tx["created_at"] = tx["updated_at"] = "2026-02-20T09:00:00Z";
        ok("ca_create_transaction", {{"transaction", tx}, {"actorProfileId", nullptr}});
    }
};

// One cent is the smallest amount above zero, so this pins the boundary: any cleared client money
// turns `funds_in` green, while a suggestion of the same size leaves it pending. The `search_fees`
// check follows the same fact.
TEST_F(CompletionOtherTools, ACleared1CentReceiptPutsTheFundsInASuggestedOneDoesNot) {
    enable("client-account");
    struct Case {
        bool cleared;
        std::string funds_in;
    };
    for (const Case& c : {Case{true, "green"}, Case{false, "pending"}}) {
        // A matter of its own for each case, so the cleared cent of the first cannot count for the
        // second.
        const std::string id = matter({{"tool_ids", {"client-account"}}});
        receipt_of_one_cent(id, c.cleared);
        json d = dashboard(id);
        EXPECT_EQ(stage(d, "funds_in")["status"], c.funds_in) << c.cleared;
        EXPECT_EQ(check(d, "search_fees")["met"], c.cleared);
    }
}

// Nothing ticked by hand: the suggestions alone meet every funds check, and
// with the money in, undertakings given and a completion date the matter is
// ready though no checklist item is done.
TEST_F(CompletionOtherTools, TheSuggestionsAloneMeetTheFundsAndMakeTheMatterReady) {
    enable("client-account");
    const std::string id = matter({{"tool_ids", {"client-account"}}});
    receipt_of_one_cent(id, true);
    // The completion date lets the completion stage leave pending. The lender is a single space,
    // which is still enough for the `lender_drawdown` suggestion to be met below.
    update(id, {{"key_dates", {{"completion", "2026-03-05"}}}, {"case_profile", {{"lender", " "}, {"folios", json::array()}}}});
    // The closing statement is saved exactly as it was read. That a saved copy exists is what
    // feeds the suggestions, so no figure has to be filled in.
    ok("cs_save_detail", {{"detail", ok("cs_get_detail", {{"matterId", id}})}});
    ok("ur_load_sample_data", {{"matterId", id}});
    json d = dashboard(id);
    // `user_set` stays false throughout, which shows that `met` comes from `auto_met` and not from
    // an answer given by hand.
    for (const auto& f : d["funds_checks"]) {
        EXPECT_EQ(f["auto_met"], true) << f["check_key"];
        EXPECT_EQ(f["user_set"], false) << f["check_key"];
        EXPECT_EQ(f["met"], true) << f["check_key"];
    }
    EXPECT_EQ(d["funds_all_met"], true);
    EXPECT_EQ(stage(d, "funds_in")["status"], "green");
    // Amber is enough for undertakings and completion; of the three stages that readiness looks
    // at, only `funds_in` is green here.
    EXPECT_EQ(stage(d, "undertakings")["status"], "amber");
    EXPECT_EQ(stage(d, "completion")["status"], "amber");
    EXPECT_EQ(d["cot_all_complete"], false);
    EXPECT_EQ(d["ready_for_completion"], true);
}

TEST_F(CompletionOtherTools, TheTimeBillingRowComparesTheFeeEstimateWithTheFixedFee) {
    enable("time-billing");
    const std::string id = matter({{"primary_tool_id", "time-billing"}, {"tool_ids", {"time-billing"}}});
    // The hub figure is in euros and the tool's fixed fee in cents: 2500 against 300000 cents,
    // which is EUR 3000.00, so the two differ and one row is due.
    update(id, {{"case_profile", {{"fee_estimate_eur", 2500}, {"folios", json::array()}}}});
    // The billing commands keep to the signed-in solicitor's matters.
    tb::session::sign_in_master(*state_, "profile-master");
    // The billing record is read, changed and saved whole, so the members not touched here go back
    // as the command returned them.
    json billing = ok("trb_get_detail", {{"matterId", id}})["billing"];
    billing["matter_id"] = id;
    billing["billing_model"] = "fixed";
    billing["fixed_fee_cents"] = 300000;
    ok("trb_save_matter_billing", {{"billing", billing}});
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    // Only this tool's rows are kept, so a mismatch reported by some other tool cannot upset the
    // exact comparison below.
    json rows = json::array();
    for (const auto& m : r["mismatches"])
        if (m["tool_id"] == "time-billing") rows.push_back(m);
    // The row carries the key and label of the purchase price even though the hub value shown is
    // the fee estimate.
    EXPECT_EQ(rows, json({{{"key", "purchase_price"}, {"label", "Purchase price"}, {"hub_value", "EUR 2500.00"},
                           {"tool_id", "time-billing"}, {"tool_value", "EUR 3000.00"}}}));
}

// The purchase price stands in only for an estimate that is absent: one of 0
// is the hub's own figure, and a fee of 0 is never compared.
TEST_F(CompletionOtherTools, TheTimeBillingRowTakesThePurchasePriceOnlyWithoutAnEstimate) {
    enable("time-billing");
    struct Case {
        const char* name;
        json profile;
        json rows;
    };
    // The fixed fee is EUR 3000.00 in both cases. Without an estimate the price of 3500 is
    // compared and differs. With an estimate of 0 neither the 0 nor the 3500 is compared, so no
    // row appears.
    const std::vector<Case> cases = {
        {"no estimate", {{"purchase_price", 3500}},
         {{{"key", "purchase_price"}, {"label", "Purchase price"}, {"hub_value", "EUR 3500.00"},
           {"tool_id", "time-billing"}, {"tool_value", "EUR 3000.00"}}}},
        {"an estimate of 0", {{"purchase_price", 3500}, {"fee_estimate_eur", 0}}, json::array()},
    };
    tb::session::sign_in_master(*state_, "profile-master");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = matter({{"primary_tool_id", "time-billing"}, {"tool_ids", {"time-billing"}}});
        json profile = c.profile;
        profile["folios"] = json::array();
        update(id, {{"case_profile", profile}});
        json billing = ok("trb_get_detail", {{"matterId", id}})["billing"];
        billing["matter_id"] = id;
        billing["billing_model"] = "fixed";
        billing["fixed_fee_cents"] = 300000;
        ok("trb_save_matter_billing", {{"billing", billing}});
        const json report = ok("matter_get_autofill_drift", {{"matterId", id}});
        json rows = json::array();
        for (const auto& m : report["mismatches"])
            if (m["tool_id"] == "time-billing") rows.push_back(m);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(CompletionOtherTools, TheClientAccountRowCountsTheHubSuggestions) {
    enable("client-account");
    const std::string id = matter({{"primary_tool_id", "client-account"}, {"tool_ids", {"client-account"}}});
    update(id, {{"case_profile", {{"fee_estimate_eur", 2500}, {"folios", json::array()}}}});
    // Three more suggestions: the closing statement's deposit and balance, a search cost.
    json cs = ok("cs_get_detail", {{"matterId", id}});
    // The price and deposit together give two suggestions, the deposit and the balance left after
    // it. With the search cost and the fee estimate that makes the four counted at the end.
    cs["purchase"]["price"] = 350000;
    cs["purchase"]["deposit_paid"] = 35000;
    ok("cs_save_detail", {{"detail", cs}});
    json sdd = ok("sdd_get_detail", {{"matterId", id}});
    sdd["searches"][0]["cost_eur"] = 60;
    ok("sdd_save_detail", {{"detail", sdd}});
    ok("ca_sync_matter", {{"matterId", id}});
    // The stored hub suggestion no longer matches an estimate raised since.
    update(id, {{"case_profile", {{"fee_estimate_eur", 2600}, {"folios", json::array()}}}});
    // The ledger is not synced again after the estimate was raised, so its stored suggestion still
    // stands at 2500 while the hub says 2600. A second sync before this call would remove the
    // difference under test.
    json r = ok("matter_get_autofill_drift", {{"matterId", id}});
    json row = nullptr;
    for (const auto& m : r["mismatches"])
        if (m["tool_id"] == "client-account") row = m;
    // Without a row the members below would all read as null, so the test stops here and prints
    // the whole report.
    ASSERT_FALSE(row.is_null()) << r.dump();
    EXPECT_EQ(row["key"], "fee_estimate");
    EXPECT_EQ(row["label"], "Fee estimate suggestion");
    EXPECT_EQ(row["hub_value"], "EUR 2600.00");
    // The first number counts the suggestions that came from the hub, here the fee estimate alone,
    // and the second counts those from the closing statement and the searches as well.
    EXPECT_EQ(row["tool_value"], "1 hub suggestions (4 total)");
}

// Accepting takes the suggestion off the pending list, so a comparison that looked only at pending
// ones would report drift at once. The second case shows that an accepted amount equal to the
// estimate still counts as a match.
TEST_F(CompletionOtherTools, AnAcceptedHubSuggestionOfTheEstimateIsNoDrift) {
    enable("client-account");
    struct Case {
        const char* name;
        bool accept;
        double estimate_after;
        json tool_value;  // null: no client account row
    };
    // In the third case 2500 was accepted and the hub now says 2600. The row appears, and it reads
    // 0 of 0 because nothing is pending any more.
    for (const Case& c : {Case{"suggested, estimate unchanged", false, 2500, nullptr},
                          Case{"accepted, estimate unchanged", true, 2500, nullptr},
                          Case{"accepted, estimate raised since", true, 2600, "0 hub suggestions (0 total)"}}) {
        const std::string id = matter({{"primary_tool_id", "client-account"}, {"tool_ids", {"client-account"}}});
        update(id, {{"case_profile", {{"fee_estimate_eur", 2500}, {"folios", json::array()}}}});
        ASSERT_EQ(ok("ca_sync_matter", {{"matterId", id}})["suggested"], 1) << c.name;
        // The source key picks out the one suggestion that came from the hub's estimate.
        if (c.accept) ok("ca_accept_suggestions", {{"matterId", id}, {"sourceKeys", {"hub:fee_estimate"}}});
        update(id, {{"case_profile", {{"fee_estimate_eur", c.estimate_after}, {"folios", json::array()}}}});
        // Null stays in place when the report has no client account row, which is what the first
        // two cases expect.
        json value = nullptr;
        const json report = ok("matter_get_autofill_drift", {{"matterId", id}});
        for (const auto& m : report["mismatches"])
            if (m["tool_id"] == "client-account") value = m["tool_value"];
        EXPECT_EQ(value, c.tool_value) << c.name;
    }
}

// A court bundle has no completion date of its own, so its hearing date is set against the
// matter's `completion` key date. The row keeps the hub's key `completion_date` but is labelled as
// the hearing date.
TEST_F(CompletionOtherTools, ACourtBundlesHearingDateIsComparedWithTheCompletionDate) {
    enable("court-bundle");
    const std::string id = matter({{"matter_type", "family_law"}, {"primary_tool_id", "court-bundle"},
                                   {"tool_ids", {"court-bundle"}}});
    update(id, {{"key_dates", {{"completion", "2026-05-01"}}}});
    json d = ok("bundle_get_detail", {{"matterId", id}});
    // Six weeks after the completion date of 1 May, so the two dates cannot match.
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
