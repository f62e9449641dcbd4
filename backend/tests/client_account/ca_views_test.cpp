// The firm ledger and the practice figures: the viewer is the signed-in
// session, whatever the page claims; every filter applies; the running
// balance is real.
#include <algorithm>
#include <map>

#include "client_account/ca_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class CaViews : public CaFixture {
protected:
    json ledger(const json& filter, bool claims_master = false) {
        json f = {{"matter_id", nullptr}, {"bank_account_id", nullptr}, {"status", nullptr}, {"category", nullptr},
                  {"date_from", nullptr}, {"date_to", nullptr}, {"search", nullptr}, {"unallocated_only", false}};
        if (filter.is_object()) f.update(filter);
        return ok("ca_list_ledger", {{"filter", f}, {"viewerProfileId", "profile-master"},
                                     {"viewerIsMaster", claims_master}});
    }
};

TEST_F(CaViews, FiguresAndTheViewerRule) {
    create(tx(100000));
    create(tx(30000, "debit", "payment"));
    create(tx(5000, "credit", "receipt", "client_money", "void"));
    create(tx(2500, "credit", "receipt", "client_money", "void", std::string()));  // unallocated

    as_master();
    json all = stats(true);
    EXPECT_EQ(all["total_funds_cents"], 70000);
    EXPECT_EQ(all["matter_count"], 1);
    EXPECT_EQ(all["unallocated_cents"], 2500);
    EXPECT_EQ(all["negative_balance_count"], 0);
    EXPECT_EQ(all["open_flags"], 0);

    // Nobody signed in: restricted, no profile, so no matter, whatever is claimed.
    tb::session::sign_out(*state_);
    for (bool claim : {true, false}) {
        json s = stats(claim);
        EXPECT_EQ(s["total_funds_cents"], 0) << claim;
        EXPECT_EQ(s["matter_count"], 0) << claim;
        EXPECT_EQ(s["unallocated_cents"], 2500) << claim;
        json lines = ledger({}, claim);
        ASSERT_EQ(lines.size(), 1u) << claim;
        EXPECT_EQ(lines[0]["matter_title"], "Unallocated");
        EXPECT_NULL_MEMBER(lines[0], "matter_reference");
    }
    // A fee earner sees their own matters; with the setting off, everything.
    tb::session::sign_in_profile(*state_, "profile-master");
    EXPECT_EQ(stats(true)["total_funds_cents"], 70000);
    const std::string other = new_matter("Another's");
    exec("UPDATE matters SET profile_id = NULL WHERE id = ?1", other);
    create(tx(400, "credit", "receipt", "client_money", "pending", other));
    EXPECT_EQ(stats()["total_funds_cents"], 70000);
    EXPECT_EQ(stats(true)["total_funds_cents"], 70000);  // claiming the master changes nothing
    // The ledger's running balance counts only the ledgers in view.
    EXPECT_EQ(ledger({})[0]["running_balance_cents"], 70000);
    // Lines in view: the fee earner's own matter's and the unallocated money,
    // none of a matter that is not theirs.
    auto lines_by_matter = [&] {
        std::map<std::string, int> out;
        for (const auto& l : ledger({})) ++out[l["matter_title"].get<std::string>()];
        return out;
    };
    const std::map<std::string, int> own = {{"Byrne / Walsh: Purchase", 3}, {"Unallocated", 1}};
    EXPECT_EQ(lines_by_matter(), own);
    save_settings({{"restrict_accounts_by_profile", false}});
    EXPECT_EQ(stats()["total_funds_cents"], 70400);
    EXPECT_EQ(ledger({})[0]["running_balance_cents"], 70400);
    std::map<std::string, int> every = own;
    every["Another's"] = 1;
    EXPECT_EQ(lines_by_matter(), every);
    EXPECT_EQ(stats()["matter_count"], 2);
    EXPECT_EQ(ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", false}})["accounts"],
              stats());
    EXPECT_EQ(fail("ca_list_ledger", {{"filter", {{"unallocated_only", false}}}, {"viewerProfileId", nullptr}}),
              "invalid args `viewerIsMaster` for command `ca_list_ledger`: command ca_list_ledger missing required "
              "key viewerIsMaster");

    // Without the settings row nothing is answered, not even to the master.
    as_master();
    exec("DELETE FROM ca_settings");
    const json viewer = {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}};
    json listing = viewer;
    listing["filter"] = {{"unallocated_only", false}};
    for (const auto& [name, args] : {std::pair{"ca_list_ledger", listing}, std::pair{"ca_get_accounts_stats", viewer},
                                     std::pair{"ca_get_dashboard_stats", viewer}})
        EXPECT_EQ(fail(name, args), "Database error: Query returned no rows") << name;
}

// A matter whose only entry is void still has a ledger; money paid out of
// the unallocated ledger leaves the account, but was never a receipt.
TEST_F(CaViews, AVoidOnlyMatterCountsAndAnUnallocatedPaymentLowersOnlyTheTotal) {
    as_master();
    EXPECT_EQ(stats(true), json::parse(R"({"total_funds_cents":0,"matter_count":0,"negative_balance_count":0,
        "unallocated_cents":0,"open_flags":0,"red_flags":0,"open_reconciliations":0})"));
    create(tx(5000, "credit", "receipt", "client_money", "void"));
    create(tx(10000, "credit", "receipt", "client_money", "pending", std::string()));
    create(tx(4000, "debit", "payment", "client_money", "pending", std::string()));
    json s = stats(true);
    EXPECT_EQ(s["matter_count"], 1);
    EXPECT_EQ(s["total_funds_cents"], 6000);
    EXPECT_EQ(s["unallocated_cents"], 10000);
    // A fee earner kept to their own matters still sees the unallocated
    // entries in the ledger, but their money is not in that viewer's total;
    // the unallocated receipts stay the firm's figure.
    tb::session::sign_in_profile(*state_, "profile-master");
    s = stats();
    EXPECT_EQ(s["matter_count"], 1);
    EXPECT_EQ(s["total_funds_cents"], 0);
    EXPECT_EQ(s["unallocated_cents"], 10000);
    EXPECT_EQ(ledger({}).size(), 3u);
}

// A removed entry is in no list and no figure: a matter whose only entry
// was removed has no ledger, and a removed receipt was never unallocated money.
TEST_F(CaViews, RemovedEntriesAreInNoListNorFigure) {
    as_master();
    create(tx(3000));
    const json gone = create(tx(800, "credit", "receipt", "client_money", "cleared", new_matter("Withdrawn")));
    const json unallocated = create(tx(1200, "credit", "receipt", "client_money", "void", std::string()));
    for (const json& t : {gone, unallocated}) ok("ca_delete_transaction", {{"id", t["id"]}, {"actorProfileId", nullptr}});
    const json s = stats(true);
    EXPECT_EQ(s["total_funds_cents"], 3000);
    EXPECT_EQ(s["matter_count"], 1);
    EXPECT_EQ(s["unallocated_cents"], 0);
    const json lines = ledger({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["transaction"]["amount_cents"], 3000);
}

// The signed-in profile's id is matched as it is, quotes and all, and text
// that would read as SQL finds no one's matters.
TEST_F(CaViews, AProfileIdWithQuotesIsMatchedAsItIs) {
    const std::string quoted = "o'brien \"nóra\"";
    exec("INSERT INTO profiles (id, name, display_name, is_master, created_at, updated_at) VALUES (?1, 'nora', "
         "'Nóra O''Brien', 0, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
         quoted);
    create(tx(1000, "credit", "receipt", "client_money", "pending", new_matter("O'Brien: Sale", quoted)));
    create(tx(5000));  // the master's own matter
    struct Case {
        std::string profile;
        std::int64_t total;
        int matters;
    } cases[] = {
        {quoted, 1000, 1},
        {"o'brien", 0, 0},
        {"' OR '1'='1", 0, 0},
        {"x' OR m.profile_id IS NOT NULL --", 0, 0},
    };
    for (const auto& k : cases) {
        tb::session::sign_in_profile(*state_, k.profile);
        const json s = stats();
        EXPECT_EQ(s["total_funds_cents"], k.total) << k.profile;
        EXPECT_EQ(s["matter_count"], k.matters) << k.profile;
        EXPECT_EQ(ledger({}).size(), static_cast<std::size_t>(k.matters)) << k.profile;
    }
}

TEST_F(CaViews, FlagCountsAreComputed) {
    as_master();
    create(tx(500, "debit", "payment"));  // negative: red
    const std::string closed = new_matter("Closed with money");
    create(tx(100, "credit", "receipt", "office_money", "pending", closed));  // mixed funds: red
    exec("UPDATE matters SET status = 'completed' WHERE id = ?1", closed);  // stale: amber
    create(tx(900, "credit", "receipt", "client_money", "pending", std::string()));  // unallocated: red
    json s = stats(true);
    EXPECT_EQ(s["negative_balance_count"], 1);
    EXPECT_EQ(s["open_flags"], 4);
    EXPECT_EQ(s["red_flags"], 3);
}

TEST_F(CaViews, FiltersAndRunningBalance) {
    as_master();
    json a = create(tx(10000));
    json b = tx(2500, "debit", "payment", "search_fee");
    b["transaction_date"] = "2026-03-05";
    b["description"] = "Land Registry search";
    create(b);
    json v = tx(700, "debit", "payment", "client_money", "void");
    v["transaction_date"] = "2026-03-06";
    create(v);
    json c = tx(1000, "credit", "receipt", "client_money", "cleared", new_matter("Second"));
    c["transaction_date"] = "2026-03-07";
    create(c);

    json lines = ledger({}, true);
    ASSERT_EQ(lines.size(), 4u);
    std::vector<std::int64_t> running;
    for (const auto& l : lines) running.push_back(l["running_balance_cents"]);
    EXPECT_EQ(running, (std::vector<std::int64_t>{8500, 7500, 7500, 10000}));  // newest first; void adds nothing
    EXPECT_EQ(lines[3]["transaction"]["id"], a["id"]);
    EXPECT_EQ(lines[3]["matter_title"], "Byrne / Walsh: Purchase");

    struct Case {
        std::string name;
        json filter;
        std::size_t lines;
    } cases[] = {
        {"matter", {{"matter_id", matter_id_}}, 3},
        {"unallocated with a matter", {{"matter_id", matter_id_}, {"unallocated_only", true}}, 0},
        {"an empty matter id", {{"matter_id", ""}}, 0},
        {"status", {{"status", "void"}}, 1},
        {"category", {{"category", "search_fee"}}, 1},
        {"from", {{"date_from", "2026-03-05"}}, 3},
        {"to", {{"date_to", "2026-03-05"}}, 2},
        {"search description", {{"search", "land REGISTRY"}}, 1},
        {"search matter", {{"search", "second"}}, 1},
        {"search quote", {{"search", "' OR 1=1 --"}}, 0},
        {"bank account", {{"bank_account_id", "other"}}, 0},
    };
    for (const auto& k : cases) EXPECT_EQ(ledger(k.filter, true).size(), k.lines) << k.name;
    EXPECT_EQ(ledger({{"matter_id", matter_id_}}, true)[0]["running_balance_cents"], 7500);
    EXPECT_EQ(fail("ca_list_ledger", {{"filter", json::object()}, {"viewerProfileId", nullptr},
                                      {"viewerIsMaster", true}}),
              "invalid args `filter` for command `ca_list_ledger`: missing field `unallocated_only`");
}

// The ledger search finds an Irish name in any case, in the matter's own
// columns and the entry's, and takes no letter for its unaccented one.
TEST_F(CaViews, TheSearchFindsIrishLettersInEitherCase) {
    as_master();
    json payee = tx(1000);
    payee["payee_payer"] = "Ó Briain Solicitors";
    payee["description"] = "Fee";
    create(payee);
    json described = tx(2000);
    described["description"] = "Deposit from ÉIREANN Bank";
    create(described);
    create(tx(3000, "credit", "receipt", "client_money", "pending", new_matter("Estate of Seán Ó Briain")));
    create(tx(4000));  // "Entry", on the first matter

    struct Case {
        std::string search;
        std::vector<std::int64_t> amounts;
    } cases[] = {
        {"Ó Briain", {3000, 1000}},
        {"ó briain", {3000, 1000}},
        {"Ó BRIAIN", {3000, 1000}},
        {"éireann", {2000}},
        {"SEÁN", {3000}},
        {"o briain", {}},
    };
    for (const auto& k : cases) {
        std::vector<std::int64_t> amounts;
        for (const auto& l : ledger({{"search", k.search}}, true)) amounts.push_back(l["transaction"]["amount_cents"]);
        std::sort(amounts.rbegin(), amounts.rend());
        EXPECT_EQ(amounts, k.amounts) << k.search;
    }
}

// The firm ledger lists the newest 500 rows: of 501, one of the oldest day
// is left out.
TEST_F(CaViews, TheLedgerListsTheNewestFiveHundred) {
    as_master();
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
         "INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, amount_cents, "
         "net_amount_cents, description, created_at, updated_at) SELECT 'r' || i, ?1, ?2, "
         "CASE WHEN i <= 2 THEN '2026-01-01' ELSE '2026-02-01' END, 100, 100, 'Row ' || i, "
         "'2026-02-01T09:00:00Z', '2026-02-01T09:00:00Z' FROM n",
         matter_id_, account_id_);
    const json lines = ledger({}, true);
    ASSERT_EQ(lines.size(), 500u);
    std::size_t oldest = 0;
    for (const auto& l : lines) oldest += l["transaction"]["transaction_date"] == "2026-01-01";
    EXPECT_EQ(oldest, 1u);
    EXPECT_EQ(lines.back()["transaction"]["transaction_date"], "2026-01-01");
}

}  // namespace
}  // namespace tbtest
