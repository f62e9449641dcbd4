// The firm ledger's running balance comes from the balances held per ledger:
// those figures must equal the entries they sum after every kind of write
// (posting, editing, voiding, moving between matters, deleting, a suggestion
// accepted, a match applied, a matter or an account removed), and a database
// that held entries before they were kept gets them worked out once.
#include <limits>
#include <map>

#include "client_account/ca_fixture.hpp"
#include "db/database.hpp"

namespace tbtest {
namespace {

class CaLedgerBalances : public CaFixture {
protected:
    // Every ledger's figure as held, and as the entries add up afresh.
    using Figures = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;
    Figures figures(const std::string& sql) {
        Figures out;
        auto db = state_->lock_db();
        EXPECT_TRUE(db.ok());
        auto r = db.value().conn().query(sql, [&](const tb::db::Row& row) {
            out[row.text(0) + "|" + row.text(1) + "|" + row.text(2) + "|" + row.text(3)] = {row.int64(4), row.int64(5)};
        });
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return out;
    }
    Figures held() {
        return figures("SELECT ledger_matter, bank_account_id, status, category, balance_cents, entry_count FROM "
                       "ca_ledger_balances");
    }
    Figures summed() {
        return figures(
            "SELECT COALESCE(matter_id, ''), bank_account_id, status, category, SUM(CASE WHEN status = 'void' THEN 0 "
            "WHEN direction = 'debit' THEN -amount_cents ELSE amount_cents END), COUNT(*) FROM ca_transactions WHERE "
            "deleted_at IS NULL AND source_type <> 'suggested' GROUP BY 1, 2, 3, 4");
    }

    json ledger(const json& filter = json::object()) {
        json f = {{"matter_id", nullptr}, {"bank_account_id", nullptr}, {"status", nullptr}, {"category", nullptr},
                  {"date_from", nullptr}, {"date_to", nullptr}, {"search", nullptr}, {"unallocated_only", false}};
        f.update(filter);
        return ok("ca_list_ledger", {{"filter", f}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    }
    // The running balances as worked out by hand: oldest first over the
    // listed lines, void lines adding nothing, answered newest first.
    static std::vector<std::int64_t> by_hand(const json& lines) {
        std::vector<std::int64_t> out(lines.size());
        std::int64_t run = 0;
        for (std::size_t i = lines.size(); i-- > 0;) {
            const json& t = lines[i]["transaction"];
            if (t["status"] != "void") run += t["direction"] == "debit" ? -t["amount_cents"].get<std::int64_t>()
                                                                         : t["amount_cents"].get<std::int64_t>();
            out[i] = run;
        }
        return out;
    }
    static std::vector<std::int64_t> shown(const json& lines) {
        std::vector<std::int64_t> out;
        for (const auto& l : lines) out.push_back(l["running_balance_cents"]);
        return out;
    }
    // The held figures agree with the entries, and every view's running
    // balance with the one worked out by hand.
    void expect_in_step(const std::string& step) {
        EXPECT_EQ(held(), summed()) << step;
        std::int64_t total = 0;
        for (const auto& [ledger, figure] : summed()) total += figure.first;
        EXPECT_EQ(stats(true)["total_funds_cents"], total) << step;
        for (const json& f : {json::object(), json{{"matter_id", matter_id_}}, json{{"unallocated_only", true}},
                              json{{"status", "pending"}}, json{{"category", "client_money"}},
                              json{{"bank_account_id", account_id_}}, json{{"date_from", "2026-03-03"}},
                              json{{"search", "entry"}}}) {
            json lines = ledger(f);
            EXPECT_EQ(shown(lines), by_hand(lines)) << step << " " << f.dump();
        }
    }
    json dated(json t, const std::string& date) {
        t["transaction_date"] = date;
        return t;
    }
    json update(const json& t) { return ok("ca_update_transaction", {{"transaction", t}, {"actorProfileId", nullptr}}); }
};

TEST_F(CaLedgerBalances, HeldFiguresFollowEveryWrite) {
    as_master();
    const std::string second = new_matter("Kelly: Sale");
    json receipt = create(dated(tx(250000), "2026-03-01"));
    json payment = create(dated(tx(40000, "debit", "payment"), "2026-03-04"));
    json unallocated = create(dated(tx(1234, "credit", "receipt", "client_money", "pending", std::string()), "2026-03-02"));
    create(dated(tx(9900, "credit", "receipt", "office_money", "cleared", second), "2026-03-06"));
    expect_in_step("posted");
    EXPECT_EQ(ledger()[0]["running_balance_cents"], 250000 - 40000 + 1234 + 9900);

    payment["amount_cents"] = 45050;
    payment = update(payment);
    expect_in_step("amount edited");
    payment["direction"] = "credit";
    payment = update(payment);
    expect_in_step("direction edited");
    receipt["status"] = "void";  // reversed: the entry stays, its money does not count
    receipt = update(receipt);
    expect_in_step("voided");
    EXPECT_EQ(ledger({{"matter_id", matter_id_}})[0]["running_balance_cents"], 45050);
    unallocated["matter_id"] = second;  // allocated to a matter
    unallocated = update(unallocated);
    expect_in_step("allocated");
    ok("ca_delete_transaction", {{"id", payment["id"]}, {"actorProfileId", nullptr}});
    expect_in_step("deleted");

    // A match applied marks the entry reconciled: it moves to that status.
    json matched = create(dated(tx(7700), "2026-03-05"));
    json account = ok("ca_list_bank_accounts")[0];
    json imp = ok("ca_import_csv", {{"bankAccountId", account_id_},
                                    {"content", "Date,Description,Amount\n2026-03-05,Receipt,77.00\n"},
                                    {"columnMap", {{"date_col", nullptr}, {"description_col", nullptr},
                                                   {"amount_col", nullptr}, {"reference_col", nullptr},
                                                   {"debit_col", nullptr}, {"credit_col", nullptr}}}});
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}})["applied"], 1);
    expect_in_step("matched");

    // Behind the commands' backs too: a removed matter's entries become
    // unallocated, and an account's entries go with it.
    exec("DELETE FROM matters WHERE id = ?1", second);
    expect_in_step("matter removed");
    account["id"] = "";
    account["name"] = "Second client account";
    account["is_default_client_account"] = false;
    json other = ok("ca_save_bank_account", {{"account", account}});
    json there = tx(5000);
    there["bank_account_id"] = other["id"];
    create(there);
    expect_in_step("second account");
    exec("DELETE FROM ca_bank_accounts WHERE id = ?1", other["id"].get<std::string>());
    expect_in_step("account removed");
    exec("UPDATE ca_transactions SET deleted_at = '2026-03-09T00:00:00Z'");
    EXPECT_TRUE(held().empty());
    EXPECT_TRUE(ledger().empty());
}

TEST_F(CaLedgerBalances, SuggestionsCountOnlyOnceAccepted) {
    as_master();
    create(tx(1000));
    exec("INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, amount_cents, source_type, "
         "source_key, created_at, updated_at) VALUES ('s1', ?1, ?2, '2026-03-03', 500, 'suggested', 'hub:fee', "
         "'2026-03-03T00:00:00Z', '2026-03-03T00:00:00Z')",
         matter_id_, account_id_);
    expect_in_step("suggested");
    EXPECT_EQ(ledger()[0]["running_balance_cents"], 1000);
    ok("ca_accept_suggestions", {{"matterId", matter_id_}, {"sourceKeys", {"hub:fee"}}});
    expect_in_step("accepted");
    EXPECT_EQ(ledger()[0]["running_balance_cents"], 1500);
}

TEST_F(CaLedgerBalances, AnOlderDatabaseGetsItsFiguresOnce) {
    as_master();
    create(tx(30000));
    create(tx(1200, "debit", "payment"));
    create(tx(800, "credit", "receipt", "client_money", "void", std::string()));
    // As a database was before the figures were held.
    const std::string version = "045_ca_ledger_balances";
    exec("DROP TRIGGER ca_ledger_balances_on_insert; DROP TRIGGER ca_ledger_balances_on_update; "
         "DROP TRIGGER ca_ledger_balances_on_delete; DROP TABLE ca_ledger_balances; "
         "DELETE FROM schema_migrations WHERE version = '" + version + "'");
    create(tx(450));
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_migrations WHERE version = '" + version + "'"), 1);
    expect_in_step("migrated");
    EXPECT_EQ(ledger()[0]["running_balance_cents"], 30000 - 1200 + 450);
    create(tx(50));
    expect_in_step("after the migration");
}

// A file edited by hand, or saved by an older build that took any amount 64
// bits hold, can keep two receipts that add past the range of cents (a save
// now refuses such an amount). Every figure that adds
// them stays at the end of the range, as the matter's own balance does;
// before, the held figure went over to a real and the ledger, the accounts'
// figures and the dashboard failed, and SQL's SUM over the entries failed
// with "integer overflow".
TEST_F(CaLedgerBalances, ReceiptsPastTheCentsRangeAreHeldAtItsEndInEveryFigure) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    as_master();
    const std::string version = "054_ca_ledger_balances_in_range";
    const auto expect_held_at_the_end = [&](const std::string& step) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM ca_ledger_balances WHERE typeof(balance_cents) = 'integer' AND "
                        "balance_cents = 9223372036854775807"),
                  1)
            << step;
        EXPECT_EQ(detail()["balance_cents"], kMax) << step;
        const json lines = ledger();
        ASSERT_EQ(lines.size(), 2u) << step;
        EXPECT_EQ(lines[0]["running_balance_cents"], kMax) << step;
        EXPECT_EQ(lines[1]["running_balance_cents"], 9'000'000'000'000'000'000) << step;
        const json s = stats(true);
        EXPECT_EQ(s["total_funds_cents"], kMax) << step;
        EXPECT_EQ(s["matter_count"], 1) << step;
        EXPECT_EQ(s["negative_balance_count"], 0) << step;
        const json d = ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
        EXPECT_EQ(d["accounts"]["total_funds_cents"], kMax) << step;
        EXPECT_EQ(d["aged_over_90_days_cents"], kMax) << step;
    };
    for (const char* id : {"held-1", "held-2"})
        exec("INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, amount_cents, status, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, '2020-01-06', 9000000000000000000, 'cleared', "
             "'2020-01-06T09:00:00Z', '2020-01-06T09:00:00Z')",
             std::string(id), matter_id_, account_id_);
    expect_held_at_the_end("saved");
    // A file an older build wrote holds the figure as a real; it is worked out again once.
    exec("UPDATE ca_ledger_balances SET balance_cents = 1.8e19; DELETE FROM schema_migrations WHERE version = '" +
         version + "'");
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    expect_held_at_the_end("migrated");
}

}  // namespace
}  // namespace tbtest
