// Expected entries: what the hub and the other tools publish, recorded as
// suggestions that count for nothing until the user accepts them.
#include "client_account/ca_fixture.hpp"
#include "db/app_meta.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class CaExpected : public CaFixture {
protected:
    void hub(const std::string& m, double fee, const std::string& instructed) {
        ok("update_matter", {{"input",
                              {{"id", m},
                               {"case_profile", {{"fee_estimate_eur", fee}, {"folios", json::array()}}},
                               {"key_dates", {{"instruction_date", instructed}}}}}});
    }
    void closing(const std::string& m, const json& doc) {
        exec("INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 'x', 'x') "
             "ON CONFLICT(matter_id) DO UPDATE SET data_json = ?2",
             m, doc.dump());
    }
    void searches(const std::string& m, const json& doc) {
        exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 'x', 'x')", m,
             doc.dump());
    }
    void duty(const std::string& m, const json& doc) {
        exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 'x', 'x')", m,
             doc.dump());
    }
    json suggest(const std::string& m) { return ok("ca_suggest_for_matter", {{"matterId", m}}); }
    json sync(const std::string& m) { return ok("ca_sync_matter", {{"matterId", m}}); }
    static json by_key(const json& list, const std::string& key) {
        for (const auto& s : list)
            if (s["source_key"] == key) return s;
        return json();
    }
};

TEST_F(CaExpected, EntriesFromEachSource) {
    hub(matter_id_, 1500.00, "2026-01-15");
    closing(matter_id_, {{"meta", {{"completion_date", "2026-04-30"}}},
                         {"statement", {{"balance_due", 0.02}}},
                         {"purchase", {{"deposit_paid", 25000.00}}},
                         {"mortgages", json::array({{{"lender", "AIB"}, {"redemption_figure", 0}},
                                                    {{"lender", "Bank of Ireland"}, {"redemption_figure", 120000.00}},
                                                    {{"lender", "PTSB"}, {"redemption_figure", 5000.50}},
                                                    {{"redemption_figure", 10.00}}})}});
    searches(matter_id_, {{"searches", json::array({{{"key", "lr"}, {"title", "Land Registry"}, {"cost_eur", 35.125},
                                                     {"ordered_date", "2026-02-01"}},
                                                    {{"key", "free"}, {"title", "Planning"}, {"cost_eur", 0}}})}});
    duty(matter_id_, {{"scenarios", json::array({{{"is_primary", true},
                                                  {"result", {{"total_duty", 4500.0},
                                                              {"payment_deadline", "2026-05-30"}}}}})}});
    json list = suggest(matter_id_);
    struct Case {
        std::string key, tool, title, type, category, direction;
        std::int64_t cents;
        json date;
    } cases[] = {
        {"hub:fee_estimate", "case_hub", "Professional fee estimate", "receipt", "professional_fee", "credit", 150000,
         "2026-01-15"},
        {"cs:balance_due", "closing-statement", "Completion balance due", "payment", "client_money", "debit", 2,
         "2026-04-30"},
        {"cs:deposit", "closing-statement", "Deposit paid", "receipt", "client_money", "credit", 2500000, nullptr},
        {"cs:mortgage:1", "closing-statement", "Mortgage redemption — Bank of Ireland", "disbursement", "disbursement",
         "debit", 12000000, "2026-04-30"},
        {"cs:mortgage:2", "closing-statement", "Mortgage redemption — PTSB", "disbursement", "disbursement", "debit",
         500050, "2026-04-30"},
        // A mortgage whose lender is not yet known keeps the title's dash.
        {"cs:mortgage:3", "closing-statement", "Mortgage redemption — ", "disbursement", "disbursement", "debit", 1000,
         "2026-04-30"},
        {"stamp:total_duty", "stamp-duty", "Stamp duty", "disbursement", "stamp_duty", "debit", 450000, "2026-05-30"},
        {"sdd:search:lr", "searches-due-diligence", "Search — Land Registry", "disbursement", "search_fee", "debit",
         3513, "2026-02-01"},
    };
    ASSERT_EQ(list.size(), std::size(cases)) << list.dump();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& k = cases[i];
        const json& s = list[i];
        EXPECT_EQ(s["source_key"], k.key);
        EXPECT_EQ(s["source_tool"], k.tool) << k.key;
        EXPECT_EQ(s["title"], k.title) << k.key;
        EXPECT_EQ(s["transaction_type"], k.type) << k.key;
        EXPECT_EQ(s["category"], k.category) << k.key;
        EXPECT_EQ(s["direction"], k.direction) << k.key;
        EXPECT_EQ(s["amount_cents"], k.cents) << k.key;
        EXPECT_EQ(s["transaction_date"], k.date) << k.key;
    }
    EXPECT_EQ(by_key(list, "cs:deposit")["reason"], "Closing statement deposit");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions"), 0);  // listing stores nothing

    // A sync books each one as a pending suggested row of the default account,
    // titled by the suggestion and noted with its reason; a suggestion with no
    // day of its own is booked under the day of the sync.
    const std::string day_before = tb::db::now_rfc3339().substr(0, 10);
    EXPECT_EQ(sync(matter_id_)["suggested"], static_cast<int>(std::size(cases)));
    const std::string day_after = tb::db::now_rfc3339().substr(0, 10);
    const json stored = detail()["transactions"];
    ASSERT_EQ(stored.size(), std::size(cases));
    for (const auto& s : list) {
        const std::string key = s["source_key"];
        const json t = by_key(stored, key);
        ASSERT_TRUE(t.is_object()) << key;
        EXPECT_EQ(t["bank_account_id"], account_id_) << key;
        for (const char* same : {"transaction_type", "category", "direction", "amount_cents", "source_tool"})
            EXPECT_EQ(t[same], s[same]) << key << " " << same;
        EXPECT_EQ(t["net_amount_cents"], s["amount_cents"]) << key;
        EXPECT_EQ(t["vat_amount_cents"], 0) << key;
        EXPECT_EQ(t["description"], s["title"]) << key;
        EXPECT_EQ(t["notes"], s["reason"]) << key;
        EXPECT_EQ(t["status"], "pending") << key;
        EXPECT_EQ(t["source_type"], "suggested") << key;
        EXPECT_EQ(t["sort_order"], 0) << key;
        for (const char* none : {"value_date", "reference", "payee_payer", "source_ref", "reconciliation_id",
                                 "bank_statement_line_id", "matched_transaction_id", "assigned_profile_id"})
            EXPECT_NULL_MEMBER(t, none) << key << " " << none;
        if (s["transaction_date"].is_null())
            EXPECT_TRUE(t["transaction_date"] == day_before || t["transaction_date"] == day_after) << key;
        else
            EXPECT_EQ(t["transaction_date"], s["transaction_date"]) << key;
    }
}

// Only a fee estimate above nothing is money expected in; its day is the
// instruction's, and none when the matter has no instruction date.
TEST_F(CaExpected, TheFeeEstimateGivesAnEntryOnlyAboveZero) {
    struct Case {
        const char* what;
        json fee, instructed;
        json cents, date;  // cents null: no entry
    } cases[] = {
        {"no estimate", nullptr, "2026-01-15", nullptr, nullptr},
        {"an estimate of 0", 0.0, "2026-01-15", nullptr, nullptr},
        {"an estimate below 0", -100.0, "2026-01-15", nullptr, nullptr},
        // Above nothing is expected, though it rounds to no cent.
        {"an estimate under half a cent", 0.004, "2026-01-15", 0, "2026-01-15"},
        {"an estimate with no instruction date", 800.0, nullptr, 80000, nullptr},
    };
    for (const auto& c : cases) {
        const std::string m = new_matter(c.what);
        ok("update_matter", {{"input",
                              {{"id", m},
                               {"case_profile", {{"fee_estimate_eur", c.fee}, {"folios", json::array()}}},
                               {"key_dates", {{"instruction_date", c.instructed}}}}}});
        json s = by_key(suggest(m), "hub:fee_estimate");
        EXPECT_EQ(s.is_null() ? json(nullptr) : s["amount_cents"], c.cents) << c.what;
        if (!s.is_null()) {
            EXPECT_EQ(s["transaction_date"], c.date) << c.what;
        }
    }
}

// An entry is dated by the day its source's date reads as, in the ledger's
// one written form; a text that is no day leaves the entry undated, and the
// sync books it on the day it runs.
TEST_F(CaExpected, AnEntrysDateIsTheDayItsSourceReadsAs) {
    struct Case {
        const char* completion;
        json date;
    } cases[] = {
        {"2026-04-30", "2026-04-30"},
        {"2026-4-3", "2026-04-03"},
        {"2026-02-30", nullptr},
        {"soon", nullptr},
        {"", nullptr},
        {" 2026-04-30", nullptr},
    };
    for (const auto& c : cases) {
        const std::string m = new_matter(std::string("Completing ") + c.completion);
        closing(m, {{"meta", {{"completion_date", c.completion}}},
                    {"mortgages", json::array({{{"lender", "AIB"}, {"redemption_figure", 10.00}}})}});
        EXPECT_EQ(by_key(suggest(m), "cs:mortgage:0")["transaction_date"], c.date) << c.completion;
        const std::string today = tb::db::now_rfc3339().substr(0, 10);
        sync(m);
        const std::string stored = text("SELECT transaction_date FROM ca_transactions WHERE matter_id = '" + m + "'");
        if (c.date.is_null()) {
            EXPECT_TRUE(stored == today || stored == tb::db::now_rfc3339().substr(0, 10)) << c.completion;
        } else {
            EXPECT_EQ(stored, c.date.get<std::string>()) << c.completion;
        }
    }
}

TEST_F(CaExpected, BalanceDueEdgesAndNegativeFigures) {
    struct Case {
        double due;
        json cents, direction, type;
    } cases[] = {
        {0.01, nullptr, nullptr, nullptr},
        {0.02, 2, "debit", "payment"},
        // Past a cent the figure stands, even where it rounds to one.
        {0.014, 1, "debit", "payment"},
        {-0.014, 1, "credit", "receipt"},
        {-250.00, 25000, "credit", "receipt"},
        // Beyond what the ledger can count: the largest amount, still owed.
        {9.5e16, INT64_MAX, "debit", "payment"},
    };
    for (const auto& k : cases) {
        const std::string m = new_matter("Due " + std::to_string(k.due));
        closing(m, {{"statement", {{"balance_due", k.due}}}});
        json s = by_key(suggest(m), "cs:balance_due");
        EXPECT_EQ(s.is_null() ? json(nullptr) : s["amount_cents"], k.cents) << k.due;
        if (!s.is_null()) {
            EXPECT_EQ(s["direction"], k.direction) << k.due;
            EXPECT_EQ(s["transaction_type"], k.type) << k.due;
        }
    }
    // A statement not yet calculated has no balance due.
    const std::string m = new_matter("Uncalculated");
    closing(m, {{"purchase", {{"deposit_paid", 0}}}});
    EXPECT_TRUE(suggest(m).empty());
    EXPECT_EQ(fail("ca_suggest_for_matter", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// A figure past the largest amount the ledger holds is listed as computed
// but never booked, so never offered; the entries beside it are booked. A
// suggestion stored that large before (an older copy) is refused at accept
// in the ledger's words, and the keys accepted with it stay suggestions.
TEST_F(CaExpected, AnAmountPastTheLedgersBoundIsListedButNeverBooked) {
    struct Case {
        double due;
        std::int64_t cents;
        bool booked;
    } cases[] = {
        {9'999'999'999'999.99, 999'999'999'999'999, true},
        {10'000'000'000'000.00, 1'000'000'000'000'000, false},
        {9.5e16, INT64_MAX, false},
        {-9.5e16, INT64_MAX, false},
    };
    for (const auto& k : cases) {
        const std::string m = new_matter("Due " + std::to_string(k.due));
        closing(m, {{"statement", {{"balance_due", k.due}}}, {"purchase", {{"deposit_paid", 25000.00}}}});
        EXPECT_EQ(by_key(suggest(m), "cs:balance_due")["amount_cents"], k.cents) << k.due;
        const json r = sync(m);
        EXPECT_EQ(r["suggested"], k.booked ? 2 : 1) << k.due;
        EXPECT_EQ(r["sources"], json::array({"closing-statement"})) << k.due;
        ok("ca_get_detail", {{"matterId", m}});
        EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + m + "' AND source_key = "
                        "'cs:balance_due'"),
                  k.booked ? 1 : 0)
            << k.due;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + m + "' AND source_key = "
                        "'cs:deposit'"),
                  1)
            << k.due;
    }

    closing(matter_id_, {{"purchase", {{"deposit_paid", 25000.00}}}});
    hub(matter_id_, 1500.00, "2026-01-15");
    sync(matter_id_);
    exec("UPDATE ca_transactions SET amount_cents = 1000000000000000, net_amount_cents = 1000000000000000 WHERE "
         "matter_id = ?1 AND source_key = 'cs:deposit'",
         matter_id_);
    const std::string stamp_sql = "SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'";
    const std::int64_t stamp = count(stamp_sql);
    EXPECT_EQ(fail("ca_accept_suggestions", {{"matterId", matter_id_}, {"sourceKeys", {"hub:fee_estimate", "cs:deposit"}}}),
              "Validation error: Amount must not be more than €9,999,999,999,999.99");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + matter_id_ +
                    "' AND source_type = 'suggested'"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'accept'"), 0);
    EXPECT_EQ(count(stamp_sql), stamp);
}

// The stamp duty entry comes from the first scenario marked primary alone:
// one that has no figure gives none, whatever a later one holds.
TEST_F(CaExpected, OnlyTheFirstPrimaryScenarioGivesTheDuty) {
    const json with_result = {{"is_primary", true}, {"result", {{"total_duty", 4500.0}}}};
    struct Case {
        const char* what;
        json scenarios;
        json cents;  // null: no entry
    } cases[] = {
        {"the first primary without a result", json::array({{{"is_primary", true}}, with_result}), nullptr},
        {"a scenario not primary before it", json::array({{{"is_primary", false}, {"result", {{"total_duty", 9.0}}}},
                                                          with_result}),
         450000},
        {"no duty", json::array({{{"is_primary", true}, {"result", {{"total_duty", 0.0}}}}}), nullptr},
    };
    for (const auto& c : cases) {
        const std::string m = new_matter(c.what);
        duty(m, {{"scenarios", c.scenarios}});
        json s = by_key(suggest(m), "stamp:total_duty");
        EXPECT_EQ(s.is_null() ? json(nullptr) : s["amount_cents"], c.cents) << c.what;
    }
}

TEST_F(CaExpected, SyncAcceptAndDismiss) {
    hub(matter_id_, 1500.00, "2026-01-15");
    closing(matter_id_, {{"purchase", {{"deposit_paid", 25000.00}}}});
    const std::string day_before = tb::db::now_rfc3339().substr(0, 10);
    json first = sync(matter_id_);
    const std::string day_after = tb::db::now_rfc3339().substr(0, 10);
    EXPECT_EQ(first["suggested"], 2);
    EXPECT_EQ(first["sources"], json::array({"case_hub", "closing-statement"}));
    json again = sync(matter_id_);
    EXPECT_EQ(again["suggested"], 0);
    EXPECT_EQ(again["sources"], first["sources"]);
    // A changed sum in the source never reaches the row already stored under its key.
    closing(matter_id_, {{"purchase", {{"deposit_paid", 30000.00}}}});
    EXPECT_EQ(sync(matter_id_)["suggested"], 0);

    // Expected money is not held money: no balance, flag, light or figure.
    json d = detail();
    ASSERT_EQ(d["transactions"].size(), 2u);
    EXPECT_EQ(d["balance_cents"], 0);
    EXPECT_EQ(d["traffic_light"], "green");
    EXPECT_NE(d["meta"]["last_synced_at"], nullptr);
    as_master();
    EXPECT_EQ(stats(true)["total_funds_cents"], 0);
    EXPECT_EQ(stats(true)["matter_count"], 0);
    json filter = {{"unallocated_only", false}};
    EXPECT_TRUE(ok("ca_list_ledger", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}})
                    .empty());
    json deposit;
    for (const auto& t : d["transactions"])
        if (t["source_key"] == "cs:deposit") deposit = t;
    EXPECT_EQ(deposit["amount_cents"], 2500000);
    EXPECT_EQ(deposit["source_type"], "suggested");
    EXPECT_EQ(deposit["notes"], "Closing statement deposit");
    EXPECT_EQ(deposit["description"], "Deposit paid");
    // The deposit carries no date of its own: it is stored under the day of the sync.
    EXPECT_TRUE(deposit["transaction_date"] == day_before || deposit["transaction_date"] == day_after)
        << deposit["transaction_date"];
    EXPECT_EQ(fail("ca_update_transaction", {{"transaction", deposit}}),
              "Validation error: Accept suggested transaction before editing");

    json accepted = ok("ca_accept_suggestions", {{"matterId", matter_id_}, {"sourceKeys", {"cs:deposit", "never"}}});
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0]["source_type"], "manual");
    EXPECT_EQ(accepted[0]["status"], "pending");
    EXPECT_EQ(detail()["balance_cents"], 2500000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'accept'"), 1);
    json twice = ok("ca_accept_suggestions", {{"matterId", matter_id_}, {"sourceKeys", {"cs:deposit"}}});
    EXPECT_EQ(twice[0], accepted[0]);

    // The fee suggestion removed by the user stays dismissed.
    json fee, now = detail();
    for (const auto& t : now["transactions"])
        if (t["source_key"] == "hub:fee_estimate") fee = t;
    ok("ca_delete_transaction", {{"id", fee["id"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(sync(matter_id_)["suggested"], 0);
    EXPECT_EQ(detail()["transactions"].size(), 1u);
    // An accepted entry removed later is expected again.
    ok("ca_delete_transaction", {{"id", accepted[0]["id"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(sync(matter_id_)["suggested"], 1);
}

// A sync writes its time, and so marks the matter even with nothing new to
// add; an accept that changes no row writes nothing and leaves the matter
// unmarked (a mark with no write would send an unchanged matter to every
// peer). A key named twice is answered twice.
TEST_F(CaExpected, ASyncMarksTheMatterAndAnAcceptOnlyWhatItChanges) {
    closing(matter_id_, {{"purchase", {{"deposit_paid", 25000.00}}}});
    sync(matter_id_);
    const std::string stamp_sql = "SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'";
    struct Case {
        const char* what;
        const char* command;
        json args;
        bool marks;
        std::size_t answered;  // entries an accept answers
    } cases[] = {
        {"a sync with nothing new", "ca_sync_matter", {{"matterId", matter_id_}}, true, 0},
        {"an accept of a suggestion", "ca_accept_suggestions",
         {{"matterId", matter_id_}, {"sourceKeys", {"cs:deposit"}}}, true, 1},
        {"an accept of a key never synced", "ca_accept_suggestions",
         {{"matterId", matter_id_}, {"sourceKeys", {"never"}}}, false, 0},
        {"an accept of a key already manual, named twice", "ca_accept_suggestions",
         {{"matterId", matter_id_}, {"sourceKeys", {"cs:deposit", "cs:deposit"}}}, false, 2},
    };
    for (const auto& c : cases) {
        const std::int64_t before = count(stamp_sql);
        json r = ok(c.command, c.args);
        EXPECT_EQ(count(stamp_sql) > before, c.marks) << c.what;
        if (r.is_array()) {
            ASSERT_EQ(r.size(), c.answered) << c.what;
            for (const auto& t : r) EXPECT_EQ(t["source_type"], "manual") << c.what;
        } else {
            EXPECT_EQ(r["suggested"], 0) << c.what;
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'accept'"), 1);

    // A sync of an account never opened keeps its time for the first opening.
    const std::string fresh = new_matter("Synced before opening");
    ok("ca_sync_matter", {{"matterId", fresh}});
    EXPECT_NE(ok("ca_get_detail", {{"matterId", fresh}})["meta"]["last_synced_at"], nullptr);
}

// A sync stores all its entries or none, and an accept with its audit entry
// and the matter's stamp is one write too.
TEST_F(CaExpected, SyncAndAcceptAreOneTransactionEach) {
    hub(matter_id_, 1500.00, "2026-01-15");
    closing(matter_id_, {{"purchase", {{"deposit_paid", 25000.00}}}});
    exec("CREATE TRIGGER refuse_deposit BEFORE INSERT ON ca_transactions WHEN NEW.source_key = 'cs:deposit' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    EXPECT_NE(fail("ca_sync_matter", {{"matterId", matter_id_}}), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_matter_meta WHERE last_synced_at IS NOT NULL"), 0);
    exec("DROP TRIGGER refuse_deposit");
    EXPECT_EQ(sync(matter_id_)["suggested"], 2);

    const std::string stamp = text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'");
    break_inserts("ca_audit_log");
    EXPECT_NE(fail("ca_accept_suggestions", {{"matterId", matter_id_}, {"sourceKeys", {"hub:fee_estimate"}}}), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE source_type = 'suggested'"), 2);
    EXPECT_EQ(text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'"), stamp);
}

// With no live bank account nothing can be booked: the account is looked up
// before anything else, so even a matter with nothing to suggest cannot be
// synced, opened or given sample entries, and nothing is stored or stamped.
TEST_F(CaExpected, WithNoLiveBankAccountNothingIsBookedOrStamped) {
    const std::string opened = new_matter("Opened before");
    ok("ca_get_detail", {{"matterId", opened}});
    const std::string unopened = new_matter("Never opened");
    exec("UPDATE ca_bank_accounts SET deleted_at = 'x'");
    struct Case {
        const char* command;
        std::string matter;
    } cases[] = {
        {"ca_sync_matter", opened},   {"ca_sync_matter", unopened},      {"ca_get_detail", opened},
        {"ca_get_detail", unopened},  {"ca_load_sample_data", opened},
    };
    for (const auto& c : cases) {
        const std::string stamp = text("SELECT sync_version FROM matters WHERE id = '" + c.matter + "'");
        EXPECT_EQ(fail(c.command, {{"matterId", c.matter}}), "Not found: Bank account not found") << c.command;
        EXPECT_EQ(text("SELECT sync_version FROM matters WHERE id = '" + c.matter + "'"), stamp) << c.command;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_matter_meta WHERE last_synced_at IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_matter_meta WHERE matter_id = '" + unopened + "'"), 0);
}

TEST_F(CaExpected, OpeningAndTheHubRecordThem) {
    hub(matter_id_, 1500.00, "2026-01-15");
    json d = detail();
    ASSERT_EQ(d["transactions"].size(), 1u);
    EXPECT_EQ(d["transactions"][0]["source_key"], "hub:fee_estimate");
    EXPECT_EQ(d["transactions"][0]["transaction_date"], "2026-01-15");
    EXPECT_NULL_MEMBER(d["meta"], "last_synced_at");

    // The firm switches the tool on: new conveyancing matters then get it.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"client-account\"', json('true')) "
         "WHERE id = 'default'");
    const std::string m = new_matter("Through the hub");
    hub(m, 800.00, "2026-02-01");
    json r = ok("matter_apply_hub_autofill", {{"matterId", m}});
    EXPECT_NE(std::find(r["tools_updated"].begin(), r["tools_updated"].end(), "client-account"),
              r["tools_updated"].end())
        << r.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + m +
                    "' AND source_type = 'suggested' AND amount_cents = 80000"),
              1);

    // No live bank account: the sync, and so the opening, fails and stores nothing.
    const std::string bare = new_matter("No account");
    hub(bare, 100.0, "2026-02-01");
    exec("UPDATE ca_bank_accounts SET deleted_at = 'x'");
    EXPECT_EQ(fail("ca_get_detail", {{"matterId", bare}}), "Not found: Bank account not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + bare + "'"), 0);
    // The hub's pass leaves the suggestions it cannot record out and still
    // brings the tools after the client account up to date.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', json('true')) "
         "WHERE id = 'default'");
    ok("attach_matter_tool", {{"input", {{"matter_id", bare}, {"tool_id", "time-billing"}}}});
    json pass = ok("matter_apply_hub_autofill", {{"matterId", bare}});
    ASSERT_TRUE(pass["tools_updated"].is_array()) << pass.dump();
    EXPECT_EQ(std::count(pass["tools_updated"].begin(), pass["tools_updated"].end(), "client-account"), 0) << pass.dump();
    EXPECT_EQ(pass["tools_updated"].back(), "time-billing") << pass.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = '" + bare + "'"), 0);
}

// An opening records what another tool newly expects, but only a sync says
// when the account was last brought up to date: the time of the last sync
// stays as it was.
TEST_F(CaExpected, AnOpeningRecordsWhatIsNewButKeepsTheTimeOfTheLastSync) {
    closing(matter_id_, {{"purchase", {{"deposit_paid", 25000.00}}}});
    sync(matter_id_);
    exec("UPDATE ca_matter_meta SET last_synced_at = 'synced earlier' WHERE matter_id = ?1", matter_id_);
    hub(matter_id_, 1500.00, "2026-01-15");
    const json d = detail();
    std::vector<std::string> keys;
    for (const auto& t : d["transactions"]) keys.push_back(t["source_key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"hub:fee_estimate", "cs:deposit"}));
    EXPECT_EQ(d["meta"]["last_synced_at"], "synced earlier");
    EXPECT_EQ(text("SELECT last_synced_at FROM ca_matter_meta WHERE matter_id = '" + matter_id_ + "'"),
              "synced earlier");
}

// A snapshot is the ledger as stored: what the other tools newly expect is
// recorded by the next opening, not by the snapshot.
TEST_F(CaExpected, AVersionIsTheLedgerAsStoredWithNoSyncFirst) {
    detail();
    hub(matter_id_, 1500.00, "2026-01-15");
    json v = ok("ca_save_version", {{"matterId", matter_id_}, {"label", "Before the fee"}});
    EXPECT_TRUE(json::parse(v["snapshot_json"].get<std::string>())["transactions"].empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions"), 0);
    EXPECT_EQ(detail()["transactions"].size(), 1u);
}

// Every load reads the tool's settings, so with their row gone each command
// that loads the document is refused, and in one transaction: no account row
// opened, no entry synced or sampled, no snapshot, no mode, no stamp.
TEST_F(CaExpected, WithTheSettingsRowGoneNoLoadStoresAnything) {
    const std::string quiet = new_matter("Opened, nothing new");
    const std::string expecting = new_matter("Opened, a fee expected");
    const std::string unopened = new_matter("Never opened");
    json sent = detail(quiet);
    detail(expecting);
    hub(expecting, 1500.00, "2026-01-15");
    sent["meta"]["mode"] = "full";
    exec("DELETE FROM ca_settings");
    struct Case {
        const char* what;
        const char* command;
        json args;
        std::string matter;
    } cases[] = {
        {"an opening with nothing to sync", "ca_get_detail", {{"matterId", quiet}}, quiet},
        {"an opening with a fee to sync", "ca_get_detail", {{"matterId", expecting}}, expecting},
        {"a first opening", "ca_get_detail", {{"matterId", unopened}}, unopened},
        {"a save", "ca_save_detail", {{"detail", sent}}, quiet},
        {"a sample", "ca_load_sample_data", {{"matterId", quiet}}, quiet},
        {"a snapshot", "ca_save_version", {{"matterId", quiet}, {"label", "x"}}, quiet},
    };
    const std::string held = "SELECT (SELECT COUNT(*) FROM ca_transactions) || '/' || (SELECT COUNT(*) FROM "
                             "ca_matter_meta) || '/' || (SELECT COUNT(*) FROM ca_versions) || '/' || (SELECT "
                             "group_concat(mode) FROM ca_matter_meta)";
    for (const auto& c : cases) {
        const std::string stamp_sql = "SELECT sync_version FROM matters WHERE id = '" + c.matter + "'";
        const std::string before = text(held);
        const std::int64_t stamp = count(stamp_sql);
        EXPECT_EQ(fail(c.command, c.args), "Database error: Query returned no rows") << c.what;
        EXPECT_EQ(text(held), before) << c.what;
        EXPECT_EQ(count(stamp_sql), stamp) << c.what;
    }
    EXPECT_EQ(text("SELECT COUNT(*) FROM ca_transactions"), "0");
}

}  // namespace
}  // namespace tbtest
