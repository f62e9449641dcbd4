// The record readers' cases that differ from the generic rules, and the
// engines against worked figures.
#include "client_account/ca_fixture.hpp"
#include "modules/client_account/engine/compliance.hpp"
#include "modules/client_account/engine/matter_types.hpp"
#include "modules/client_account/engine/money.hpp"
#include "modules/client_account/engine/vat.hpp"
#include "modules/client_account/records/settings.hpp"

namespace tbtest {
namespace {

using namespace tb::client_account;

TEST(CaRecords, ColumnMapAndFilterForms) {
    struct Case {
        std::string name;
        json value;
        std::string error;  // empty: accepted
    } maps[] = {
        {"all null", json::object(), ""},
        {"array of six", json::array({0, 1, 2, nullptr, nullptr, 3}), ""},
        // The four roles a column map had before the money-out and money-in columns.
        {"array of four", json::array({0, 1, 2, nullptr}), ""},
        {"array of three", json::array({0, 1, 2}), "invalid length 3, expected struct CsvColumnMap with 4 elements"},
        {"object of four", {{"date_col", 0}, {"description_col", 1}, {"amount_col", 2}, {"reference_col", nullptr}}, ""},
        {"negative", {{"date_col", -1}}, "invalid value: integer `-1`, expected u64"},
    };
    for (const auto& k : maps) {
        auto r = tb::json::from_value<CsvColumnMap>(k.value);
        if (k.error.empty()) {
            EXPECT_TRUE(r.ok()) << k.name;
        } else {
            ASSERT_FALSE(r.ok()) << k.name;
            EXPECT_EQ(r.error().detail(), k.error) << k.name;
        }
    }
    auto six = tb::json::from_value<CsvColumnMap>(json::array({0, 1, 2, nullptr, nullptr, 3}));
    ASSERT_TRUE(six.ok());
    EXPECT_EQ(*six->amount_col, 2u);
    EXPECT_FALSE(six->reference_col);
    EXPECT_EQ(*six->credit_col, 3u);
    auto four = tb::json::from_value<CsvColumnMap>(json::array({3, 1, 2, 0}));
    ASSERT_TRUE(four.ok());
    EXPECT_EQ(four.value(), (CsvColumnMap{3, 1, 2, 0, std::nullopt, std::nullopt}));
    EXPECT_TRUE(tb::json::from_value<AccountsFilter>(json{{"unallocated_only", false}}).ok());
    EXPECT_FALSE(tb::json::from_value<AccountsFilter>(json{{"unallocated_only", false}, {"status", 3}}).ok());
    const std::pair<json, std::string> refused_filters[] = {
        {json::object(), "missing field `unallocated_only`"},
        {json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}),
         "invalid length 7, expected struct AccountsFilter with 8 elements"},
    };
    for (const auto& [sent, error] : refused_filters) {
        auto r = tb::json::from_value<AccountsFilter>(sent);
        ASSERT_FALSE(r.ok()) << sent;
        EXPECT_EQ(r.error().detail(), error);
    }
    auto eight = tb::json::from_value<AccountsFilter>(
        json::array({"m1", nullptr, "cleared", nullptr, "2026-01-01", nullptr, "Byrne", true}));
    ASSERT_TRUE(eight.ok());
    EXPECT_EQ(eight.value(), (AccountsFilter{"m1", std::nullopt, "cleared", std::nullopt, "2026-01-01", std::nullopt,
                                             "Byrne", true}));
}

// Only the conveyancing types take the client account by themselves; a name
// that is no type (another spelling included) is none of them.
TEST(CaEngine, OnlyConveyancingMattersTakeTheClientAccount) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"residential_purchase", true},    {"residential_sale", true},     {"purchase_and_sale", true},
        {"remortgage_transfer", true},     {"probate_estate_sale", true},  {"commercial_property", true},
        {"probate_administration", false}, {"will_estate_planning", false}, {"litigation_general", false},
        {"family_law", false},             {"other", false},               {"Residential_Sale", false},
        {"", false},
    };
    for (const auto& [type, joins] : cases) EXPECT_EQ(is_client_account_matter_type(type), joins) << type;
}

// Each rule's own flag, in the rules' order; the firm-level ones only where
// no matter is given and the figure calls for them.
TEST(CaEngine, ComplianceRulesInTheirOrder) {
    struct Case {
        std::string name;
        CaFlagContext in;
        std::vector<std::string> types;
        std::string last_description;  // of the last flag; empty: not checked
    };
    auto ctx = [](std::optional<std::string> matter, std::int64_t balance, std::int64_t unallocated, bool office,
                  bool closed, std::optional<std::int32_t> days, std::int32_t overdue = 30) {
        CaFlagContext c;
        c.matter_id = std::move(matter);
        c.balance_cents = balance;
        c.unallocated_cents = unallocated;
        c.office_money = office;
        c.closed_with_balance = closed;
        c.days_since_reconciliation = days;
        c.overdue_days = overdue;
        return c;
    };
    const Case cases[] = {
        {"nothing wrong", ctx("m1", 0, 0, false, false, std::nullopt), {}, ""},
        {"one cent short", ctx("m1", -1, 0, false, false, std::nullopt), {"negative_balance"}, ""},
        {"closed and short", ctx("m1", -500, 0, false, true, std::nullopt), {"negative_balance", "stale_balance"}, ""},
        {"unallocated on a matter", ctx("m1", 0, 12345, false, false, std::nullopt), {}, ""},
        {"unallocated, firm level", ctx(std::nullopt, 0, 12345, true, false, std::nullopt),
         {"unallocated_funds", "mixed_funds"}, "Office money category detected on client account ledger."},
        {"unallocated alone", ctx(std::nullopt, 0, 12345, false, false, std::nullopt), {"unallocated_funds"},
         "€123.45 held without matter allocation."},
        {"reconciled in time", ctx(std::nullopt, 0, 0, false, false, 30), {}, ""},
        {"reconciliation overdue", ctx(std::nullopt, 0, 0, false, true, 45),
         {"stale_balance", "recon_overdue"}, "No completed reconciliation in 45 days."},
        {"a shorter threshold", ctx("m1", 0, 0, false, false, 8, 7), {"recon_overdue"},
         "No completed reconciliation in 8 days."},
    };
    for (const auto& k : cases) {
        const auto flags = evaluate_ca_compliance(k.in);
        std::vector<std::string> types;
        for (const auto& f : flags) {
            types.push_back(f.flag_type);
            EXPECT_EQ(f.status, "open") << k.name;
            EXPECT_EQ(f.matter_id, k.in.matter_id) << k.name;
        }
        EXPECT_EQ(types, k.types) << k.name;
        if (!k.last_description.empty() && !flags.empty()) {
            EXPECT_EQ(flags.back().description, k.last_description) << k.name;
        }
    }
    const auto overdue = evaluate_ca_compliance(ctx(std::nullopt, 0, 0, false, false, 31));
    ASSERT_EQ(overdue.size(), 1u);
    EXPECT_EQ(overdue[0].severity, FlagSeverity::amber);
    EXPECT_EQ(overdue[0].title, "Reconciliation overdue");
    EXPECT_EQ(overdue[0].suggested_action, "Complete bank reconciliation for the client account.");
}

TEST(CaEngine, CentsFromTheDecimalDigits) {
    struct Case {
        double euros;
        std::int64_t cents;
    } cases[] = {{35.125, 3513}, {1.005, 101}, {1500.0, 150000}, {0.01, 1}, {-250.0, -25000}, {5000.5, 500050},
                 {0.004, 0},     {-0.005, -1}, {1e18, INT64_MAX}, {1e-70, 0},
                 // Figures whose cents pass the 64-bit range take its nearest end.
                 {9e16, 9000000000000000000}, {9.5e16, INT64_MAX}, {-9.5e16, INT64_MIN}};
    for (const auto& k : cases) EXPECT_EQ(cents_from_euros(k.euros), k.cents) << k.euros;
    EXPECT_FALSE(cents_from_euros(std::nan("")));
}

TEST(CaEngine, VatAtTwentyThree) {
    struct Case {
        std::int64_t gross, net;
    } cases[] = {{12300, 10000}, {61, 50}, {1, 1}, {123, 100}, {50000, 40650}};
    for (const auto& k : cases) {
        auto s = split_vat(TransactionType::receipt, TransactionCategory::professional_fee, k.gross, 23.0);
        EXPECT_EQ(s.net_cents, k.net) << k.gross;
        EXPECT_EQ(s.vat_cents, k.gross - k.net) << k.gross;
    }
    // Grosses no double holds exactly (past what the ledger takes, as a row
    // stored by an older build may hold), at a rate too small to take a cent:
    // the net is never more than the gross.
    const struct {
        TransactionType type;
        TransactionCategory category;
        std::int64_t gross;
    } wide[] = {{TransactionType::receipt, TransactionCategory::professional_fee, 9007199254740995},
                {TransactionType::fee_draw, TransactionCategory::client_money, INT64_MAX}};
    for (const auto& k : wide) {
        auto s = split_vat(k.type, k.category, k.gross, 1e-300);
        EXPECT_EQ(s.net_cents, k.gross) << k.gross;
        EXPECT_EQ(s.vat_cents, 0) << k.gross;
    }
}

// Rates as typed in decimals: where the net is a true half cent (63 at 0.8%
// is 62.5 net, 14 at 12% is 12.5) it rounds away from zero, however near the
// binary quotient falls to it.
TEST(CaEngine, VatAtTypedRates) {
    struct Case {
        double rate;
        std::int64_t gross, net;
    } cases[] = {{0.8, 63, 63}, {0.8, 189, 188}, {2.4, 64, 63}, {9.2, 375, 343}, {4.8, 625, 596}, {13.5, 11350, 10000},
               {12.0, 14, 13}, {7.2, 67, 63}, {68.0, 21, 13}};
    for (const auto& k : cases) {
        auto s = split_vat(TransactionType::receipt, TransactionCategory::professional_fee, k.gross, k.rate);
        EXPECT_EQ(s.net_cents, k.net) << k.rate << " " << k.gross;
        EXPECT_EQ(s.vat_cents, k.gross - k.net) << k.rate << " " << k.gross;
    }
}

}  // namespace
}  // namespace tbtest
