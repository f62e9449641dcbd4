// The matter's ledger through the dispatcher on a real database file: the
// VAT split, balances, flags and light, the sample, the writes refused
// before anything is stored, bank accounts and the settings.
#include <algorithm>
#include <optional>

#include "client_account/ca_fixture.hpp"
#include "db/app_meta.hpp"
#include "db/stored_time.hpp"
#include "json/json.hpp"
#include "modules/client_account/records/detail.hpp"
#include "modules/client_account/records/ledger.hpp"
#include "modules/client_account/db/seeds.hpp"
#include "modules/client_account/db/store.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class CaLedger : public CaFixture {};

TEST_F(CaLedger, VatSplitReplacesWhateverWasSent) {
    struct Case {
        std::string type, category;
        std::int64_t amount;
        double rate;
        std::int64_t net, vat;
        std::string direction = "credit";
    } cases[] = {
        {"receipt", "professional_fee", 12300, 23.0, 10000, 2300},
        {"receipt", "professional_fee", 61, 23.0, 50, 11},
        {"receipt", "professional_fee", 1, 23.0, 1, 0},
        {"fee_draw", "client_money", 50000, 23.0, 40650, 9350},
        {"receipt", "client_money", 12300, 23.0, 12300, 0},  // sent VAT 999, net 1
        {"payment", "vat", 2300, 23.0, 2300, 0},
        {"fee_draw", "professional_fee", 12300, 0.0, 12300, 0},
        {"fee_draw", "client_money", 0, 23.0, 0, 0},
        // The largest gross the ledger takes, at a rate too small to take a cent.
        {"receipt", "professional_fee", 999'999'999'999'999, 1e-300, 999'999'999'999'999, 0},
        {"fee_draw", "client_money", 999'999'999'999'999, 1e-300, 999'999'999'999'999, 0, "debit"},
    };
    for (const auto& k : cases) {
        save_settings({{"default_vat_rate", k.rate}});
        json t = create(tx(k.amount, k.direction, k.type, k.category));
        EXPECT_EQ(t["net_amount_cents"], k.net) << k.type << " " << k.category << " " << k.amount;
        EXPECT_EQ(t["vat_amount_cents"], k.vat) << k.type << " " << k.category << " " << k.amount;
        EXPECT_NE(t["created_at"], "2001-01-01T00:00:00Z");
    }
    // The update derives it again from the amount now sent.
    save_settings({{"default_vat_rate", 23.0}});
    json t = create(tx(100, "credit", "receipt", "professional_fee"));
    t["amount_cents"] = 12300;
    json u = ok("ca_update_transaction", {{"transaction", t}, {"actorProfileId", nullptr}});
    EXPECT_EQ(u["net_amount_cents"], 10000);
    EXPECT_EQ(u["vat_amount_cents"], 2300);
}

TEST_F(CaLedger, BalanceFlagsAndLight) {
    struct Row {
        std::int64_t cents;
        std::string direction, category, status;
        bool deleted = false;  // removed from the ledger after it was made
    };
    struct Case {
        std::string name;
        std::vector<Row> rows;
        std::string matter_status;
        std::int64_t balance;
        std::string light;
        std::vector<std::string> flags;
    } cases[] = {
        {"debit ledger", {{5000, "credit", "client_money", "cleared"}, {7000, "debit", "client_money", "pending"}},
         "active", -2000, "red", {"negative_balance"}},
        {"void debit", {{500, "debit", "client_money", "void"}, {1000, "credit", "client_money", "pending"}}, "active",
         1000, "green", {}},
        {"office money", {{100, "credit", "office_money", "pending"}}, "active", 100, "red", {"mixed_funds"}},
        {"void office money", {{100, "credit", "office_money", "void"}}, "active", 0, "green", {}},
        {"office money paid out", {{100, "credit", "office_money", "pending"}, {100, "debit", "client_money", "pending"}},
         "active", 0, "red", {"mixed_funds"}},
        {"deleted office money", {{100, "credit", "office_money", "cleared", true}, {40, "credit", "client_money", "cleared"}},
         "active", 40, "green", {}},
        {"archived at +1", {{1, "credit", "client_money", "cleared"}}, "archived", 1, "amber", {"stale_balance"}},
        {"completed at -1", {{1, "debit", "client_money", "cleared"}}, "completed", -1, "red",
         {"negative_balance", "stale_balance"}},
        {"all three", {{1, "debit", "office_money", "cleared"}}, "completed", -1, "red",
         {"negative_balance", "mixed_funds", "stale_balance"}},
        {"completed at +1", {{1, "credit", "client_money", "cleared"}}, "completed", 1, "amber", {"stale_balance"}},
        {"active at +1", {{1, "credit", "client_money", "cleared"}}, "active", 1, "green", {}},
        {"archived at 0", {{700, "credit", "client_money", "cleared"}, {700, "debit", "client_money", "cleared"}},
         "archived", 0, "green", {}},
        {"completed at 0", {{700, "credit", "client_money", "cleared"}, {700, "debit", "client_money", "cleared"}},
         "completed", 0, "green", {}},
        {"void credit alone", {{100000, "credit", "client_money", "void"}}, "active", 0, "green", {}},
        {"the largest amounts",
         {{999'999'999'999'999, "credit", "client_money", "cleared"},
          {999'999'999'999'999, "credit", "client_money", "cleared"},
          {999'999'999'999'999, "credit", "client_money", "cleared"},
          {1, "debit", "client_money", "cleared"}},
         "active", 2'999'999'999'999'996, "green", {}},
        {"empty", {}, "active", 0, "green", {}},
    };
    for (const auto& k : cases) {
        const std::string m = new_matter(k.name);
        for (const auto& r : k.rows) {
            const json made = create(tx(r.cents, r.direction, "receipt", r.category, r.status, m));
            if (r.deleted) ok("ca_delete_transaction", {{"id", made["id"]}, {"actorProfileId", nullptr}});
        }
        exec("UPDATE matters SET status = ?1 WHERE id = ?2", k.matter_status, m);
        json d = detail(m);
        EXPECT_EQ(d["balance_cents"], k.balance) << k.name;
        EXPECT_EQ(d["traffic_light"], k.light) << k.name;
        std::vector<std::string> types;
        for (const auto& f : d["compliance_flags"]) types.push_back(f["flag_type"]);
        EXPECT_EQ(types, k.flags) << k.name;
    }
}

TEST_F(CaLedger, NegativeBalanceSaysWhatItMayBreachAndWhatToDo) {
    create(tx(5000));
    create(tx(7000, "debit", "payment"));
    json f = detail()["compliance_flags"][0];
    EXPECT_EQ(f["title"], "Negative client balance");
    EXPECT_EQ(f["severity"], "red");
    EXPECT_EQ(f["status"], "open");
    EXPECT_EQ(f["description"],
              "Client ledger shows a negative balance — potential breach of Solicitors Accounts Regulations.");
    EXPECT_EQ(f["suggested_action"], "Review receipts and payments; restore positive balance immediately.");
    const json again = detail()["compliance_flags"][0];  // made afresh on every read
    EXPECT_NE(again["id"], f["id"]);
    EXPECT_NE(again["detected_at"], f["detected_at"]);
    // Every key in field order; the flag is the matter's, unresolved, and
    // stamped once with the time of the read.
    const tb::Answer answer = call("ca_get_detail", {{"matterId", matter_id_}});
    ASSERT_TRUE(answer.ok) << answer.error_text();
    const auto written = nlohmann::ordered_json::parse(answer.json)["compliance_flags"][0];
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "matter_id", "flag_type", "severity", "title", "description",
                                              "suggested_action", "status", "detected_at", "resolved_at",
                                              "resolved_by_profile_id", "created_at", "updated_at"}));
    EXPECT_EQ(f["matter_id"], matter_id_);
    EXPECT_NULL_MEMBER(f, "resolved_at");
    EXPECT_NULL_MEMBER(f, "resolved_by_profile_id");
    EXPECT_EQ(f["created_at"], f["detected_at"]);
    EXPECT_EQ(f["updated_at"], f["detected_at"]);
}

TEST_F(CaLedger, SampleOnAnEmptyLedger) {
    const std::string day_before = tb::db::now_rfc3339().substr(0, 10);
    json d = ok("ca_load_sample_data", {{"matterId", matter_id_}});
    const std::string day_after = tb::db::now_rfc3339().substr(0, 10);
    ASSERT_EQ(d["transactions"].size(), 3u);
    for (const auto& t : d["transactions"]) EXPECT_EQ(t["status"], "cleared");
    // Three entries in this order, of today, client money in the default account.
    const std::vector<std::tuple<std::string, std::string, std::string, std::int64_t>> rows = {
        {"Client funds received", "receipt", "credit", 250000},
        {"Stamp duty disbursement", "disbursement", "debit", 150000},
        {"Professional fee draw", "fee_draw", "debit", 50000},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& t = d["transactions"][i];
        const auto& [description, type, direction, cents] = rows[i];
        EXPECT_EQ(t["description"], description) << i;
        EXPECT_EQ(t["transaction_type"], type) << i;
        EXPECT_EQ(t["direction"], direction) << i;
        EXPECT_EQ(t["amount_cents"], cents) << i;
        EXPECT_EQ(t["category"], "client_money") << i;
        EXPECT_EQ(t["source_type"], "manual") << i;
        EXPECT_EQ(t["bank_account_id"], account_id_) << i;
        EXPECT_TRUE(t["transaction_date"] == day_before || t["transaction_date"] == day_after) << t["transaction_date"];
    }
    EXPECT_EQ(d["balance_cents"], 50000);
    EXPECT_EQ(d["traffic_light"], "green");
    json draw;
    for (const auto& t : d["transactions"])
        if (t["transaction_type"] == "fee_draw") draw = t;
    EXPECT_EQ(draw["vat_amount_cents"], 9350);
    EXPECT_EQ(draw["net_amount_cents"], 40650);
    json log = ok("ca_list_audit_log", {{"matterId", matter_id_}});
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["action"], "create");
    EXPECT_EQ(ok("ca_load_sample_data", {{"matterId", matter_id_}})["balance_cents"], 100000);
}

// Every row the tool posts (the sample, the suggestions, a payment request's
// receipt) starts as a pending manual receipt of client money for nothing,
// dated the day it is made, under a fresh id; nothing is stored.
TEST_F(CaLedger, ANewRowIsAPendingManualReceiptOfToday) {
    using namespace tb::client_account;
    const std::optional<std::string> matters[] = {matter_id_, std::nullopt};
    for (const auto& matter : matters) {
        const Transaction a = new_ca_transaction(matter, "acct-1");
        const Transaction b = new_ca_transaction(matter, "acct-1");
        EXPECT_NE(a.id, b.id);
        EXPECT_EQ(a.id.size(), 36u);
        EXPECT_EQ(a.id[14], '4') << a.id;
        const std::string made = tb::json::format_date_time(a.created_at);
        EXPECT_EQ(a.transaction_date, made.substr(0, 10));
        Transaction want;
        want.id = a.id;
        want.matter_id = matter;
        want.bank_account_id = "acct-1";
        want.transaction_date = a.transaction_date;
        want.created_at = want.updated_at = a.created_at;
        EXPECT_EQ(a, want);
        const json row = json::parse(tb::json::to_text(a));
        for (const auto& [key, value] : std::vector<std::pair<std::string, json>>{
                 {"transaction_type", "receipt"}, {"category", "client_money"}, {"direction", "credit"},
                 {"status", "pending"}, {"source_type", "manual"}, {"source_tool", "manual"}, {"amount_cents", 0},
                 {"vat_amount_cents", 0}, {"net_amount_cents", 0}, {"description", ""}, {"value_date", nullptr},
                 {"notes", nullptr}, {"sort_order", 0}})
            EXPECT_EQ(row[key], value) << key;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions"), 0);
}

TEST_F(CaLedger, WritesRefusedBeforeAnythingIsStored) {
    const std::int64_t audits = count("SELECT COUNT(*) FROM ca_audit_log");
    const std::string stamp = text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'");
    json kept = create(tx(1000));
    json other_matter = kept;
    other_matter["matter_id"] = new_matter("Elsewhere");
    json negative = kept;
    negative["amount_cents"] = -250;
    json claims_suggested = kept;
    claims_suggested["source_type"] = "suggested";
    json new_suggestion = tx(5);  // one the page could never edit, nor accept for a key of its own
    new_suggestion["source_type"] = "suggested";
    json gone = kept;
    gone["id"] = "no-such-row";
    json unallocated = kept;
    unallocated["matter_id"] = nullptr;
    auto dated = [&](const json& base, const std::string& date) {
        json t = base;
        t["transaction_date"] = date;
        return t;
    };
    const std::string not_a_date = "Validation error: Transaction date must be a date (YYYY-MM-DD)";
    // Past this an entry's amount could carry a balance beyond the range a
    // sum of cents holds exactly.
    const std::string too_much = "Validation error: Amount must not be more than €9,999,999,999,999.99";
    json too_much_update = kept;
    too_much_update["amount_cents"] = std::int64_t{1'000'000'000'000'000};
    struct Case {
        std::string name, command;
        json args;
        std::string error;
    } cases[] = {
        {"sent suggestion", "ca_update_transaction", {{"transaction", claims_suggested}},
         "Validation error: Accept suggested transaction before editing"},
        {"another matter", "ca_update_transaction", {{"transaction", other_matter}},
         "Validation error: Transaction " + kept["id"].get<std::string>() +
             " belongs to another matter: it cannot be moved by editing it"},
        {"back to none", "ca_update_transaction", {{"transaction", unallocated}},
         "Validation error: Transaction " + kept["id"].get<std::string>() +
             " belongs to another matter: it cannot be moved by editing it"},
        {"not live", "ca_update_transaction", {{"transaction", gone}}, "Not found: Transaction not found"},
        {"negative update", "ca_update_transaction", {{"transaction", negative}},
         "Validation error: Amount must not be negative: the direction says which way the money moves"},
        {"an id already stored", "ca_create_transaction", {{"transaction", kept}},
         "Validation error: A transaction with this id already exists"},
        {"a suggestion made by hand", "ca_create_transaction", {{"transaction", new_suggestion}},
         "Validation error: Suggested transactions come only from the matter's other tools"},
        {"negative create", "ca_create_transaction", {{"transaction", tx(-250)}},
         "Validation error: Amount must not be negative: the direction says which way the money moves"},
        {"unknown matter", "ca_create_transaction", {{"transaction", tx(5, "credit", "receipt", "client_money",
                                                                          "pending", std::string("nope"))}},
         "Not found: Matter not found: nope"},
        {"one cent too much", "ca_create_transaction", {{"transaction", tx(1'000'000'000'000'000)}}, too_much},
        {"past half the range", "ca_create_transaction", {{"transaction", tx(std::int64_t{1} << 62)}}, too_much},
        {"too much on edit", "ca_update_transaction", {{"transaction", too_much_update}}, too_much},
        {"a day first", "ca_create_transaction", {{"transaction", dated(tx(5), "05/04/2025")}}, not_a_date},
        {"a short month", "ca_create_transaction", {{"transaction", dated(tx(5), "2025-4-05")}}, not_a_date},
        {"a time of day", "ca_create_transaction", {{"transaction", dated(tx(5), "2025-04-05T10:30")}}, not_a_date},
        {"no such day", "ca_update_transaction", {{"transaction", dated(kept, "2025-02-29")}}, not_a_date},
    };
    for (const auto& k : cases) EXPECT_EQ(fail(k.command, k.args), k.error) << k.name;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log"), audits + 1);  // the one create that stood
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE amount_cents = 1000 AND updated_at = created_at"), 1);

    ok("ca_delete_transaction", {{"id", kept["id"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(fail("ca_delete_transaction", {{"id", kept["id"]}}), "Not found: Transaction not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'delete'"), 1);
    EXPECT_NE(text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'"), stamp);
    // A deleted row keeps its id: a create under it is refused alike, nothing written.
    EXPECT_EQ(fail("ca_create_transaction", {{"transaction", kept}}),
              "Validation error: A transaction with this id already exists");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log"), audits + 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE id = '" + kept["id"].get<std::string>() + "'"), 1);
}

// Settings that do not read stop every ledger write and the firm's ledger
// with their own error, whether or not the row takes a VAT split and whoever
// asks: no row, no trail entry, no stamp on the matter.
TEST_F(CaLedger, UnreadableSettingsStopTheLedgerBeforeAnythingIsStored) {
    as_master();
    json kept = create(tx(1000));
    json edited = kept;
    edited["description"] = "Edited";
    json fee = tx(12300, "credit", "receipt", "professional_fee");
    exec("UPDATE ca_settings SET recon_overdue_days = 30.5");
    const std::string rows = "SELECT COUNT(*) || '|' || MAX(updated_at) || '|' || (SELECT COUNT(*) FROM ca_audit_log) "
                             "|| '|' || (SELECT sync_version FROM matters WHERE id = ?1) FROM ca_transactions";
    const auto before = text(rows, matter_id_);
    json filter = {{"matter_id", nullptr}, {"bank_account_id", nullptr}, {"status", nullptr}, {"category", nullptr},
                   {"date_from", nullptr}, {"date_to", nullptr},         {"search", nullptr}, {"unallocated_only", false}};
    const std::string unread = "Database error: Invalid column type Real at index: 8, name: recon_overdue_days";
    struct Case {
        std::string name, command;
        json args;
    } cases[] = {
        {"a receipt", "ca_create_transaction", {{"transaction", tx(500)}, {"actorProfileId", nullptr}}},
        {"a fee", "ca_create_transaction", {{"transaction", fee}, {"actorProfileId", nullptr}}},
        {"an edit", "ca_update_transaction", {{"transaction", edited}, {"actorProfileId", nullptr}}},
        {"the sample", "ca_load_sample_data", {{"matterId", matter_id_}}},
        {"the firm's ledger", "ca_list_ledger",
         {{"filter", filter}, {"viewerProfileId", "profile-master"}, {"viewerIsMaster", true}}},
    };
    for (const auto& k : cases) EXPECT_EQ(fail(k.command, k.args), unread) << k.name;
    EXPECT_EQ(text(rows, matter_id_), before);
}

// Money received before anyone knew whose it was is allocated by editing it:
// the trail and the stamp go to the matter it now belongs to.
TEST_F(CaLedger, UnallocatedMoneyIsAllocated) {
    json t = create(tx(2500, "credit", "receipt", "client_money", "pending", std::string()));
    const std::string stamp = text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'");
    t["matter_id"] = "nope";
    EXPECT_EQ(fail("ca_update_transaction", {{"transaction", t}}), "Not found: Matter not found: nope");
    t["matter_id"] = matter_id_;
    EXPECT_EQ(ok("ca_update_transaction", {{"transaction", t}, {"actorProfileId", nullptr}})["matter_id"], matter_id_);
    EXPECT_EQ(detail()["balance_cents"], 2500);
    EXPECT_NE(text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'"), stamp);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_audit_log WHERE action = 'update' AND matter_id = '" + matter_id_ + "'"), 1);
}

// How a row came about and what it is matched to belong to the row, not to
// the form that edits it: an update that sends other values keeps the stored
// ones (a statement line stays matched, a suggestion's key stays unique).
// A stored suggestion sent back as manual is corrected and stays a suggestion,
// held out of the balance until it is accepted.
TEST_F(CaLedger, AnUpdateKeepsWhereTheRowCameFromAndWhatItIsMatchedTo) {
    for (const std::string source : {"import", "suggested"}) {
        json t = create(tx(1000));
        const std::string where = " FROM ca_transactions WHERE id = '" + t["id"].get<std::string>() + "'";
        exec("UPDATE ca_transactions SET source_type = ?1, source_tool = 'statement', source_ref = 'r1', "
             "source_key = ?2, reconciliation_id = 'rec1', bank_statement_line_id = 'line1', "
             "matched_transaction_id = 'm1' WHERE id = ?3",
             source, "k-" + source, t["id"].get<std::string>());
        const std::int64_t balance = detail()["balance_cents"].get<std::int64_t>();
        const std::string stored =
            "SELECT source_type || '|' || source_tool || '|' || source_ref || '|' || source_key || '|' || "
            "reconciliation_id || '|' || bank_statement_line_id || '|' || matched_transaction_id || '|' || created_at";
        const std::string before = text(stored + where);
        t["source_type"] = "manual";
        for (const char* key : {"source_tool", "source_ref", "source_key", "reconciliation_id",
                                "bank_statement_line_id", "matched_transaction_id"})
            t[key] = std::string("sent ") + key;
        t["created_at"] = "2001-01-01T00:00:00Z";
        t["description"] = "Edited";
        t["amount_cents"] = 1500;
        json u = ok("ca_update_transaction", {{"transaction", t}, {"actorProfileId", nullptr}});
        EXPECT_EQ(u["description"], "Edited") << source;
        EXPECT_EQ(u["amount_cents"], 1500) << source;
        EXPECT_EQ(u["source_type"], source);
        EXPECT_EQ(u["bank_statement_line_id"], "line1") << source;
        EXPECT_EQ(u["source_key"], "k-" + source);
        EXPECT_EQ(text(stored + where), before) << source;
        EXPECT_EQ(detail()["balance_cents"], balance + (source == "suggested" ? 0 : 500)) << source;
    }
}

// A failing audit entry undoes the ledger row and the matter's stamp with it.
TEST_F(CaLedger, RowAuditAndStampAreOneTransaction) {
    const std::string stamp = text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'");
    break_inserts("ca_audit_log");
    EXPECT_NE(fail("ca_create_transaction", {{"transaction", tx(1000)}, {"actorProfileId", nullptr}}), "");
    EXPECT_NE(fail("ca_load_sample_data", {{"matterId", matter_id_}}), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions"), 0);
    EXPECT_EQ(text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'"), stamp);
}

// Stored rows read leniently: a text that names no value is the first value
// of its list; a number of the wrong kind is an error, not a guess.
TEST_F(CaLedger, StoredTextsReadLeniently) {
    exec("INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, transaction_type, category, "
         "direction, amount_cents, status, source_type, created_at, updated_at) VALUES ('odd', ?1, ?2, '2026-03-02', "
         "'Refund', 'Office_Money', 'DEBIT', 700, 'VOID', 'Suggested', 'not a time', '2026-03-18 09:30:00+01:00')",
         matter_id_, account_id_);
    exec("UPDATE ca_bank_accounts SET account_type = 'savings', is_active = 2");
    json t = detail()["transactions"][0];
    EXPECT_EQ(t["transaction_type"], "receipt");
    EXPECT_EQ(t["category"], "client_money");
    EXPECT_EQ(t["direction"], "credit");
    EXPECT_EQ(t["status"], "pending");
    EXPECT_EQ(t["source_type"], "manual");
    EXPECT_EQ(t["updated_at"], "2026-03-18T08:30:00Z");
    EXPECT_EQ(detail()["balance_cents"], 700);
    EXPECT_EQ(detail()["traffic_light"], "green");
    json a = ok("ca_list_bank_accounts")[0];
    EXPECT_EQ(a["account_type"], "client");
    EXPECT_EQ(a["is_active"], true);
    exec("UPDATE ca_settings SET recon_overdue_days = 30.5");
    EXPECT_EQ(fail("ca_get_settings").rfind("Database error: ", 0), 0u);
}

// A ledger row and a bank account as the page sends them: every value read
// before a missing key is looked for, keys in byte order, exact kinds only,
// the array form at its exact length, times moved to UTC.
TEST_F(CaLedger, RowsAndAccountsReadByTheirRecordsRules) {
    const json row = tx(1000);
    json account = ok("ca_list_bank_accounts")[0];
    account["id"] = "";
    auto edited = [](json v, std::initializer_list<std::pair<const char*, json>> changes) {
        for (const auto& [k, x] : changes) {
            if (x.is_discarded()) v.erase(k);
            else v[k] = x;
        }
        return v;
    };
    const json gone = json::value_t::discarded;
    // The record's values in field order, cut short or padded with a repeat of the last.
    const std::vector<const char*> row_keys = {
        "id", "matter_id", "bank_account_id", "transaction_date", "value_date", "transaction_type", "category",
        "direction", "amount_cents", "vat_amount_cents", "net_amount_cents", "description", "reference",
        "payee_payer", "status", "source_type", "source_tool", "source_ref", "source_key", "reconciliation_id",
        "bank_statement_line_id", "matched_transaction_id", "assigned_profile_id", "notes", "sort_order",
        "created_at", "updated_at"};
    const std::vector<const char*> account_keys = {
        "id", "name", "account_type", "bank_name", "sort_code", "account_number", "iban", "currency", "is_active",
        "is_default_client_account", "opening_balance_cents", "opening_balance_date", "notes", "sort_order",
        "created_at", "updated_at"};
    auto values = [&](const json& record, std::size_t n) {
        json out = json::array();
        for (const char* k : record.contains("bank_account_id") ? row_keys : account_keys) out.push_back(record.at(k));
        while (out.size() > n) out.erase(out.size() - 1);
        while (out.size() < n) out.push_back(out.back());
        return out;
    };
    struct Case {
        const char* what;
        const char* command;
        json value;
        const char* expect;  // nullptr: it reads
    } cases[] = {
        {"no id and no created_at", "ca_create_transaction", edited(row, {{"id", gone}, {"created_at", gone}}),
         "missing field `id`"},
        {"no created_at", "ca_create_transaction", edited(row, {{"created_at", gone}}), "missing field `created_at`"},
        {"a text amount before the missing id", "ca_create_transaction",
         edited(row, {{"id", gone}, {"amount_cents", "5"}}), "invalid type: string \"5\", expected i64"},
        {"the first bad key in byte order", "ca_create_transaction",
         edited(row, {{"description", 3}, {"amount_cents", "x"}}), "invalid type: string \"x\""},
        {"a whole amount with a point", "ca_create_transaction", edited(row, {{"amount_cents", 100.0}}),
         "invalid type: floating point"},
        {"a sort order past 32 bits", "ca_create_transaction", edited(row, {{"sort_order", 2147483648LL}}),
         "invalid value: integer `2147483648`"},
        {"a capitalised type", "ca_create_transaction", edited(row, {{"transaction_type", "Receipt"}}),
         "unknown variant `Receipt`, expected one of `receipt`, `payment`, `transfer_in`, `transfer_out`, "
         "`fee_draw`, `disbursement`, `adjustment`, `interest`"},
        {"a direction of two names", "ca_create_transaction", edited(row, {{"direction", "in"}}),
         "unknown variant `in`, expected `credit` or `debit`"},
        {"a null status", "ca_create_transaction", edited(row, {{"status", nullptr}}),
         "invalid type: null, expected string or map"},
        {"a date without a time", "ca_create_transaction", edited(row, {{"created_at", "2026-03-18"}}), ""},
        {"the map form of a name", "ca_create_transaction", edited(row, {{"direction", {{"debit", nullptr}}}}),
         nullptr},
        {"bookkeeping keys", "ca_create_transaction", edited(row, {{"deleted_at", "x"}, {"sync_version", 5}}),
         nullptr},
        {"26 values", "ca_create_transaction", values(row, 26),
         "invalid length 26, expected struct Transaction with 27 elements"},
        {"27 values", "ca_create_transaction", values(row, 27), nullptr},
        {"28 values", "ca_create_transaction", values(row, 28), "invalid length 28, expected fewer elements in array"},
        {"a text", "ca_create_transaction", "x", "expected struct Transaction"},
        {"an active flag of 1", "ca_save_bank_account", edited(account, {{"is_active", 1}}), "invalid type: integer"},
        {"15 values", "ca_save_bank_account", values(account, 15),
         "invalid length 15, expected struct BankAccount with 16 elements"},
        {"16 values", "ca_save_bank_account", values(account, 16), nullptr},
    };
    for (const auto& c : cases) {
        const char* key = std::string_view(c.command) == "ca_save_bank_account" ? "account" : "transaction";
        const std::string refused = std::string("invalid args `") + key + "` for command `" + c.command + "`: ";
        if (!c.expect) {
            SCOPED_TRACE(c.what);
            ok(c.command, {{key, c.value}, {"actorProfileId", nullptr}});
            continue;
        }
        const std::string got = fail(c.command, {{key, c.value}, {"actorProfileId", nullptr}});
        EXPECT_EQ(got.rfind(refused, 0), 0u) << c.what << ": " << got;
        EXPECT_NE(got.find(c.expect), std::string::npos) << c.what << ": " << got;
    }
    json unallocated = create(edited(row, {{"matter_id", gone}}));
    EXPECT_NULL_MEMBER(unallocated, "matter_id");
}

// A ledger row's times as a caller may write them: any offset, with or
// without its colon, "Z", "z" or "UTC", a space for the "T", trailing
// spaces; each is held in UTC and written back ending in "Z" with the
// fewest fraction digits that hold it. A day alone or a time without an
// offset is no time.
TEST_F(CaLedger, ARowsTimesReadInAnyOffsetAndWriteInUtc) {
    struct Case {
        const char* sent;
        const char* written;  // nullptr: refused
    } cases[] = {
        {"2026-03-18 09:30:00+01:00", "2026-03-18T08:30:00Z"},
        {"2026-03-18T09:30:00+0100", "2026-03-18T08:30:00Z"},
        {"2026-03-18t08:30:00.25z", "2026-03-18T08:30:00.250Z"},
        {"2026-03-18T08:30:00.0000015 UTC", "2026-03-18T08:30:00.000001500Z"},
        {"2026-03-18T05:00:00-03:30  ", "2026-03-18T08:30:00Z"},
        {"2026-03-18", nullptr},
        {"2026-03-18T08:30:00", nullptr},
        {"half eight", nullptr},
    };
    for (const auto& c : cases) {
        json row = tx(1000);
        row["created_at"] = c.sent;
        auto read = tb::json::from_value<tb::client_account::Transaction>(row);
        if (!c.written) {
            EXPECT_FALSE(read.ok()) << c.sent;
            continue;
        }
        ASSERT_TRUE(read.ok()) << c.sent << ": " << read.error().message();
        EXPECT_EQ(json::parse(tb::json::to_text(read.value()))["created_at"], c.written) << c.sent;
    }
}

// Unallocated money is a row with no matter, whether the key is left out or
// sent as null; an empty matter text is a text, kept apart from none. The
// storage columns' keys, and keys of no field, change nothing of what is read.
TEST_F(CaLedger, ARowsMatterAndTheKeysBesideItsFieldsReadAsSent) {
    using tb::client_account::Transaction;
    const json row = tx(1000);
    auto plain = tb::json::from_value<Transaction>(row);
    ASSERT_TRUE(plain.ok()) << plain.error().message();
    const json gone = json::value_t::discarded;
    struct Case {
        const char* what;
        json changes;
        std::optional<std::string> matter;
    } cases[] = {
        {"the matter left out", {{"matter_id", gone}}, std::nullopt},
        {"the matter as null", {{"matter_id", nullptr}}, std::nullopt},
        {"an empty matter", {{"matter_id", ""}}, ""},
        {"the storage columns' keys",
         {{"deleted_at", "2026-03-18T08:30:00Z"}, {"sync_version", 7}, {"sync_status", "synced"}, {"remote_id", "r"}},
         matter_id_},
        {"keys of no field", {{"Matter_Id", "other"}, {"zz", {{"a", json::array({1, nullptr})}}}}, matter_id_},
    };
    for (const auto& c : cases) {
        json sent = row;
        for (const auto& [k, v] : c.changes.items()) {
            if (v.is_discarded()) sent.erase(k);
            else sent[k] = v;
        }
        auto read = tb::json::from_value<Transaction>(sent);
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.error().message();
        Transaction want = plain.value();
        want.matter_id = c.matter;
        EXPECT_EQ(read.value(), want) << c.what;
    }
}

// A time the ledger stamps is stored in the one form its rows share
// ("+00:00", never the records' "Z"), so that the store's lists and checks,
// which compare times as text, keep time order across rows written from a
// record and rows stamped directly.
TEST_F(CaLedger, EveryTimeTheLedgerStampsIsStoredInTheOneStoredForm) {
    const json made = create(tx(5));
    ok("ca_load_sample_data", {{"matterId", matter_id_}});
    const json version = ok("ca_save_version", {{"matterId", matter_id_}, {"label", "Before"}});
    const std::pair<const char*, const char*> columns[] = {
        {"ca_transactions", "created_at"}, {"ca_transactions", "updated_at"}, {"ca_versions", "created_at"},
        {"ca_audit_log", "created_at"},    {"ca_matter_meta", "created_at"},  {"ca_matter_meta", "updated_at"},
    };
    const std::string stored_form =
        "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]*+00:00'";
    for (const auto& [table, column] : columns) {
        const std::string from = std::string(" FROM ") + table + " WHERE matter_id = '" + matter_id_ + "'";
        EXPECT_GT(count("SELECT COUNT(*)" + from), 0) << table;
        EXPECT_EQ(count("SELECT COUNT(*)" + from + " AND " + column + " NOT GLOB " + stored_form), 0)
            << table << "." << column;
    }
    // The moment answered is the moment kept.
    EXPECT_EQ(text("SELECT created_at FROM ca_transactions WHERE id = ?1", made["id"].get<std::string>()),
              tb::db::in_stored_form(made["created_at"].get<std::string>()));
    EXPECT_EQ(text("SELECT created_at FROM ca_versions WHERE id = ?1", version["id"].get<std::string>()),
              tb::db::in_stored_form(version["created_at"].get<std::string>()));
}

// Both records written and read back: every key in field order, none written
// as null (and a left-out optional key read as none), texts as sent, the
// fullest fraction of a time kept; the array of the written values reads as
// the same record.
TEST_F(CaLedger, ARowAndAnAccountWrittenReadBackAsThemselves) {
    const std::string ns_time = "2026-03-18T08:30:00.000001500Z";
    json full = tx(-500, "debit", "interest", "other", "void");
    full["id"] = "row-1";
    for (const char* k : {"value_date", "reference", "payee_payer", "source_ref", "source_key", "reconciliation_id",
                          "bank_statement_line_id", "matched_transaction_id", "assigned_profile_id", "notes"})
        full[k] = std::string(" ") + k + " ";
    full["reference"] = "";
    full["source_type"] = "auto_synced";
    full["source_tool"] = "";
    full["sort_order"] = -2147483648LL;
    full["vat_amount_cents"] = 9223372036854775807LL;
    full["created_at"] = ns_time;
    full["updated_at"] = "2026-03-18T08:30:00.250Z";
    json bare = tx(0);
    for (const char* k : {"matter_id", "value_date", "reference", "payee_payer", "source_ref", "source_key",
                          "reconciliation_id", "bank_statement_line_id", "matched_transaction_id",
                          "assigned_profile_id", "notes"})
        bare.erase(k);
    json account = ok("ca_list_bank_accounts")[0];
    account["bank_name"] = "";
    account["iban"] = "IE29 AIBK 9311 5212 3456 78";
    account["opening_balance_cents"] = -1;
    account["created_at"] = ns_time;
    json bare_account = account;
    for (const char* k : {"bank_name", "sort_code", "account_number", "iban", "opening_balance_date", "notes"})
        bare_account.erase(k);

    // The written keys in their order, after checking what was written and read back.
    auto check = [&]<class Record>(const json& sent, std::initializer_list<const char*> none) {
        SCOPED_TRACE(sent.dump());
        std::vector<std::string> keys;
        auto read = tb::json::from_value<Record>(sent);
        if (!read.ok()) {
            ADD_FAILURE() << read.error().message();
            return keys;
        }
        const auto written = nlohmann::ordered_json::parse(tb::json::to_text(read.value()));
        json values = json::array();
        for (const auto& [k, v] : written.items()) {
            keys.push_back(k);
            values.push_back(json::parse(v.dump()));
            if (std::find(none.begin(), none.end(), k) != none.end()) EXPECT_TRUE(v.is_null()) << k;
            else EXPECT_EQ(v.dump(), sent.at(k).dump()) << k;
        }
        std::vector<std::string> fields;
        for (const auto& [k, v] : sent.items()) fields.push_back(k);
        for (const char* k : none) fields.push_back(k);
        std::sort(fields.begin(), fields.end());
        std::vector<std::string> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, fields);
        for (const json& again : {json::parse(written.dump()), values}) {
            auto back = tb::json::from_value<Record>(again);
            EXPECT_TRUE(back.ok() && back.value() == read.value()) << again.dump();
        }
        return keys;
    };
    using tb::client_account::BankAccount;
    using tb::client_account::Transaction;
    const std::vector<std::string> row_keys = {
        "id", "matter_id", "bank_account_id", "transaction_date", "value_date", "transaction_type", "category",
        "direction", "amount_cents", "vat_amount_cents", "net_amount_cents", "description", "reference",
        "payee_payer", "status", "source_type", "source_tool", "source_ref", "source_key", "reconciliation_id",
        "bank_statement_line_id", "matched_transaction_id", "assigned_profile_id", "notes", "sort_order",
        "created_at", "updated_at"};
    const std::vector<std::string> account_keys = {
        "id", "name", "account_type", "bank_name", "sort_code", "account_number", "iban", "currency", "is_active",
        "is_default_client_account", "opening_balance_cents", "opening_balance_date", "notes", "sort_order",
        "created_at", "updated_at"};
    EXPECT_EQ(check.operator()<Transaction>(full, {}), row_keys);
    EXPECT_EQ(check.operator()<Transaction>(bare, {"matter_id", "value_date", "reference", "payee_payer",
                                                   "source_ref", "source_key", "reconciliation_id",
                                                   "bank_statement_line_id", "matched_transaction_id",
                                                   "assigned_profile_id", "notes"}),
              row_keys);
    EXPECT_EQ(check.operator()<BankAccount>(account, {}), account_keys);
    EXPECT_EQ(check.operator()<BankAccount>(bare_account, {"bank_name", "sort_code", "account_number", "iban",
                                                           "opening_balance_date", "notes"}),
              account_keys);
}

TEST_F(CaLedger, BankAccounts) {
    json a = ok("ca_list_bank_accounts")[0];
    EXPECT_EQ(a["name"], "Client Account");
    EXPECT_EQ(a["is_default_client_account"], true);
    json office = a;
    office["id"] = "";
    office["name"] = "Office";
    office["account_type"] = "office";
    office["is_default_client_account"] = false;
    office["sort_order"] = 1;
    json saved = ok("ca_save_bank_account", {{"account", office}});
    EXPECT_NE(saved["id"], "");
    // Saving another account as the default takes the mark off the first.
    saved["is_default_client_account"] = true;
    ok("ca_save_bank_account", {{"account", saved}});
    json list = ok("ca_list_bank_accounts");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["is_default_client_account"], false);
    EXPECT_EQ(list[1]["is_default_client_account"], true);
    EXPECT_EQ(detail()["meta"]["default_bank_account_id"], saved["id"]);

    json early = tx(300);
    early["id"] = "early-entry";
    early["bank_account_id"] = saved["id"];
    create(early);
    ok("ca_delete_bank_account", {{"id", saved["id"]}});
    EXPECT_EQ(ok("ca_list_bank_accounts").size(), 1u);
    EXPECT_EQ(text("SELECT bank_account_id FROM ca_transactions WHERE id = 'early-entry'"), saved["id"]);
    // An id that names no account is no error and changes nothing.
    const std::string before = text("SELECT group_concat(id || updated_at || IFNULL(deleted_at, '-'), ',') FROM "
                                    "(SELECT * FROM ca_bank_accounts ORDER BY id)");
    EXPECT_TRUE(ok("ca_delete_bank_account", {{"id", "no-such-account"}}).is_null());
    EXPECT_EQ(text("SELECT group_concat(id || updated_at || IFNULL(deleted_at, '-'), ',') FROM "
                   "(SELECT * FROM ca_bank_accounts ORDER BY id)"),
              before);
    EXPECT_EQ(ok("ca_list_bank_accounts").size(), 1u);
    saved["name"] = "Revived?";
    EXPECT_EQ(fail("ca_save_bank_account", {{"account", saved}}), "Bank account not found after save");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_accounts WHERE name = 'Revived?'"), 0);
    // Money already on a removed account is still recorded against it (its
    // row stands), under the id the entry was given.
    json late = tx(700);
    late["id"] = "late-entry";
    late["bank_account_id"] = saved["id"];
    EXPECT_EQ(create(late)["id"], "late-entry");
    EXPECT_EQ(text("SELECT bank_account_id FROM ca_transactions WHERE id = 'late-entry'"), saved["id"]);
    office.erase("currency");
    EXPECT_EQ(fail("ca_save_bank_account", {{"account", office}}),
              "invalid args `account` for command `ca_save_bank_account`: missing field `currency`");
}

// An opening balance starts the account's reconciliations and flags: it is
// bounded as an entry is, in credit or overdrawn, on a new account and an
// edited one, and one refused writes nothing.
// A name that says nothing is refused however the save arrives, in the
// words the form uses, and nothing is stored; a name with spaces around it
// still saves.
TEST_F(CaLedger, ABankAccountNeedsANameThatSaysSomething) {
    json a = ok("ca_list_bank_accounts")[0];
    a["id"] = "";
    for (const char* blank : {"", "   ", "\t\n", "\u00a0 "}) {
        a["name"] = blank;
        EXPECT_EQ(fail("ca_save_bank_account", {{"account", a}}), "Validation error: Account name is required")
            << testing::PrintToString(std::string(blank));
    }
    EXPECT_EQ(ok("ca_list_bank_accounts").size(), 1u);
    a["name"] = "  Deposit  ";
    EXPECT_EQ(ok("ca_save_bank_account", {{"account", a}})["name"], "  Deposit  ");
}

TEST_F(CaLedger, AnOpeningBalanceIsBoundedAsAnEntryIs) {
    const json base = ok("ca_list_bank_accounts")[0];
    const std::string refused =
        "Validation error: Opening balance must be between −€9,999,999,999,999.99 and €9,999,999,999,999.99";
    struct Case {
        std::int64_t cents;
        bool saved;
    } cases[] = {
        {999'999'999'999'999, true},    {-999'999'999'999'999, true}, {1'000'000'000'000'000, false},
        {-1'000'000'000'000'000, false}, {INT64_MAX, false},           {INT64_MIN, false},
    };
    const std::string rows = "SELECT group_concat(id || opening_balance_cents || updated_at, ',') FROM "
                             "(SELECT * FROM ca_bank_accounts ORDER BY id)";
    for (const auto& k : cases) {
        json fresh = base;
        fresh["id"] = "";
        fresh["name"] = "Opening " + std::to_string(k.cents);
        fresh["is_default_client_account"] = false;
        fresh["opening_balance_cents"] = k.cents;
        json edited = base;
        edited["opening_balance_cents"] = k.cents;
        for (const json& a : {fresh, edited}) {
            const std::string before = text(rows);
            if (k.saved) {
                EXPECT_EQ(ok("ca_save_bank_account", {{"account", a}})["opening_balance_cents"], k.cents) << k.cents;
            } else {
                EXPECT_EQ(fail("ca_save_bank_account", {{"account", a}}), refused) << k.cents;
                EXPECT_EQ(text(rows), before) << k.cents;
            }
        }
    }
}

// The list is in sort order, then by name; a save stamps its own times: a
// new account's creation is the save's, a later save keeps it and moves only
// the change time.
TEST_F(CaLedger, BankAccountsListBySortOrderThenNameAndKeepTheirCreation) {
    json base = ok("ca_list_bank_accounts")[0];
    const std::string sent = "2001-01-01T00:00:00Z";
    auto account = [&](const std::string& name, int sort_order) {
        json a = base;
        a["id"] = "";
        a["name"] = name;
        a["is_default_client_account"] = false;
        a["sort_order"] = sort_order;
        a["created_at"] = sent;
        a["updated_at"] = sent;
        return ok("ca_save_bank_account", {{"account", a}});
    };
    json alpha = account("Alpha", 1);
    account("Zulu", 0);
    std::vector<std::string> names;
    for (const auto& a : ok("ca_list_bank_accounts")) names.push_back(a["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Client Account", "Zulu", "Alpha"}));

    EXPECT_NE(alpha["created_at"], sent);
    EXPECT_EQ(alpha["created_at"], alpha["updated_at"]);
    exec("UPDATE ca_bank_accounts SET created_at = '2026-01-05T09:00:00Z', updated_at = '2026-01-05T09:00:00Z' "
         "WHERE id = ?1",
         alpha["id"].get<std::string>());
    alpha["notes"] = "Second save";
    alpha["created_at"] = sent;
    const json again = ok("ca_save_bank_account", {{"account", alpha}});
    EXPECT_EQ(again["created_at"], "2026-01-05T09:00:00Z");
    EXPECT_NE(again["updated_at"], "2026-01-05T09:00:00Z");
    EXPECT_NE(again["updated_at"], sent);
    EXPECT_EQ(again["notes"], "Second save");
}

// The default client account the detail names is a live flagged account
// whatever its type or state, and with none flagged any live account: the
// store keeps the flags it holds (an older file may hold two), so the lookup
// must not depend on there being exactly one.
TEST_F(CaLedger, TheDefaultAccountIsAnyLiveFlaggedOneElseAnyLiveOne) {
    struct Row {
        const char* id;
        const char* type;
        int active;
        int flagged;
        bool deleted;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::string> answers;  // any one of these
    } cases[] = {
        {"only office accounts, none flagged", {{"o1", "office", 1, 0, false}, {"o2", "office", 1, 0, false}},
         {"o1", "o2"}},
        {"two flagged", {{"c1", "client", 1, 1, false}, {"c2", "client", 1, 1, false}, {"o1", "office", 1, 0, false}},
         {"c1", "c2"}},
        {"a flagged inactive account", {{"c1", "client", 0, 1, false}, {"c2", "client", 1, 0, false}}, {"c1"}},
        {"a flagged office account", {{"c1", "client", 1, 0, false}, {"o1", "office", 1, 1, false}}, {"o1"}},
        {"the flagged account removed", {{"c1", "client", 1, 1, true}, {"o1", "office", 0, 0, false}}, {"o1"}},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM ca_bank_accounts WHERE id <> ?1", account_id_);
        exec("UPDATE ca_bank_accounts SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", account_id_);
        for (const auto& r : c.rows)
            exec("INSERT INTO ca_bank_accounts (id, name, account_type, is_active, is_default_client_account, "
                 "created_at, updated_at, deleted_at) VALUES (?1, ?1, ?2, ?3, ?4, '2026-01-01T00:00:00Z', "
                 "'2026-01-01T00:00:00Z', ?5)",
                 std::string(r.id), std::string(r.type), r.active, r.flagged,
                 r.deleted ? std::optional<std::string>("2026-02-01T00:00:00Z") : std::nullopt);
        const json answer = detail()["meta"]["default_bank_account_id"];
        ASSERT_TRUE(answer.is_string()) << c.what << ": " << answer.dump();
        EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), answer.get<std::string>()), c.answers.end())
            << c.what << ": " << answer.dump();
    }
}

// Only a firm with no live account reads as having no default; a failing
// read of the accounts is the detail's error, not that answer.
TEST_F(CaLedger, TheDefaultAccountIsUnsetOnlyWhenThereIsNone) {
    const json d = detail();
    exec("UPDATE ca_bank_accounts SET deleted_at = '2026-01-01T00:00:00Z'");
    EXPECT_TRUE(ok("ca_save_detail", {{"detail", d}})["meta"]["default_bank_account_id"].is_null());
    exec("ALTER TABLE ca_bank_accounts RENAME TO ca_bank_accounts_away");
    EXPECT_EQ(fail("ca_save_detail", {{"detail", d}}), "Database error: no such table: ca_bank_accounts");
}

TEST_F(CaLedger, SettingsReadAndRefused) {
    json s = settings();
    EXPECT_EQ(s["disclaimer_text"],
              "This tool assists with client account reconciliation and record-keeping only. It does not replace "
              "professional accounting judgment, statutory audit, or formal compliance with the Solicitors Accounts "
              "Regulations 2023 (S.I. No. 118 of 2023). All figures must be verified against bank statements and your "
              "practice accounting records.");
    EXPECT_EQ(s["disclaimer_text"].get<std::string>().size(), 330u);
    s["default_vat_rate"] = 23;
    s["id"] = "ignored";
    auto a = call("ca_save_settings", {{"settings", s}});
    ASSERT_TRUE(a.ok) << a.error_text();
    EXPECT_NE(a.json.find("\"default_vat_rate\":23.0"), std::string::npos) << a.json;
    struct Case {
        std::string key;
        json value;
        std::string error;
    } cases[] = {
        {"reconciliation_tolerance_cents", 1.5, "invalid type: floating point `1.5`, expected i64"},
        {"recon_overdue_days", 3000000000LL, "invalid value: integer `3000000000`, expected i32"},
        {"default_vat_rate", 123.0, ""},
    };
    for (const auto& k : cases) {
        json bad = settings();
        bad[k.key] = k.value;
        std::string e = fail("ca_save_settings", {{"settings", bad}});
        if (k.error.empty()) EXPECT_EQ(e, "Validation error: Default VAT rate must be between 0 and 100");
        else EXPECT_EQ(e, "invalid args `settings` for command `ca_save_settings`: " + k.error) << k.key;
    }
}

// A save stamps the row with the time it is written, never the time the page
// sent back, and leaves the row's sync version as it was, however often the
// firm saves.
TEST_F(CaLedger, ASettingsSaveIsStampedWhenWrittenAndKeepsTheRowsVersion) {
    const std::string sent = "2001-02-03T04:05:06Z";
    for (int days : {40, 41}) {
        json s = settings();
        s["updated_at"] = sent;
        s["recon_overdue_days"] = days;
        const json back = ok("ca_save_settings", {{"settings", s}});
        EXPECT_EQ(back["recon_overdue_days"], days);
        EXPECT_NE(back["updated_at"].get<std::string>().substr(0, 4), "2001") << back["updated_at"];
        EXPECT_EQ(back, settings());
    }
    EXPECT_NE(text("SELECT substr(updated_at, 1, 4) FROM ca_settings WHERE id = 'default'"), "2001");
    EXPECT_EQ(text("SELECT sync_version FROM ca_settings WHERE id = 'default'"), "1");
}

// A new installation's row is the default record written by the save: the
// short templates (the ledger statement's with the client and balance), not
// the column defaults, and the row's version left at its default.
TEST_F(CaLedger, ANewInstallationHoldsTheDefaultSettings) {
    auto held = tb::json::from_value<tb::client_account::CaSettings>(settings());
    ASSERT_TRUE(held.ok());
    tb::client_account::CaSettings want = tb::client_account::default_ca_settings();
    EXPECT_LE(held->updated_at.to_sys(), want.updated_at.to_sys());
    want.updated_at = held->updated_at;
    EXPECT_EQ(*held, want);
    EXPECT_EQ(want.reconciliation_template.size(), 65u);
    EXPECT_EQ(want.ledger_template.size(), 133u);
    EXPECT_EQ(want.voucher_template.size(), 58u);
    EXPECT_EQ(want.year_end_template.size(), 32u);
    EXPECT_EQ(want.trust_summary_template.size(), 37u);
    EXPECT_EQ(text("SELECT sync_version FROM ca_settings WHERE id = 'default'"), "1");
    // A start finding the row leaves it as the firm saved it.
    save_settings({{"vat_registration_number", "IE1234567T"}, {"default_mode", "full"}});
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(settings()["vat_registration_number"], "IE1234567T");
    EXPECT_EQ(settings()["default_mode"], "full");
}

// The start's seeding writes the settings row and the default account under
// one time; once every account has been removed, the next start opens a new
// default "Client Account" (a new id, no bank details) beside the removed one.
TEST_F(CaLedger, TheSeededRowsShareOneTimeAndAStartWithNoLiveAccountOpensANewDefault) {
    const char* kOneTime =
        "SELECT s.updated_at = a.created_at AND a.updated_at = a.created_at FROM ca_settings s, ca_bank_accounts a "
        "WHERE s.id = 'default' AND a.id = ?1";
    EXPECT_EQ(text(kOneTime, account_id_), "1");
    exec("UPDATE ca_bank_accounts SET deleted_at = '2026-03-02T00:00:00Z'");
    exec("DELETE FROM ca_settings");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_accounts WHERE deleted_at IS NULL"), 1);
    const std::string fresh = text("SELECT id FROM ca_bank_accounts WHERE deleted_at IS NULL");
    EXPECT_NE(fresh, account_id_);
    EXPECT_EQ(text("SELECT deleted_at FROM ca_bank_accounts WHERE id = ?1", account_id_), "2026-03-02T00:00:00Z");
    EXPECT_EQ(text("SELECT name = 'Client Account' AND account_type = 'client' AND currency = 'EUR' AND is_active = 1 "
                   "AND is_default_client_account = 1 AND opening_balance_cents = 0 AND sort_order = 0 AND bank_name "
                   "IS NULL AND sort_code IS NULL AND account_number IS NULL AND iban IS NULL AND opening_balance_date "
                   "IS NULL AND notes IS NULL FROM ca_bank_accounts WHERE id = ?1",
                   fresh),
              "1");
    EXPECT_EQ(text(kOneTime, fresh), "1");
}

// The settings row read by its own rules: a mode other than "full" and a
// time without an offset are read leniently, a number of the wrong kind or
// range and a NULL text fail the whole read, and a missing row is an error.
TEST_F(CaLedger, StoredSettingsReadByTheRowsRules) {
    const json saved = settings();
    struct Case {
        std::string set;  // the SET clause written over the saved row
        std::string key;
        json value;         // when `error` is empty
        std::string error;  // the start of the refusal
    } cases[] = {
        {"default_mode = 'FULL'", "default_mode", "quick", ""},
        {"default_mode = ''", "default_mode", "quick", ""},
        {"default_mode = 'full'", "default_mode", "full", ""},
        {"restrict_accounts_by_profile = 2", "restrict_accounts_by_profile", true, ""},
        {"auto_attach_to_new_matters = 0", "auto_attach_to_new_matters", false, ""},
        {"default_vat_rate = 23", "default_vat_rate", 23.0, ""},
        {"interest_rate_annual = 9e999", "interest_rate_annual", nullptr, ""},
        {"updated_at = '2024-05-01T10:00:00Z'", "updated_at", "2024-05-01T10:00:00Z", ""},
        {"updated_at = '2024-05-01 10:00:00+01:00'", "updated_at", "2024-05-01T09:00:00Z", ""},
        {"updated_at = '2024-05-01T10:00:00.500Z'", "updated_at", "2024-05-01T10:00:00.500Z", ""},
        {"vat_registration_number = NULL, default_exports_path = NULL", "default_exports_path", nullptr, ""},
        {"recon_overdue_days = 30.5", "", nullptr, "Database error: Invalid column type Real at index: 8"},
        {"reconciliation_tolerance_cents = 'ten'", "", nullptr, "Database error: Invalid column type Text at index: 7"},
        {"default_vat_rate = 'x'", "", nullptr, "Database error: Invalid column type Text at index: 3"},
        {"interest_enabled = 3000000000", "", nullptr, "Database error: Integer 3000000000 out of range at index 5"},
        {"recon_overdue_days = 3000000000", "", nullptr, "Database error: Integer 3000000000 out of range at index 8"},
    };
    for (const auto& k : cases) {
        exec("UPDATE ca_settings SET " + k.set);
        if (k.error.empty()) {
            EXPECT_EQ(settings()[k.key], k.value) << k.set;
        } else {
            EXPECT_EQ(fail("ca_get_settings").rfind(k.error, 0), 0u) << k.set;
        }
        ok("ca_save_settings", {{"settings", saved}});
    }
    // A time that does not parse reads as the current one, unreported.
    exec("UPDATE ca_settings SET updated_at = '2024-05-01 10:00:00'");
    EXPECT_GT(settings()["updated_at"].get<std::string>(), saved["updated_at"].get<std::string>());
    exec("DELETE FROM ca_settings");
    EXPECT_EQ(fail("ca_get_settings"), "Database error: Query returned no rows");
    // The next start writes the default row again.
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(settings()["voucher_template"], "VOUCHER\n\nDate: {{date}}\nAmount: {{amount}}\n\n{{disclaimer}}");
    EXPECT_EQ(fail("ca_save_settings", {{"settings", json::array()}}),
              "invalid args `settings` for command `ca_save_settings`: invalid length 0, expected struct CaSettings "
              "with 18 elements");
}

// A settings row inserted without its templates takes the columns' own long
// templates, each "\n" a line break. A stored template still at its old
// default ("\n" as two characters) takes its breaks at the next start; one
// the firm changed, and the rest of the row, stay as they were.
TEST_F(CaLedger, TheTemplateColumnsDefaultToTextsWithLineBreaks) {
    exec("DELETE FROM ca_settings");
    exec("INSERT INTO ca_settings (id, updated_at) VALUES ('default', '2026-03-02T09:00:00Z')");
    const json fresh = settings();
    const std::pair<const char*, const char*> defaults[] = {
        {"reconciliation_template",
         "CLIENT ACCOUNT RECONCILIATION\n\nPeriod: {{period}}\nBank: {{bank_account}}\n\nOpening balance: "
         "{{opening_balance}}\nReceipts: {{receipts}}\nPayments: {{payments}}\nClosing balance: "
         "{{closing_balance}}\n\nOutstanding items:\n{{outstanding_items}}\n\n{{disclaimer}}"},
        {"ledger_template",
         "CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\nClient: {{client_name}}\n\n{{ledger_lines}}\n\n"
         "Balance: {{balance}}\n\n{{disclaimer}}"},
        {"voucher_template",
         "VOUCHER\n\nDate: {{date}}\nMatter: {{matter_reference}}\nType: {{type}}\nPayee/Payer: {{payee}}\nAmount: "
         "{{amount}}\nReference: {{reference}}\n\n{{disclaimer}}"},
        {"year_end_template",
         "YEAR-END CLIENT ACCOUNT SUMMARY\n\nAs at {{date}}\n\nTotal client funds held: {{total_funds}}\nMatters "
         "with balances: {{matter_count}}\n\n{{disclaimer}}"},
        {"trust_summary_template",
         "TRUST ACCOUNT SUMMARY FOR PARTNERS\n\nAs at {{date}}\n\n{{summary}}\n\nCompliance alerts: "
         "{{alerts}}\n\n{{disclaimer}}"},
    };
    for (const auto& [key, want] : defaults) EXPECT_EQ(fresh[key], want) << key;

    // The row as such an insert stored it before: four templates at their old
    // defaults, one the firm's own.
    for (const auto& [key, want] : defaults)
        exec(std::string("UPDATE ca_settings SET ") + key + " = replace(" + key + ", char(10), '\\n')");
    exec("UPDATE ca_settings SET voucher_template = 'PAID\\n\nOUT', default_exports_path = '/srv/out', "
         "recon_overdue_days = 45, sync_version = 7");
    ASSERT_NE(text("SELECT ledger_template FROM ca_settings").find("\\n"), std::string::npos);
    exec("DELETE FROM schema_migrations WHERE version = '055_ca_settings_line_breaks'");
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    const json migrated = settings();
    for (const auto& [key, want] : defaults)
        EXPECT_EQ(migrated[key], std::string(key) == "voucher_template" ? "PAID\\n\nOUT" : want) << key;
    EXPECT_EQ(text("SELECT quote(default_exports_path) || quote(recon_overdue_days) || quote(sync_version) || "
                   "quote(updated_at) FROM ca_settings"),
              "'/srv/out'457'2026-03-02T09:00:00Z'");
}

// The settings as the page sends them: every key but the optional two and
// the first missing one named, the array form at its exact length, extra
// keys passed over.
TEST_F(CaLedger, SettingsSentByTheRecordsRules) {
    const json s = settings();
    json values = json::array();
    for (const char* k : {"default_mode", "restrict_accounts_by_profile", "auto_attach_to_new_matters",
                          "default_vat_rate", "vat_registration_number", "interest_enabled", "interest_rate_annual",
                          "reconciliation_tolerance_cents", "recon_overdue_days", "disclaimer_text",
                          "default_exports_path", "permissions_json", "reconciliation_template", "ledger_template",
                          "voucher_template", "year_end_template", "trust_summary_template", "updated_at"})
        values.push_back(s.at(k));
    auto edited = [&](std::initializer_list<std::pair<const char*, json>> changes) {
        json v = s;
        for (const auto& [k, x] : changes) {
            if (x.is_discarded()) v.erase(k);
            else v[k] = x;
        }
        return v;
    };
    const json gone = json(json::value_t::discarded);
    json longer = values;
    longer.push_back(nullptr);
    struct Case {
        std::string name;
        json sent;
        std::string error;  // empty: accepted
    } cases[] = {
        {"extra keys", edited({{"id", "x"}, {"sync_version", 7}, {"created_at", "2020-01-01T00:00:00Z"}}), ""},
        {"optional texts absent", edited({{"vat_registration_number", gone}, {"default_exports_path", gone}}), ""},
        {"the array form", values, ""},
        {"mode as a one-key object", edited({{"default_mode", {{"full", nullptr}}}}), ""},
        {"no time", edited({{"updated_at", gone}}), "missing field `updated_at`"},
        {"two missing", edited({{"ledger_template", gone}, {"default_mode", gone}}), "missing field `default_mode`"},
        {"a key in capitals", edited({{"default_mode", gone}, {"DEFAULT_MODE", "quick"}}),
         "missing field `default_mode`"},
        {"mode in capitals", edited({{"default_mode", "FULL"}}), "unknown variant `FULL`, expected `quick` or `full`"},
        {"a flag as 1", edited({{"interest_enabled", 1}}), "invalid type: integer `1`, expected a boolean"},
        {"a null text", edited({{"disclaimer_text", nullptr}}), "invalid type: null, expected a string"},
        {"a rate as text", edited({{"default_vat_rate", "23"}}), "invalid type: string \"23\", expected f64"},
        {"a time without offset", edited({{"updated_at", "2024-05-01 10:00:00"}}),
         "`updated_at` \"2024-05-01 10:00:00\" is not a valid date and time: premature end of input"},
        {"one element more", longer, "invalid length 19, expected fewer elements in array"},
        {"a text", "x", "invalid type: string \"x\", expected struct CaSettings"},
    };
    for (const auto& k : cases) {
        auto a = call("ca_save_settings", {{"settings", k.sent}});
        if (k.error.empty()) {
            ASSERT_TRUE(a.ok) << k.name << ": " << a.error_text();
            const json back = json::parse(a.json);
            EXPECT_EQ(back.size(), 18u) << k.name;
            EXPECT_TRUE(back.contains("vat_registration_number")) << k.name;
            EXPECT_FALSE(back.contains("id")) << k.name;
            for (const auto& [key, v] : s.items()) {
                if (key == "updated_at" || key == "default_mode") continue;
                EXPECT_EQ(back[key], v) << k.name << ": " << key;
            }
        } else {
            EXPECT_EQ(a.error_text(), "invalid args `settings` for command `ca_save_settings`: " + k.error) << k.name;
        }
    }
    EXPECT_EQ(settings()["default_mode"], "full");  // the one-key object form, saved last
    // The export folder is stored as it was sent, blanks too; null, none.
    for (const json& folder : {json(""), json("   "), json(nullptr)}) {
        json sent = s;
        sent["default_exports_path"] = folder;
        EXPECT_EQ(ok("ca_save_settings", {{"settings", sent}})["default_exports_path"], folder) << folder.dump();
        EXPECT_EQ(text("SELECT quote(default_exports_path) FROM ca_settings WHERE id = 'default'"),
                  folder.is_null() ? "NULL" : "'" + folder.get<std::string>() + "'");
    }
}

// Each command's arguments are read in order before anything is locked or
// written: the first bad one is named, even when a later one is missing too.
TEST_F(CaLedger, ArgumentsRefusedBeforeTheBody) {
    const json filter = {{"matter_id", nullptr}, {"bank_account_id", nullptr}, {"status", nullptr},
                         {"category", nullptr},  {"date_from", nullptr},       {"date_to", nullptr},
                         {"search", nullptr},    {"unallocated_only", false}};
    struct Case {
        std::string command;
        json args;
        std::string error;  // after "invalid args "
    } cases[] = {
        {"ca_list_ledger", {{"filter", filter}, {"viewerProfileId", "p"}},
         "`viewerIsMaster` for command `ca_list_ledger`: command ca_list_ledger missing required key viewerIsMaster"},
        {"ca_list_ledger", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", nullptr}},
         "`viewerIsMaster` for command `ca_list_ledger`: invalid type: null, expected a boolean"},
        {"ca_start_reconciliation", {{"bankAccountId", 5}},
         "`bankAccountId` for command `ca_start_reconciliation`: invalid type: integer `5`, expected a string"},
        {"ca_save_version", {{"matterId", matter_id_}},
         "`label` for command `ca_save_version`: command ca_save_version missing required key label"},
        {"ca_delete_transaction", {{"actorProfileId", nullptr}},
         "`id` for command `ca_delete_transaction`: command ca_delete_transaction missing required key id"},
        {"ca_accept_suggestions", {{"matterId", matter_id_}, {"sourceKeys", json::array({1})}},
         "`sourceKeys` for command `ca_accept_suggestions`: invalid type: integer `1`, expected a string"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(fail(k.command, k.args), "invalid args " + k.error) << k.command << " " << k.args.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliations"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_versions"), 0);
}

// An installation made before 2023's Regulations: the text the tool once
// seeded is replaced at the next start, a text the firm wrote is kept.
TEST_F(CaLedger, DisclaimerOf2014IsMigratedUnlessEdited) {
    const std::string old_text =
        "This tool assists with client account reconciliation and record-keeping only. It does not replace "
        "professional accounting judgment, statutory audit, or formal compliance with the Solicitors Accounts "
        "Regulations 2014 (as amended). All figures must be verified against bank statements and your practice "
        "accounting records.";
    const std::string edited = "Our own wording, citing the Regulations of 2014.";
    for (const std::string& before : {old_text, edited}) {
        exec("UPDATE ca_settings SET disclaimer_text = ?1", before);
        exec("DELETE FROM schema_migrations WHERE version = '016_client_account_regulations_2023'");
        state_.reset();
        ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
        const std::string after = settings()["disclaimer_text"];
        if (before == edited) EXPECT_EQ(after, edited);
        else EXPECT_NE(after.find("Solicitors Accounts Regulations 2023 (S.I. No. 118 of 2023)"), std::string::npos);
    }
}

TEST_F(CaLedger, DetailSaveAndVersions) {
    cloud_sync_on();
    json d = detail();
    EXPECT_EQ(d["schema_version"], 1);
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.1");
    d["meta"]["mode"] = "full";
    d["meta"]["notes"] = "Funds due on closing";
    d["transactions"] = json::array({tx(99)});  // the ledger changes only through its own commands
    d["meta"]["catalog_version"] = "1999.1";       // fixed by the tool, whatever is sent
    d["schema_version"] = 7;
    json saved = ok("ca_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.1");
    EXPECT_EQ(saved["schema_version"], 1);
    EXPECT_EQ(saved["meta"]["mode"], "full");
    EXPECT_EQ(saved["meta"]["notes"], "Funds due on closing");
    EXPECT_TRUE(saved["transactions"].empty());
    EXPECT_EQ(saved["updated_at"], detail()["updated_at"]);
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + matter_id_ +
                   "' AND tool_id = 'client-account'"),
              "{\"balance_cents\":0,\"meta\":{\"catalog_version\":\"2026.1\",\"default_bank_account_id\":\"" +
                  account_id_ + "\",\"last_synced_at\":null,\"mode\":\"full\",\"notes\":\"Funds due on closing\"},"
                  "\"schema_version\":1,\"transaction_count\":0}");
    // Announced to the vault and the outbox as the matter's tool document.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = '" + matter_id_ + "__client-account'"), 1);
    create(tx(5));
    create(tx(5, "credit", "receipt", "client_money", "pending", std::string()));  // no matter: nothing to announce
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id LIKE '%__client-account'"), 2);
    exec("UPDATE ca_matter_meta SET mode = 'FULL'");
    EXPECT_EQ(detail()["meta"]["mode"], "quick");
    // A matter whose account was never opened keeps the mode and notes its
    // first save sends: a save answering success stores what it was given.
    const std::string unopened = new_matter("Never opened");
    ASSERT_EQ(count("SELECT COUNT(*) FROM ca_matter_meta WHERE matter_id = '" + unopened + "'"), 0);
    json first = d;
    first["matter_id"] = unopened;
    first["meta"]["notes"] = "Deposit lodged by the purchaser";
    json kept = ok("ca_save_detail", {{"detail", first}});
    EXPECT_EQ(kept["meta"]["mode"], "full");
    EXPECT_EQ(kept["meta"]["notes"], "Deposit lodged by the purchaser");
    EXPECT_EQ(detail(unopened)["meta"]["notes"], "Deposit lodged by the purchaser");

    ok("ca_save_version", {{"matterId", matter_id_}, {"label", "Before completion"}});
    create(tx(1000));
    ok("ca_save_version", {{"matterId", matter_id_}, {"label", ""}});
    json versions = ok("ca_list_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0]["label"], "");
    EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>())["balance_cents"], 1005);
    // A label used again is another snapshot, listed first.
    json again = ok("ca_save_version", {{"matterId", matter_id_}, {"label", "Before completion"}});
    versions = ok("ca_list_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0], again);
    EXPECT_EQ(versions[2]["label"], "Before completion");
    EXPECT_NE(versions[2]["id"], again["id"]);
    // Entries sent back changed with the document stay as the ledger holds them.
    json held = detail();
    json changed = held;
    for (auto& t : changed["transactions"]) {
        t["amount_cents"] = 1;
        t["description"] = "Changed on the page";
    }
    EXPECT_EQ(ok("ca_save_detail", {{"detail", changed}})["transactions"], held["transactions"]);
    // A matter that is not there is refused by the matter read, and nothing
    // is written for it.
    for (const char* command : {"ca_get_detail", "ca_sync_matter", "ca_load_sample_data"}) {
        EXPECT_EQ(fail(command, {{"matterId", "nope"}}), "Not found: Matter not found: nope") << command;
        EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM ca_matter_meta WHERE matter_id = 'nope') + "
                        "(SELECT COUNT(*) FROM ca_transactions WHERE matter_id = 'nope')"),
                  0)
            << command;
    }
    EXPECT_EQ(ok("ca_get_default_exports_path"), ok("get_default_exports_path"));
    // The tool's own export folder is for its exports, not the default it answers.
    exec("UPDATE ca_settings SET default_exports_path = ?1", (outside_.path() / "ca-own").string());
    EXPECT_EQ(ok("ca_get_default_exports_path"), ok("get_default_exports_path"));
}

// The document the workspace sends back, as `ca_save_detail` reads it: the
// mode by its exact name or as a one-member object, the meta's three
// nullable texts optional and everything else required, the array forms at
// their exact lengths, whole numbers that fit, keys the records lack passed
// over and a key written twice refused, in each of the three records. A
// refused document leaves the stored mode as it was.
TEST_F(CaLedger, TheSentDocumentReadsByItsRecordsRules) {
    const json fresh = detail();
    json flag = {{"id", "f1"}, {"matter_id", matter_id_}, {"flag_type", "negative_balance"}, {"severity", "red"},
                 {"title", "t"}, {"description", "d"}, {"suggested_action", "s"}, {"status", "acknowledged"},
                 {"detected_at", "2026-01-01T10:00:00+01:00"}, {"resolved_at", "whenever"},
                 {"resolved_by_profile_id", nullptr}, {"created_at", "2026-01-01T09:00:00Z"},
                 {"updated_at", "2026-01-01T09:00:00Z"}};
    auto with = [&](auto change) {
        json d = fresh;
        d["meta"]["mode"] = "full";
        d["compliance_flags"] = json::array({flag});
        change(d);
        return d;
    };
    auto as_array = [&](const json& d) {
        json a = json::array();
        for (const char* k : {"schema_version", "matter_id", "meta", "transactions", "balance_cents", "traffic_light",
                              "compliance_flags", "created_at", "updated_at"})
            a.push_back(d[k]);
        return a;
    };
    const json flag_values = [&] {
        json a = json::array();
        for (const char* k : {"id", "matter_id", "flag_type", "severity", "title", "description", "suggested_action",
                              "status", "detected_at", "resolved_at", "resolved_by_profile_id", "created_at",
                              "updated_at"})
            a.push_back(flag[k]);
        return a;
    }();
    struct Case {
        std::string what;
        json sent;
        std::string refusal;  // "" when the document reads; it is then saved in full mode
    } cases[] = {
        {"as the page sends it", with([](json&) {}), ""},
        {"the mode as a one-member object", with([](json& d) { d["meta"]["mode"] = {{"full", nullptr}}; }), ""},
        {"the mode in another case", with([](json& d) { d["meta"]["mode"] = "Full"; }),
         "unknown variant `Full`, expected `quick` or `full`"},
        {"the mode with a blank", with([](json& d) { d["meta"]["mode"] = " full"; }),
         "unknown variant ` full`, expected `quick` or `full`"},
        {"the mode's object with a value", with([](json& d) { d["meta"]["mode"] = {{"full", 1}}; }),
         "invalid type: integer `1`, expected unit"},
        {"the mode's object with two keys", with([](json& d) { d["meta"]["mode"] = {{"full", nullptr}, {"quick", nullptr}}; }),
         "invalid value: map, expected map with a single key"},
        {"the mode as a number", with([](json& d) { d["meta"]["mode"] = 5; }),
         "invalid type: integer `5`, expected string or map"},
        {"the meta without its catalogue version", with([](json& d) { d["meta"].erase("catalog_version"); }),
         "missing field `catalog_version`"},
        {"the meta without its nullable texts", with([](json& d) {
             for (const char* k : {"notes", "default_bank_account_id", "last_synced_at"}) d["meta"].erase(k);
         }),
         ""},
        {"keys no record has", with([](json& d) {
             d["panel"] = "ledger";
             d["meta"]["dirty"] = true;
             d["compliance_flags"][0]["expanded"] = json::array({1});
         }),
         ""},
        {"a balance with a decimal point", with([](json& d) { d["balance_cents"] = 1.0; }),
         "invalid type: floating point `1.0`, expected i64"},
        {"a schema version past 32 bits", with([](json& d) { d["schema_version"] = 2147483648LL; }),
         "invalid value: integer `2147483648`, expected i32"},
        {"a schema version of -1", with([](json& d) { d["schema_version"] = -1; }), ""},
        {"the meta as its five values", with([](json& d) { d["meta"] = json::array({"full", nullptr, nullptr, "2026.1", nullptr}); }),
         ""},
        {"the meta as four values", with([](json& d) { d["meta"] = json::array({"full", nullptr, nullptr, "2026.1"}); }),
         "invalid length 4, expected struct CaMeta with 5 elements"},
        {"the meta as six values",
         with([](json& d) { d["meta"] = json::array({"full", nullptr, nullptr, "2026.1", nullptr, nullptr}); }),
         "invalid length 6, expected fewer elements in array"},
        {"the meta as a text", with([](json& d) { d["meta"] = "full"; }),
         "invalid type: string \"full\", expected struct CaMeta"},
        {"the document as its nine values", as_array(with([](json&) {})), ""},
        {"the document as eight values", [&] { json a = as_array(with([](json&) {})); a.erase(a.size() - 1); return a; }(),
         "invalid length 8, expected struct CaMatterDetail with 9 elements"},
        {"a flag as its thirteen values", with([&](json& d) { d["compliance_flags"] = json::array({flag_values}); }), ""},
        {"a flag as twelve values", with([&](json& d) {
             json a = flag_values;
             a.erase(a.size() - 1);
             d["compliance_flags"] = json::array({a});
         }),
         "invalid length 12, expected struct ComplianceFlag with 13 elements"},
        {"a flag's severity in another case", with([](json& d) { d["compliance_flags"][0]["severity"] = "Amber"; }),
         "unknown variant `Amber`, expected one of `info`, `amber`, `red`"},
        {"a flag's time without its offset",
         with([](json& d) { d["compliance_flags"][0]["detected_at"] = "2026-01-01T10:00:00"; }),
         "premature end of input"},
        {"a light that names none", with([](json& d) { d["traffic_light"] = "purple"; }),
         "unknown variant `purple`, expected one of `green`, `amber`, `red`"},
    };
    std::vector<Case> more(std::begin(cases), std::end(cases));
    for (const char* key : {"schema_version", "matter_id", "meta", "transactions", "balance_cents", "traffic_light",
                            "compliance_flags", "created_at", "updated_at"})
        more.push_back({std::string("no ") + key, with([&](json& d) { d.erase(key); }),
                        std::string("missing field `") + key + "`"});
    for (const char* key : {"id", "flag_type", "severity", "title", "description", "suggested_action", "status",
                            "detected_at", "created_at", "updated_at"})
        more.push_back({std::string("a flag without ") + key, with([&](json& d) { d["compliance_flags"][0].erase(key); }),
                        std::string("missing field `") + key + "`"});
    for (const auto& c : more) {
        SCOPED_TRACE(c.what);
        exec("UPDATE ca_matter_meta SET mode = 'quick'");
        if (c.refusal.empty()) {
            const json saved = ok("ca_save_detail", {{"detail", c.sent}});
            EXPECT_EQ(saved["meta"]["mode"], "full");
            EXPECT_EQ(saved["schema_version"], 1);
            EXPECT_EQ(saved["compliance_flags"], json::array());  // flags are the ledger's, never the page's
        } else {
            EXPECT_EQ(fail("ca_save_detail", {{"detail", c.sent}}),
                      "invalid args `detail` for command `ca_save_detail`: " + c.refusal);
        }
        EXPECT_EQ(text("SELECT mode FROM ca_matter_meta WHERE matter_id = '" + matter_id_ + "'"),
                  c.refusal.empty() ? "full" : "quick");
    }
    // A key written twice, in each record, as the page's own text.
    const std::string page = with([](json&) {}).dump();
    for (const auto& [after, key] : std::vector<std::pair<std::string, std::string>>{
             {"{", R"("balance_cents":0,)"}, {R"("meta":{)", R"("notes":null,)"}, {R"("compliance_flags":[{)", R"("status":"open",)"}}) {
        std::string twice = page;
        twice.insert(twice.find(after) + after.size(), key);
        auto read = tb::json::from_text<tb::client_account::CaMatterDetail>(twice);
        ASSERT_FALSE(read.ok()) << key;
        EXPECT_NE(read.error().message().find("duplicate field `" + key.substr(1, key.find('"', 1) - 1) + "`"),
                  std::string::npos)
            << read.error().message();
    }
}

// A stored mode reads as full only when it is exactly "full"; a save
// writes one of the two names exactly.
// The first read of a matter's account opens its row, in quick mode; later
// reads open nothing and keep its times. The default account shown is the
// firm's, whatever the row's own column holds.
TEST_F(CaLedger, TheFirstReadOpensTheMattersRowOnce) {
    const std::string rows = "SELECT COUNT(*) FROM ca_matter_meta WHERE matter_id = '" + matter_id_ + "'";
    ASSERT_EQ(count(rows), 0);
    const json first = detail();
    EXPECT_EQ(count(rows), 1);
    EXPECT_EQ(text("SELECT mode FROM ca_matter_meta WHERE matter_id = '" + matter_id_ + "'"), "quick");
    EXPECT_EQ(first["meta"]["mode"], "quick");
    exec("UPDATE ca_matter_meta SET default_bank_account_id = 'an-account-of-its-own'");
    const json second = detail();
    EXPECT_EQ(count(rows), 1);
    EXPECT_EQ(second["created_at"], first["created_at"]);
    EXPECT_EQ(second["updated_at"], first["updated_at"]);
    EXPECT_EQ(second["meta"]["default_bank_account_id"], account_id_);
}

TEST_F(CaLedger, AStoredModeIsFullOnlyByItsExactName) {
    detail();
    for (const auto& [stored, read] : std::vector<std::pair<std::string, std::string>>{
             {"full", "full"}, {"FULL", "quick"}, {"Full", "quick"}, {"", "quick"}, {" full", "quick"}, {"quick", "quick"}}) {
        exec("UPDATE ca_matter_meta SET mode = ?1", stored);
        const json d = detail();
        EXPECT_EQ(d["meta"]["mode"], read) << "[" << stored << "]";
        ok("ca_save_detail", {{"detail", d}});
        EXPECT_EQ(text("SELECT mode FROM ca_matter_meta WHERE matter_id = '" + matter_id_ + "'"), read) << "[" << stored << "]";
    }
}

// The document lists the matter's live rows by their date and then their
// place, whatever order they were made in, and writes every key of itself
// and of its settings block in field order. Its own times come from the
// settings row: one that is no time reads as the current time, one with an
// offset as the same instant in UTC.
TEST_F(CaLedger, TheDocumentListsLiveRowsByDateThenPlaceAndReadsItsTimesLeniently) {
    struct Row {
        const char* date;
        int place;
        const char* name;
        bool deleted;
    } rows[] = {
        {"2026-03-02", 5, "second day, place 5", false}, {"2026-03-01", 9, "first day, place 9", false},
        {"2026-03-02", 1, "second day, place 1", false}, {"2026-02-01", 0, "removed", true},
        {"2026-03-02", -3, "second day, place -3", false},
    };
    for (const auto& r : rows) {
        json t = tx(100);
        t["transaction_date"] = r.date;
        t["sort_order"] = r.place;
        t["description"] = r.name;
        const json made = create(t);
        if (r.deleted) ok("ca_delete_transaction", {{"id", made["id"]}, {"actorProfileId", nullptr}});
    }
    detail();  // opens the matter's settings row
    const std::string day_before = tb::db::now_rfc3339().substr(0, 10);
    exec("UPDATE ca_matter_meta SET created_at = 'not a time', updated_at = '2026-05-01 10:00:00+02:00' "
         "WHERE matter_id = ?1",
         matter_id_);
    const tb::Answer answer = call("ca_get_detail", {{"matterId", matter_id_}});
    ASSERT_TRUE(answer.ok) << answer.error_text();
    const auto d = nlohmann::ordered_json::parse(answer.json);
    const std::string day_after = tb::db::now_rfc3339().substr(0, 10);
    std::vector<std::string> listed;
    for (const auto& t : d["transactions"]) listed.push_back(t["description"]);
    EXPECT_EQ(listed, (std::vector<std::string>{"first day, place 9", "second day, place -3", "second day, place 1",
                                                "second day, place 5"}));
    EXPECT_EQ(d["balance_cents"], 400);

    std::vector<std::string> keys, meta_keys;
    for (const auto& item : d.items()) keys.push_back(item.key());
    for (const auto& item : d["meta"].items()) meta_keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "matter_id", "meta", "transactions", "balance_cents",
                                              "traffic_light", "compliance_flags", "created_at", "updated_at"}));
    EXPECT_EQ(meta_keys, (std::vector<std::string>{"mode", "default_bank_account_id", "notes", "catalog_version",
                                                   "last_synced_at"}));

    const std::string created = d["created_at"];
    EXPECT_TRUE(created.substr(0, 10) == day_before || created.substr(0, 10) == day_after) << created;
    EXPECT_EQ(d["updated_at"], "2026-05-01T08:00:00Z");
}

// The matter's trail holds its own entries and those of unallocated money,
// newest first, at most 200.
TEST_F(CaLedger, AuditTrail) {
    json unallocated = create(tx(100, "credit", "receipt", "client_money", "pending", std::string()));
    create(tx(100, "credit", "receipt", "client_money", "pending", new_matter("Elsewhere")));
    json mine = create(tx(100));
    json log = ok("ca_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["transaction_id"], mine["id"]);
    EXPECT_EQ(log[1]["transaction_id"], unallocated["id"]);
    EXPECT_NULL_MEMBER(log[1], "matter_id");
    EXPECT_NULL_MEMBER(log[1], "details_json");
    for (int i = 0; i < 210; ++i)
        exec("INSERT INTO ca_audit_log (id, matter_id, action, created_at) VALUES (?1, ?2, 'update', "
             "'2026-01-01T00:00:00Z')",
             "a" + std::to_string(i), matter_id_);
    log = ok("ca_list_audit_log", {{"matterId", matter_id_}});
    EXPECT_EQ(log.size(), 200u);
    EXPECT_EQ(log[0]["transaction_id"], mine["id"]);
}

// An export's row names the matter alone; its details hold the manifest as
// text, or null for an export that has none.
TEST_F(CaLedger, AnExportIsLoggedWithItsManifestOrNull) {
    const std::vector<std::pair<std::optional<std::string>, json>> cases = {
        {std::string("{\"files\":1}"), "{\"files\":1}"},
        {std::nullopt, nullptr},
    };
    for (const auto& [manifest, shown] : cases) {
        {
            auto db = state_->lock_db();
            ASSERT_TRUE(db.ok());
            auto r = tb::client_account::log_ca_export(db.value().conn(), matter_id_, "ledger", "/exports/Client_Ledger.pdf", manifest);
            ASSERT_TRUE(r.ok()) << r.error().message();
        }
        const json entry = ok("ca_list_audit_log", {{"matterId", matter_id_}})[0];
        EXPECT_EQ(entry["action"], "export");
        EXPECT_EQ(entry["matter_id"], matter_id_);
        EXPECT_NULL_MEMBER(entry, "transaction_id");
        EXPECT_NULL_MEMBER(entry, "actor_profile_id");
        EXPECT_EQ(entry["details_json"],
                  json({{"export_type", "ledger"}, {"file_path", "/exports/Client_Ledger.pdf"}, {"manifest", shown}})
                      .dump());
    }
}

// A removed matter takes its own state with it, while the money it moved
// stays on the books unallocated; a removed bank account takes everything
// booked or imported on it.
TEST_F(CaLedger, AMattersStateGoesWithItAndItsLedgerStaysWhileAnAccountTakesAllItHolds) {
    const std::string other = new_matter("Second matter");
    exec("INSERT INTO ca_bank_accounts (id, name, created_at, updated_at) VALUES ('acc2', 'Second', 'x', 'x')");
    for (const std::string& m : {matter_id_, other}) {
        exec("INSERT OR IGNORE INTO ca_matter_meta (matter_id, created_at, updated_at) VALUES (?1, 'x', 'x')", m);
        exec("INSERT INTO ca_versions (id, matter_id, created_at) VALUES (?1, ?2, 'x')", "v-" + m, m);
        exec("INSERT INTO ca_interest_accruals (id, matter_id, accrual_date, created_at) VALUES (?1, ?2, 'd', 'x')",
             "i-" + m, m);
        // The same item posted on each matter: one live row per matter and key.
        exec("INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, source_key, created_at, "
             "updated_at) VALUES (?1, ?2, ?3, 'd', 'hub:fee', 'x', 'x')",
             "t-" + m, m, account_id_);
        exec("INSERT INTO ca_compliance_flags (id, matter_id, flag_type, detected_at, created_at, updated_at) "
             "VALUES (?1, ?2, 'overdrawn', 'x', 'x', 'x')",
             "f-" + m, m);
        exec("INSERT INTO ca_audit_log (id, matter_id, action, created_at) VALUES (?1, ?2, 'probe', 'x')", "a-" + m, m);
    }
    // Both matters removed: their two rows of one key both stand, unallocated.
    for (const std::string& m : {matter_id_, other}) exec("DELETE FROM matters WHERE id = ?1", m);
    for (const char* table : {"ca_matter_meta", "ca_versions", "ca_interest_accruals"})
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + std::string(table) + " WHERE matter_id IN ('" + matter_id_ + "', '" +
                        other + "')"),
                  0)
            << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE source_key = 'hub:fee' AND matter_id IS NULL "
                    "AND deleted_at IS NULL"),
              2);
    for (const char* kept : {"SELECT COUNT(*) FROM ca_compliance_flags WHERE id LIKE 'f-%' AND matter_id IS NULL",
                             "SELECT COUNT(*) FROM ca_audit_log WHERE id LIKE 'a-%' AND matter_id IS NULL"})
        EXPECT_EQ(count(kept), 2) << kept;

    // The second account's rows, down to a reconciliation's items, go with
    // it; an item elsewhere naming one of its transactions holds no reference
    // and stays.
    exec("INSERT INTO ca_transactions (id, bank_account_id, transaction_date, created_at, updated_at) "
         "VALUES ('t-acc2', 'acc2', 'd', 'x', 'x');"
         "INSERT INTO ca_bank_imports (id, bank_account_id, import_date, created_at, updated_at) "
         "VALUES ('imp2', 'acc2', 'd', 'x', 'x');"
         "INSERT INTO ca_bank_statement_lines (id, import_id, bank_account_id, line_date, created_at, updated_at) "
         "VALUES ('line2', 'imp2', 'acc2', 'd', 'x', 'x');"
         "INSERT INTO ca_reconciliations (id, bank_account_id, period_start, period_end, created_at, updated_at) "
         "VALUES ('rec2', 'acc2', 'a', 'b', 'x', 'x');"
         "INSERT INTO ca_reconciliation_items (id, reconciliation_id, transaction_id, created_at) "
         "VALUES ('item2', 'rec2', 't-acc2', 'x');");
    exec("INSERT INTO ca_reconciliations (id, bank_account_id, period_start, period_end, created_at, updated_at) "
         "VALUES ('rec1', ?1, 'a', 'b', 'x', 'x')",
         account_id_);
    exec("INSERT INTO ca_reconciliation_items (id, reconciliation_id, transaction_id, created_at) "
         "VALUES ('item1', 'rec1', 't-acc2', 'x')");
    exec("DELETE FROM ca_bank_accounts WHERE id = 'acc2'");
    for (const char* gone : {"SELECT COUNT(*) FROM ca_transactions WHERE bank_account_id = 'acc2'",
                             "SELECT COUNT(*) FROM ca_bank_imports WHERE id = 'imp2'",
                             "SELECT COUNT(*) FROM ca_bank_statement_lines WHERE id = 'line2'",
                             "SELECT COUNT(*) FROM ca_reconciliations WHERE id = 'rec2'",
                             "SELECT COUNT(*) FROM ca_reconciliation_items WHERE id = 'item2'"})
        EXPECT_EQ(count(gone), 0) << gone;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliation_items WHERE id = 'item1' AND transaction_id = 't-acc2'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE source_key = 'hub:fee'"), 2);
}

}  // namespace
}  // namespace tbtest
