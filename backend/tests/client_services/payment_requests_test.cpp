// Payment requests through the dispatcher: the search money due, the balance
// summary, the letter and its words, and a request that is written whole or
// not at all and moves no balance.
#include "client_account/ca_fixture.hpp"
#include "client_services/client_services_fixture.hpp"
#include <algorithm>
#include <future>
#include <limits>
#include <optional>
#include <string_view>

#include <sqlite3.h>

#include "services/export_steps.hpp"
#include "support/long_titles.hpp"
#include "support/pdf_text.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

json create(const std::string& id, const std::string& purpose, const json& more = json::object()) {
    json in = {{"matter_id", id}, {"purpose", purpose}};
    in.update(more);
    return {{"input", in}};
}

class Payments : public ClientServicesFixture {
protected:
    void SetUp() override {
        ClientServicesFixture::SetUp();
        enter_bank_details();
    }
    // Two searches ordered for the client (150.00 and 45.50) and one
    // reviewed (60.00, no longer asked for).
    void order_searches(const std::string& id) {
        json d = ok("sdd_get_detail", {{"matterId", id}});
        for (auto& s : d["searches"]) s["status"] = "not_required";
        d["searches"][0]["status"] = "ordered";
        d["searches"][0]["cost_eur"] = 150.0;
        d["searches"][1]["status"] = "ordered";
        d["searches"][1]["cost_eur"] = 45.5;
        d["searches"][2]["status"] = "reviewed";
        d["searches"][2]["cost_eur"] = 60.0;
        ok("sdd_save_detail", {{"detail", d}});
    }
};

TEST_F(Payments, SearchFeesLessWhatWasAskedAreDueAndTheNextRequestTakesExactlyThat) {
    const std::string id = matter({{"reference", "2025/7"}});
    order_searches(id);
    json first = ok("payment_request_create", create(id, "search_money", {{"amount_cents", 10000}}));
    EXPECT_EQ(first["request"]["amount_cents"], 10000);
    json s = ok("payment_request_balance_summary", {{"matterId", id}});
    EXPECT_EQ(s["search_money_due_cents"], 9550);
    EXPECT_EQ(s["payment_requests_pending_cents"], 10000);
    json second = ok("payment_request_create", create(id, "search_money"));
    EXPECT_EQ(second["request"]["amount_cents"], 9550);
    EXPECT_EQ(second["request"]["payment_reference"], "2025/7 \xE2\x80\x94 Search fees");
    EXPECT_EQ(second["request"]["description"], "Search fees \xE2\x80\x94 2025/7");
    EXPECT_EQ(second["request"]["status"], "pending");
    EXPECT_EQ(ok("payment_request_balance_summary", {{"matterId", id}})["search_money_due_cents"], 0);
    EXPECT_EQ(fail("payment_request_create", create(id, "search_money")),
              "Validation error: Payment amount must be greater than zero.");
    // A typed amount is asked for as typed though nothing is due.
    json typed = ok("payment_request_create", create(id, "search_money", {{"amount_cents", 5000}}));
    EXPECT_EQ(typed["request"]["amount_cents"], 5000);
    json list = ok("payment_request_list", {{"matterId", id}});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["id"], typed["request"]["id"]);
    EXPECT_EQ(list[1]["id"], second["request"]["id"]);
    // Each letter is its own file, named by the matter's reference: the
    // second takes the next free name and never replaced the first.
    EXPECT_EQ(std::filesystem::path(first["pdf_path"].get<std::string>()).filename(),
              "payment_request_search_money_2025_7.pdf");
    EXPECT_EQ(std::filesystem::path(second["pdf_path"].get<std::string>()).filename(),
              "payment_request_search_money_2025_7 (2).pdf");
    EXPECT_TRUE(std::filesystem::is_regular_file(first["pdf_path"].get<std::string>()));
    EXPECT_TRUE(std::filesystem::is_regular_file(second["pdf_path"].get<std::string>()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE source_tool = 'payment-request' AND matter_id = '" + id + "'"), 3);
    EXPECT_EQ(ok("payment_request_list", {{"matterId", "nope"}}), json::array());
    EXPECT_EQ(fail("payment_request_balance_summary", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// What was asked for the searches leaves out a cancelled or binned request
// (counted, their fees would never be asked again); the pending total is the
// live requests still pending, of any purpose; the list leaves out the binned.
TEST_F(Payments, ACancelledOrBinnedRequestIsNeitherAskedForNorPending) {
    const std::string id = matter({{"reference", "2025/7"}});
    order_searches(id);  // 19550 in fees
    struct Case {
        const char* purpose;
        std::int64_t cents;
        const char* status;
        bool binned;
        bool asked;    // in what was asked for the searches
        bool pending;  // in the pending total
    };
    const Case cases[] = {
        {"search_money", 1000, "pending", false, true, true},
        {"search_money", 2000, "cancelled", false, false, false},
        {"search_money", 4000, "pending", true, false, false},
        {"search_money", 100, "paid", false, true, false},
        {"custom", 8000, "pending", false, false, true},
        {"custom", 16000, "pending", true, false, false},
    };
    std::int64_t asked = 0, pending = 0;
    std::size_t listed = 0;
    for (const Case& k : cases) {
        const json made = ok("payment_request_create", create(id, k.purpose, {{"amount_cents", k.cents}}));
        const std::optional<std::string> binned_at =
            k.binned ? std::optional<std::string>("2026-03-01T00:00:00+00:00") : std::nullopt;
        exec("UPDATE payment_requests SET status = ?1, deleted_at = ?2 WHERE id = ?3", std::string(k.status), binned_at,
             made["request"]["id"].get<std::string>());
        asked += k.asked ? k.cents : 0;
        pending += k.pending ? k.cents : 0;
        listed += k.binned ? 0 : 1;
    }
    const json s = ok("payment_request_balance_summary", {{"matterId", id}});
    EXPECT_EQ(s["search_money_due_cents"], 19550 - asked);
    EXPECT_EQ(s["payment_requests_pending_cents"], pending);
    EXPECT_EQ(ok("payment_request_list", {{"matterId", id}}).size(), listed);
    EXPECT_EQ(ok("payment_request_create", create(id, "search_money"))["request"]["amount_cents"], 19550 - asked);
}

// A searches document that cannot be read is the answer, never "nothing
// due": the summary fails with it and a request left to the fees writes
// nothing, while a typed amount needs no fees and is still asked for.
TEST_F(Payments, ASearchesDocumentThatCannotBeReadIsTheErrorNotNothingDue) {
    const std::string id = matter({{"reference", "2025/7"}});
    order_searches(id);
    exec("UPDATE sdd_matter_data SET data_json = '{}' WHERE matter_id = ?1", id);
    const std::string unreadable = fail("sdd_get_detail", {{"matterId", id}});
    ASSERT_FALSE(unreadable.empty());
    EXPECT_EQ(fail("payment_request_balance_summary", {{"matterId", id}}), unreadable);
    EXPECT_EQ(fail("payment_request_create", create(id, "search_money")), unreadable);
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment_requests"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + id + "'"), 0);
    EXPECT_EQ(ok("payment_request_create", create(id, "search_money", {{"amount_cents", 5000}}))["request"]["amount_cents"],
              5000);
}

// What was already asked for counts even past the range of cents: taken for
// nothing asked, the whole fees were suggested and asked again.
TEST_F(Payments, RequestsAddedPastTheCentsRangeAreHeldThereNotNothingAsked) {
    const std::string id = matter({{"reference", "2025/7"}});
    order_searches(id);
    for (int i = 0; i < 2; ++i)
        ok("payment_request_create", create(id, "search_money", {{"amount_cents", 100}}));
    // Two requests whose sum passes the 64-bit range: what was asked for is
    // held at its end, so nothing is left to ask (taken for nothing asked,
    // the whole fees would be asked for again).
    exec("UPDATE payment_requests SET amount_cents = 9223372036854775807 WHERE matter_id = ?1", id);
    EXPECT_EQ(ok("payment_request_balance_summary", {{"matterId", id}})["search_money_due_cents"], 0);
    EXPECT_EQ(fail("payment_request_create", create(id, "search_money")),
              "Validation error: Payment amount must be greater than zero.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment_requests"), 2);
}

// Fees too large to add in cents are held at the largest figure, as each
// search's own cost is: added past it they wrapped to nothing due.
TEST_F(Payments, SearchFeesBeyondTheCentsRangeAreHeldThereNotWrapped) {
    const std::string id = matter({{"reference", "2025/7"}});
    json d = ok("sdd_get_detail", {{"matterId", id}});
    for (auto& s : d["searches"]) s["status"] = "not_required";
    d["searches"][0]["status"] = "ordered";
    d["searches"][0]["cost_eur"] = 6e16;
    d["searches"][1]["status"] = "received";
    d["searches"][1]["cost_eur"] = 6e16;
    ok("sdd_save_detail", {{"detail", d}});
    EXPECT_EQ(ok("payment_request_balance_summary", {{"matterId", id}})["search_money_due_cents"],
              std::numeric_limits<std::int64_t>::max());
}

// Money received too large to add in cents (kept by an older build, which
// took any amount 64 bits hold) is held at the largest figure: added past
// it, it wrapped below zero and the completion balance came out as a fortune
// still to be asked of the client.
TEST_F(Payments, ClearedCreditsBeyondTheCentsRangeAreHeldThereNotWrapped) {
    const std::string id = matter({{"reference", "2025/7"}});
    ok("cs_load_sample_data", {{"matterId", id}});
    exec("UPDATE cs_matter_data SET data_json = json_set(data_json, '$.statement.balance_due', 100.0) WHERE matter_id = ?1",
         id);
    const std::string account = ok("ca_list_bank_accounts")[0]["id"];
    for (const char* status : {"cleared", "reconciled"})
        exec("INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, amount_cents, "
             "net_amount_cents, status, created_at, updated_at) VALUES (?1, ?2, ?3, '2026-03-02', "
             "5000000000000000000, 5000000000000000000, ?4, '2026-03-02T09:00:00Z', '2026-03-02T09:00:00Z')",
             "held-" + std::string(status), id, account, std::string(status));
    const json s = ok("payment_request_balance_summary", {{"matterId", id}});
    EXPECT_EQ(s["ca_cleared_credits_cents"], std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(s["outstanding_completion_cents"], 0);
    EXPECT_EQ(fail("payment_request_create", create(id, "completion_funds")),
              "Validation error: No completion balance due \xE2\x80\x94 enter an amount manually.");
    // The ledger and the completion dashboard add the same receipts, held
    // alike: the matter shows no negative balance and its money as received
    // (wrapped, the ledger flagged a negative balance).
    const json ledger = ok("ca_get_detail", {{"matterId", id}});
    EXPECT_EQ(ledger["balance_cents"], std::numeric_limits<std::int64_t>::max());
    for (const auto& f : ledger["compliance_flags"]) EXPECT_NE(f["flag_type"], "negative_balance");
    const json funds = ok("completion_get_dashboard", {{"matterId", id}})["funds_checks"];
    const auto fees =
        std::find_if(funds.begin(), funds.end(), [](const json& f) { return f["check_key"] == "search_fees"; });
    ASSERT_NE(fees, funds.end());
    EXPECT_EQ((*fees)["auto_met"], true);
    // The safety copy of the matter's ledger, written after each entry, holds it too.
    EXPECT_EQ(vault_copy("matter_tool_data", id + "__client-account")["balance_cents"],
              std::numeric_limits<std::int64_t>::max());
}

TEST_F(Payments, TheClosingBalanceIsTakenInCentsAndTheExpectedReceiptMovesNoBalance) {
    const std::string id = matter({{"reference", "2025/7"}});
    json before = ok("payment_request_balance_summary", {{"matterId", id}});
    EXPECT_NULL_MEMBER(before, "cs_balance_due_cents");
    EXPECT_NULL_MEMBER(before, "outstanding_completion_cents");
    EXPECT_EQ(fail("payment_request_create", create(id, "completion_funds")),
              "Validation error: No completion balance due \xE2\x80\x94 enter an amount manually.");
    ok("cs_load_sample_data", {{"matterId", id}});
    // A half cent goes away from zero as the figure reads: 1.005 is held as 1.00499….
    json s;
    for (const auto& [balance, cents] : {std::pair{"1.005", 101}, std::pair{"10.125", 1013}}) {
        exec(std::string("UPDATE cs_matter_data SET data_json = json_set(data_json, '$.statement.balance_due', ") +
                 balance + ") WHERE matter_id = ?1",
             id);
        s = ok("payment_request_balance_summary", {{"matterId", id}});
        EXPECT_EQ(s["cs_balance_due_cents"], cents) << balance;
        EXPECT_EQ(s["outstanding_completion_cents"], cents) << balance;
    }

    const json ledger_before = ok("ca_get_detail", {{"matterId", id}});
    const json funds_before = ok("completion_get_dashboard", {{"matterId", id}})["funds_checks"];
    auto firm = [&] { return ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}); };
    const json firm_before = firm();
    json r = ok("payment_request_create", create(id, "completion_funds"));
    EXPECT_EQ(r["request"]["amount_cents"], 1013);
    const std::string tx = r["request"]["ca_transaction_id"];
    EXPECT_EQ(text("SELECT source_type || '|' || status || '|' || source_key || '|' || reference FROM ca_transactions "
                   "WHERE id = ?1",
                   tx),
              "suggested|pending|pr:" + r["request"]["id"].get<std::string>() + "|2025/7 \xE2\x80\x94 Completion funds");
    auto audit = [&] {
        return text("SELECT group_concat(action || '/' || IFNULL(actor_profile_id, '-'), ',') FROM "
                    "(SELECT action, actor_profile_id FROM ca_audit_log WHERE transaction_id = ?1 ORDER BY rowid)",
                    tx);
    };
    EXPECT_EQ(audit(), "create/-");
    const json ledger_after = ok("ca_get_detail", {{"matterId", id}});
    EXPECT_EQ(ledger_after["balance_cents"], ledger_before["balance_cents"]);
    EXPECT_EQ(ledger_after["traffic_light"], ledger_before["traffic_light"]);
    EXPECT_EQ(ledger_after["compliance_flags"], ledger_before["compliance_flags"]);
    EXPECT_EQ(ok("completion_get_dashboard", {{"matterId", id}})["funds_checks"], funds_before);
    EXPECT_EQ(firm(), firm_before);
    s = ok("payment_request_balance_summary", {{"matterId", id}});
    EXPECT_EQ(s["ca_balance_cents"], before["ca_balance_cents"]);
    EXPECT_EQ(s["ca_cleared_credits_cents"], 0);
    EXPECT_EQ(s["outstanding_completion_cents"], 1013);

    // Once accepted and recorded as received, the money counts.
    ok("ca_accept_suggestions", {{"matterId", id}, {"sourceKeys", json::array({"pr:" + r["request"]["id"].get<std::string>()})}});
    json row = ok("ca_get_detail", {{"matterId", id}})["transactions"];
    for (auto t : row)
        if (t["id"] == tx) {
            t["status"] = "cleared";
            ok("ca_update_transaction", {{"transaction", t}});
        }
    EXPECT_EQ(audit(), "create/-,accept/-,update/-");
    s = ok("payment_request_balance_summary", {{"matterId", id}});
    EXPECT_EQ(s["ca_cleared_credits_cents"], 1013);
    EXPECT_EQ(s["outstanding_completion_cents"], 0);
    EXPECT_EQ(s["ca_balance_cents"], before["ca_balance_cents"].get<std::int64_t>() + 1013);

    // A balance below the cents range is held at its end: less the money
    // received it is still nothing outstanding, never wrapped to a fortune.
    exec("UPDATE cs_matter_data SET data_json = json_set(data_json, '$.statement.balance_due', -1e300) WHERE matter_id = ?1", id);
    s = ok("payment_request_balance_summary", {{"matterId", id}});
    EXPECT_EQ(s["cs_balance_due_cents"], std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(s["outstanding_completion_cents"], 0);
}

// The receipt a request expects is the client's money coming in for the
// matter, in the account the letter names, under the request's reference:
// the ledger's entry is how the firm matches the transfer when it comes.
TEST_F(Payments, TheExpectedReceiptIsTheClientsMoneyUnderTheRequestsReference) {
    const std::string id = matter({{"reference", "2025/7"}});
    const json r = ok("payment_request_create", create(id, "custom", {{"amount_cents", 12345}}));
    const std::string request = r["request"]["id"];
    const std::string tx = r["request"]["ca_transaction_id"];
    const std::string bank = text("SELECT id FROM ca_bank_accounts WHERE deleted_at IS NULL ORDER BY "
                                   "is_default_client_account DESC, sort_order, name, id LIMIT 1");
    struct Field {
        const char* column;
        std::string value;
    };
    for (const Field& f : std::vector<Field>{
             {"matter_id", id},
             {"bank_account_id", bank},
             {"transaction_type", "receipt"},
             {"category", "client_money"},
             {"direction", "credit"},
             {"status", "pending"},
             {"amount_cents", "12345"},
             {"net_amount_cents", "12345"},
             {"vat_amount_cents", "0"},
             {"description", "Payment requested \xE2\x80\x94 Payment"},
             {"reference", "2025/7 \xE2\x80\x94 Payment"},
             {"payee_payer", "Client"},
             {"source_tool", "payment-request"},
             {"source_ref", request},
             {"source_key", "pr:" + request},
             {"notes", "Payment requested \xE2\x80\x94 awaiting client funds"},
         })
        EXPECT_EQ(text(std::string("SELECT CAST(") + f.column + " AS TEXT) FROM ca_transactions WHERE id = ?1", tx),
                  f.value)
            << f.column;
    // Dated the day it was asked for, as every new ledger row is.
    EXPECT_EQ(text("SELECT transaction_date FROM ca_transactions WHERE id = ?1", tx)->size(), 10u);
}

TEST_F(Payments, TheLetterSaysWhatIsAskedForAndWhere) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Byrne Solicitors', "
         "'$.firm.address_line1', '4 Quay Street')");
    exec("UPDATE ca_bank_accounts SET bank_name = 'AIB', sort_code = '93-10-20', account_number = '11111111', iban = "
         "'IE00AIBK93102011111111' WHERE deleted_at IS NULL");
    const std::string id = matter({{"reference", "2025/7"}});
    json r = ok("payment_request_create",
                create(id, "search_money", {{"amount_cents", 123456}, {"profile_id", "profile-master"}}));
    const std::string pdf = read_file(r["pdf_path"].get<std::string>());
    EXPECT_EQ(pdf_title(pdf), "Payment Instructions");
    const std::string words = pdf_text(pdf);
    for (const char* line : {"PAYMENT INSTRUCTIONS", "Date: 01 March 2026", "Dear Aoife Brennan,",
                             "Re: 2025/7 \xE2\x80\x94 your property transaction",
                             "We request payment of \xE2\x82\xAC" "1234.56 for search fees.",
                             "Please transfer funds to our client account:",
                             "Payment reference: 2025/7 \xE2\x80\x94 Search fees"})
        EXPECT_NE(words.find(line), std::string::npos) << line << "\n" << words;
    // Every line in its place, the firm first and the caution last.
    EXPECT_EQ(words,
              "Byrne Solicitors\n4 Quay Street\nPAYMENT INSTRUCTIONS\nDate: 01 March 2026\nDear Aoife Brennan,\n"
              "Re: 2025/7 \xE2\x80\x94 your property transaction\n"
              "We request payment of \xE2\x82\xAC" "1234.56 for search fees.\nSearch fees \xE2\x80\x94 2025/7\n"
              "Please transfer funds to our client account:\nBank: AIB\nSort code: 93-10-20\n"
              "Account number: 11111111\nIBAN: IE00AIBK93102011111111\n"
              "Payment reference: 2025/7 \xE2\x80\x94 Search fees\n"
              "Funds must be received in our client account before we can proceed. This letter is not tax or "
              "financial advice\n\xE2\x80\x94 verify bank details before payment.");
    EXPECT_EQ(text("SELECT category || '|' || direction || '|' || notes FROM matter_files WHERE source_export_id = ?1",
                   "payment_request:" + r["request"]["id"].get<std::string>()),
              "correspondence|outbound|Payment instruction letter");
    // Filed under the letter's own name, as a PDF of the request, by the acting profile.
    const std::string name = std::filesystem::path(r["pdf_path"].get<std::string>()).filename().string();
    EXPECT_EQ(name, "payment_request_search_money_2025_7.pdf");
    EXPECT_EQ(text("SELECT file_name || '|' || mime_type || '|' || source_tool || '|' || COALESCE(profile_id, '') || "
                   "'|' || is_current FROM matter_files WHERE source_export_id = ?1",
                   "payment_request:" + r["request"]["id"].get<std::string>()),
              name + "|application/pdf|payment-request|profile-master|1");
    EXPECT_EQ(text("SELECT summary FROM matter_activity WHERE matter_id = ?1 AND summary LIKE 'Export archived:%'", id),
              "Export archived: " + name);
}

// The letter's faces and sizes: the firm's name bold at 13 pt, the heading
// bold at 14 pt, the rest at 11 pt, the closing caution in italic.
TEST_F(Payments, TheLetterPrintsItsHeadingsLargerAndBold) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Byrne Solicitors')");
    const std::string id = matter({{"reference", "2025/7"}});
    const json r = ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}}));
    const std::string pdf = read_file(r["pdf_path"].get<std::string>());
    const auto words = placed_words(pdf);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    std::map<std::string, double> height;
    for (const auto& w : *words) height.emplace(w.text, w.height());
    ASSERT_TRUE(height.count("Byrne") && height.count("PAYMENT") && height.count("Dear"));
    EXPECT_NEAR(height["Byrne"] / height["Dear"], 13.0 / 11.0, 0.03);
    EXPECT_NEAR(height["PAYMENT"] / height["Dear"], 14.0 / 11.0, 0.03);
    bool bold = false, italic = false;
    for (const auto& f : pdf_fonts(pdf)) {
        bold = bold || f.find("Bold") != std::string::npos;
        italic = italic || f.find("Italic") != std::string::npos;
    }
    EXPECT_TRUE(bold && italic) << testing::PrintToString(pdf_fonts(pdf));
}

// The "Re:" line names the property as the case profile holds it: its
// stand-in only when the profile has no address, an empty one printed empty.
TEST_F(Payments, TheLettersReLineTakesTheProfilesAddressAsStored) {
    struct Case {
        json address;  // null: the profile has none
        const char* line;
    };
    const Case cases[] = {
        {nullptr, "Re: 2025/7 \xE2\x80\x94 your property transaction\n"},
        {"", "Re: 2025/7 \xE2\x80\x94\n"},
        {"4 Elm Road, Galway", "Re: 2025/7 \xE2\x80\x94 4 Elm Road, Galway\n"},
    };
    for (const auto& k : cases) {
        const std::string id = matter({{"reference", "2025/7"}});
        profile(id, {{"property_address", k.address}});
        const json r = ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}}));
        const std::string words = pdf_text(read_file(r["pdf_path"].get<std::string>()));
        EXPECT_NE(words.find(k.line), std::string::npos) << k.address << "\n" << words;
    }
}

// The letter pays into the firm's default client account, else the first
// in the accounts' order, the one its expected receipt is booked to, and
// prints only the bank lines that account fills; a matter without a client is "Dear Client," and an empty
// description prints no line of its own.
TEST_F(Payments, TheLetterPrintsTheChosenAccountsFilledLinesOnly) {
    struct Account {
        const char* name;
        int sort_order;
        bool is_default;
        const char *bank_name, *sort_code, *account_number, *iban;  // nullptr: NULL
        const char* id = nullptr;  // nullptr: a new one
        bool active = true;
    };
    struct Case {
        const char* what;
        std::vector<Account> accounts;
        const char* lines;  // between the transfer line and the payment reference
        const char* booked = nullptr;  // the account the expected receipt must name
    };
    const Case cases[] = {
        {"one account, not marked default",
         {{"Client Account", 0, false, "Bank of Ireland", "90-00-17", "12345678", "IE29BOFI90001712345678"}},
         "Bank: Bank of Ireland\nSort code: 90-00-17\nAccount number: 12345678\nIBAN: IE29BOFI90001712345678\n"},
        {"the default one over the first",
         {{"Office Account", 0, false, "AIB", "93-10-20", "11111111", "IE00AIBK93102011111111"},
          {"Client Account", 1, true, "Bank of Ireland", "90-00-17", "12345678", "IE29BOFI90001712345678"}},
         "Bank: Bank of Ireland\nSort code: 90-00-17\nAccount number: 12345678\nIBAN: IE29BOFI90001712345678\n"},
        // An account put out of use stays the firm's client account until
        // another is made the default: the letter still names it.
        {"an inactive default over an active first",
         {{"Office Account", 0, false, "AIB", nullptr, nullptr, "IE00AIBK93102011111111"},
          {"Client Account", 1, true, "Bank of Ireland", nullptr, nullptr, "IE29BOFI90001712345678", nullptr, false}},
         "Bank: Bank of Ireland\nIBAN: IE29BOFI90001712345678\n"},
        {"no sort code or account number",
         {{"Client Account", 0, true, "PTSB", nullptr, "", "IE64IPBS99062512345678"}},
         "Bank: PTSB\nIBAN: IE64IPBS99062512345678\n"},
        {"a sort code and account number, no IBAN",
         {{"Client Account", 0, true, nullptr, "90-00-17", "12345678", nullptr}},
         "Sort code: 90-00-17\nAccount number: 12345678\n"},
        // Two alike and neither the default: the letter and the booking
        // settle the tie the same way, so the client pays where it is booked.
        {"two alike, neither default",
         {{"Client Account", 0, false, "AIB", nullptr, nullptr, "IE00AIBK93102011111111", "acct-tie-z"},
          {"Client Account", 0, false, "Bank of Ireland", nullptr, nullptr, "IE29BOFI90001712345678", "acct-tie-a"}},
         "Bank: Bank of Ireland\nIBAN: IE29BOFI90001712345678\n", "acct-tie-a"},
    };
    auto or_null = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    for (const auto& k : cases) {
        exec("UPDATE ca_bank_accounts SET deleted_at = 'x' WHERE deleted_at IS NULL");
        static int n = 0;
        for (const auto& a : k.accounts)
            exec("INSERT INTO ca_bank_accounts (id, name, bank_name, sort_code, account_number, iban, "
                 "is_default_client_account, sort_order, is_active, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                 "?7, ?8, ?9, 'x', 'x')",
                 a.id ? std::string(a.id) : "acct-" + std::to_string(++n), std::string(a.name), or_null(a.bank_name), or_null(a.sort_code),
                 or_null(a.account_number), or_null(a.iban),
                 a.is_default ? 1 : 0, a.sort_order, a.active ? 1 : 0);
        const std::string id = matter({{"client_name", nullptr}});
        const json r = ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}, {"description", ""}}));
        const std::string words = pdf_text(read_file(r["pdf_path"].get<std::string>()));
        const std::string transfer = "Please transfer funds to our client account:\n";
        const auto from = words.find(transfer);
        const auto to = words.find("Payment reference: ");
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << k.what << "\n" << words;
        EXPECT_EQ(words.substr(from + transfer.size(), to - from - transfer.size()), k.lines) << k.what;
        if (k.booked) {
            EXPECT_EQ(text("SELECT bank_account_id FROM ca_transactions WHERE id = ?1",
                           r["request"]["ca_transaction_id"].get<std::string>()),
                      k.booked)
                << k.what;
        }
        EXPECT_NE(words.find("Dear Client,\n"), std::string::npos) << k.what << "\n" << words;
        EXPECT_NE(words.find("for payment.\nPlease transfer"), std::string::npos)
            << k.what << ": no description line\n" << words;
    }
}

// A new data folder's client account has no bank details: the built-in
// letter would ask the client for money with no account to pay into, so
// the request is refused until the firm gives its account an IBAN, or a
// sort code with its account number, and leaves no letter, ledger entry or
// request behind. The firm's own letter says where to pay in its own words
// and is still sent.
class NewDataFolder : public ClientServicesFixture {};

TEST_F(NewDataFolder, NoPaymentLetterIsWrittenUntilTheClientAccountCanBePaidInto) {
    struct Case {
        const char* what;
        const char* set;  // the default account's details, as an UPDATE's SET; nullptr: as seeded
    };
    const Case refused[] = {
        {"as seeded", nullptr},
        {"a bank name alone", "bank_name = 'AIB'"},
        {"an IBAN of spaces", "bank_name = 'AIB', iban = '   '"},
        {"a sort code without its account number", "bank_name = 'AIB', sort_code = '93-10-20', account_number = ''"},
    };
    const std::string id = matter({{"reference", "2025/7"}});
    const std::string requests = "SELECT COUNT(*) FROM payment_requests";
    const std::string entries = "SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + id + "'";
    for (const Case& k : refused) {
        if (k.set) exec(std::string("UPDATE ca_bank_accounts SET ") + k.set + " WHERE deleted_at IS NULL");
        EXPECT_EQ(fail("payment_request_create", create(id, "custom", {{"amount_cents", 5000}})),
                  "Validation error: No client bank account configured")
            << k.what;
        EXPECT_EQ(files_starting(dir_.path(), "payment_request_"), 0u) << k.what;
        EXPECT_EQ(count(requests), 0) << k.what;
        EXPECT_EQ(count(entries), 0) << k.what;
    }
    // The firm's own letter is sent from the account as seeded.
    exec("UPDATE ca_bank_accounts SET bank_name = NULL, sort_code = NULL, account_number = NULL, iban = NULL");
    const OfficeSuiteAs no_office_suite(kNoOfficeSuite);
    firm_letter("payment_instruction");
    const json r = ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}}));
    EXPECT_NE(pdf_text(read_file(r["pdf_path"].get<std::string>())).find("payment_instruction"), std::string::npos);
    EXPECT_EQ(count(requests), 1);
}

TEST_F(Payments, TheLetterAndThePackAreNamedByTheReference) {
    // The reference with "/", "\\" and ":" made "_", nothing else changed; a
    // matter without one goes by its title, never by its id.
    struct Case {
        json reference;
        const char* letter;
        const char* pack;
    };
    const Case cases[] = {
        {"2025/7", "payment_request_custom_2025_7.pdf", "client_pack_2025_7.zip"},
        {"CONV\\25:B 1", "payment_request_custom_CONV_25_B 1.pdf", "client_pack_CONV_25_B 1.zip"},
        {"", "payment_request_custom_12_Main_St_purchase.pdf", "client_pack_12_Main_St_purchase.zip"},
        {"  ", "payment_request_custom_12_Main_St_purchase.pdf", "client_pack_12_Main_St_purchase.zip"},
    };
    for (const auto& c : cases) {
        const std::string id = matter();
        exec("UPDATE matters SET reference = NULLIF(?1, '') WHERE id = ?2", c.reference.get<std::string>(), id);
        const json letter = ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}}));
        EXPECT_EQ(std::filesystem::path(letter["pdf_path"].get<std::string>()).filename(), c.letter) << c.reference;
        const json pack = ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}});
        EXPECT_EQ(std::filesystem::path(pack["zip_path"].get<std::string>()).filename(), c.pack) << c.reference;
    }
}

// A reference far longer than a file name can be: the letter and the pack
// take as much of it as fits, cut between letters, and are written.
TEST_F(Payments, ALongReferenceStillNamesTheLetterAndThePack) {
    for (const auto& t : long_titles()) {
        SCOPED_TRACE(t.what);
        const std::string id = matter();
        exec("UPDATE matters SET reference = ?1 WHERE id = ?2", t.text, id);
        const std::string letter =
            ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}}))["pdf_path"];
        const std::string pack =
            ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}})["zip_path"];
        for (const std::string& path : {letter, pack}) {
            expect_name_parts_fit(path);
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        }
        const std::string start = t.text.substr(0, 40);
        EXPECT_EQ(std::filesystem::path(letter).filename().string().rfind("payment_request_custom_" + start, 0), 0u);
        EXPECT_EQ(std::filesystem::path(pack).filename().string().rfind("client_pack_" + start, 0), 0u);
    }
}

// The matter's name in the texts is its reference, else its title (a
// reference cleared to nothing or to blanks is none); a description given,
// even empty, is stored as given.
TEST_F(Payments, TheReferenceAndDescriptionNameTheMatterAndAGivenDescriptionStays) {
    struct Case {
        const char* reference;  // nullptr: none
        json description;       // null: not given
        const char* payment_reference;
        const char* stored_description;
    };
    const Case cases[] = {
        {"2025/7", nullptr, "2025/7 \xE2\x80\x94 Payment", "Payment \xE2\x80\x94 2025/7"},
        {nullptr, nullptr, "12 Main St purchase \xE2\x80\x94 Payment", "Payment \xE2\x80\x94 12 Main St purchase"},
        {"", nullptr, "12 Main St purchase \xE2\x80\x94 Payment", "Payment \xE2\x80\x94 12 Main St purchase"},
        {" \xC2\xA0", nullptr, "12 Main St purchase \xE2\x80\x94 Payment", "Payment \xE2\x80\x94 12 Main St purchase"},
        {"2025/7", "", "2025/7 \xE2\x80\x94 Payment", ""},
        {"2025/7", "  Balance for the survey ", "2025/7 \xE2\x80\x94 Payment", "  Balance for the survey "},
    };
    for (const auto& k : cases) {
        const std::string id = matter();
        if (k.reference) exec("UPDATE matters SET reference = ?1 WHERE id = ?2", std::string(k.reference), id);
        else exec("UPDATE matters SET reference = NULL WHERE id = ?1", id);
        json more = {{"amount_cents", 5000}};
        if (!k.description.is_null()) more["description"] = k.description;
        const json made = ok("payment_request_create", create(id, "custom", more));
        const json r = made["request"];
        EXPECT_EQ(r["payment_reference"], k.payment_reference) << k.payment_reference;
        const std::string reference = k.payment_reference;
        const std::string name = reference.substr(0, reference.rfind(" \xE2\x80\x94 "));
        EXPECT_NE(pdf_text(read_file(made["pdf_path"].get<std::string>())).find("\nRe: " + name + " \xE2\x80\x94 "),
                  std::string::npos)
            << k.payment_reference;
        EXPECT_EQ(r["description"], k.stored_description) << k.payment_reference;
        EXPECT_EQ(ok("payment_request_list", {{"matterId", id}})[0], r);
    }
}

TEST_F(Payments, ARequestIsWrittenWholeOrNotAtAll) {
    const std::string id = matter({{"reference", "2025/7"}});
    EXPECT_EQ(fail("payment_request_create", create(id, "custom")),
              "Validation error: amount_cents required for custom payment requests");
    // A typed zero or less is refused whatever the purpose, and writes nothing.
    struct Typed {
        const char* purpose;
        const char* error;
    };
    for (const Typed& t : {Typed{"custom", "amount_cents required for custom payment requests"},
                           Typed{"search_money", "Payment amount must be greater than zero."},
                           Typed{"completion_funds", "Payment amount must be greater than zero."}})
        for (int cents : {0, -100})
            EXPECT_EQ(fail("payment_request_create", create(id, t.purpose, {{"amount_cents", cents}})),
                      std::string("Validation error: ") + t.error)
                << t.purpose << " " << cents;
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment_requests"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + id + "'"), 0);
    EXPECT_EQ(fail("payment_request_create", create(id, "Custom", {{"amount_cents", 5}})),
              "Validation error: Invalid purpose 'Custom'. Use search_money, completion_funds, or custom.");

    auto letters = [&] {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
            n += e.is_regular_file() && e.path().filename().string().rfind("payment_request_", 0) == 0;
        return n;
    };
    // A later step refused: no letter, no ledger entry, no request, no filing.
    break_inserts("payment_requests");
    EXPECT_NE(fail("payment_request_create", create(id, "custom", {{"amount_cents", 500}})).find("refused by test"),
              std::string::npos);
    EXPECT_EQ(letters(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + id + "'"), 0);
    exec("DROP TRIGGER fail_payment_requests");

    // No bank account and no firm template: refused before any file is written.
    exec("UPDATE ca_bank_accounts SET deleted_at = '2026-01-01T00:00:00+00:00'");
    EXPECT_EQ(fail("payment_request_create", create(id, "custom", {{"amount_cents", 500}})),
              "Validation error: No client bank account configured");
    EXPECT_EQ(letters(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment_requests"), 0);
}

// Fails, on the writer, the look-up of the default client account that the
// booking of the expected receipt makes on its own, as a database that stops
// answering would (SQLite's "interrupted"). The letter's check reads the
// default straight after listing the accounts, and that look-up is let through.
class BookingLookUpFails {
public:
    explicit BookingLookUpFails(tb::AppState& state) {
        auto db = state.lock_db();
        raw_ = db.value().conn().raw();
        sqlite3_trace_v2(raw_, SQLITE_TRACE_STMT, &BookingLookUpFails::started, this);
        sqlite3_progress_handler(raw_, 1, &BookingLookUpFails::step, this);
    }
    ~BookingLookUpFails() {
        sqlite3_trace_v2(raw_, 0, nullptr, nullptr);
        sqlite3_progress_handler(raw_, 0, nullptr, nullptr);
    }
    BookingLookUpFails(const BookingLookUpFails&) = delete;
    BookingLookUpFails& operator=(const BookingLookUpFails&) = delete;
    bool failed() const { return failed_; }

private:
    static int started(unsigned, void* self, void* stmt, void* text) {
        // A trigger's program starts with its name as a comment.
        if (std::string_view(static_cast<const char*>(text)).rfind("--", 0) == 0) return 0;
        auto& me = *static_cast<BookingLookUpFails*>(self);
        const std::string_view sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        const bool look_up = sql.rfind("SELECT id FROM ca_bank_accounts WHERE is_default_client_account", 0) == 0;
        me.armed_ = look_up && !me.after_listing_;
        me.failed_ = me.failed_ || me.armed_;
        me.after_listing_ = !look_up && sql.find(" FROM ca_bank_accounts WHERE deleted_at IS NULL") != sql.npos;
        return 0;
    }
    static int step(void* self) { return static_cast<BookingLookUpFails*>(self)->armed_ ? 1 : 0; }
    sqlite3* raw_ = nullptr;
    bool armed_ = false, after_listing_ = false, failed_ = false;
};

// A failing read of the accounts when the expected receipt is booked is the
// request's error, never "no client bank account", and nothing is kept.
TEST_F(Payments, AFailingReadOfTheAccountWhenBookingIsTheErrorNotNoAccount) {
    const std::string id = matter({{"reference", "2025/7"}});
    {
        const BookingLookUpFails fails(*state_);
        EXPECT_EQ(fail("payment_request_create", create(id, "custom", {{"amount_cents", 5000}})),
                  "Database error: interrupted");
        EXPECT_TRUE(fails.failed());
    }
    EXPECT_EQ(files_starting(dir_.path(), "payment_request_"), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment_requests"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + id + "'"), 0);
    EXPECT_EQ(ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}}))["request"]["amount_cents"],
              5000);
}

// The letter, the firm's own included, is made and written with the writer
// free: a save sent while the request is held there is answered, and the
// request is stored once let go. The save changed the matter the firm's
// letter was filled from, so that letter was made again; only the letter
// stored is left, beside its copy among the matter's documents.
TEST_F(Payments, TheLetterIsMadeWithTheWriterFree) {
    const OfficeSuiteAs no_office_suite(kNoOfficeSuite);
    const std::string id = matter({{"reference", "2025/7"}});
    firm_letter("payment_instruction");
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "payment_request_create",
                                                   create(id, "custom", {{"amount_cents", 5000}}), id);
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    EXPECT_EQ(r["request"]["amount_cents"], 5000);
    const std::string letter = read_file(r["pdf_path"].get<std::string>());
    EXPECT_EQ(letter.rfind("%PDF", 0), 0u);
    EXPECT_EQ(letter, read_file(*text("SELECT file_path FROM matter_files WHERE source_export_id = ?1",
                                      "payment_request:" + r["request"]["id"].get<std::string>())));
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment_requests"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + id + "'"), 1);
    // The letter alone in the request's folder; its copy among the matter's
    // documents, and no working copy beside it.
    const auto letters = std::filesystem::path(r["pdf_path"].get<std::string>()).parent_path();
    EXPECT_EQ(files_in(letters), 1u);
    EXPECT_EQ(files_starting(dir_.path(), "payment_request_"), 1u);
    EXPECT_EQ(files_starting(dir_.path(), ".tb-"), 0u);
}

// One request files one document, whichever letter it sends: the built-in
// one, or the firm's own, which is the request's letter and is not filed
// again beside it.
TEST_F(Payments, OneRequestFilesOneDocument) {
    const OfficeSuiteAs no_office_suite(kNoOfficeSuite);
    const std::string id = matter({{"reference", "2025/7"}});
    const std::string live_files = "SELECT COUNT(*) FROM matter_files WHERE deleted_at IS NULL AND matter_id = '" + id + "'";
    for (const bool firms_own : {false, true}) {
        if (firms_own) firm_letter("payment_instruction");
        const auto before = count(live_files);
        const json r = ok("payment_request_create", create(id, "custom", {{"amount_cents", 5000}}));
        EXPECT_EQ(count(live_files), before + 1) << "firm's own: " << firms_own;
        const std::string letter = read_file(r["pdf_path"].get<std::string>());
        EXPECT_EQ(letter, read_file(*text("SELECT file_path FROM matter_files WHERE source_export_id = ?1",
                                          "payment_request:" + r["request"]["id"].get<std::string>())));
        EXPECT_EQ(pdf_text(letter).find("payment_instruction") != std::string::npos, firms_own);
    }
}

// A request for the search fees due, part of which another request asked
// for while its letter was being made, is made again for what is still due:
// the letter made first is removed, and the two ask for the fees once.
TEST_F(Payments, ARequestWhoseFeesWereAskedForMeanwhileIsMadeAgain) {
    const std::string id = matter({{"reference", "2025/7"}});
    order_searches(id);
    tbtest::HeldPoint held(tb::kExportMadeHold);
    auto pending = std::async(std::launch::async, [&] { return call("payment_request_create", create(id, "search_money")); });
    ASSERT_TRUE(held.wait_reached());
    EXPECT_EQ(ok("payment_request_create", create(id, "search_money", {{"amount_cents", 10000}}))["request"]["amount_cents"],
              10000);
    held.release();
    const tb::Answer answer = pending.get();
    EXPECT_EQ(held.log(), "reached\nreleased\n");
    ASSERT_TRUE(answer.ok) << answer.error_text();
    const json r = json::parse(answer.json);
    EXPECT_EQ(r["request"]["amount_cents"], 9550);
    const std::string words = pdf_text(read_file(r["pdf_path"].get<std::string>()));
    EXPECT_NE(words.find("We request payment of \xE2\x82\xAC" "95.50 for search fees."), std::string::npos) << words;
    EXPECT_EQ(count("SELECT COALESCE(SUM(amount_cents), 0) FROM payment_requests WHERE matter_id = '" + id + "'"), 19550);
    EXPECT_EQ(ok("payment_request_balance_summary", {{"matterId", id}})["search_money_due_cents"], 0);
    // Two letters, each with its copy among the matter's documents; nothing else.
    EXPECT_EQ(files_in(std::filesystem::path(r["pdf_path"].get<std::string>()).parent_path()), 2u);
    EXPECT_EQ(files_starting(dir_.path(), "payment_request_"), 2u);
    EXPECT_EQ(files_starting(dir_.path(), ".tb-"), 0u);
}

}  // namespace
}  // namespace tbtest
