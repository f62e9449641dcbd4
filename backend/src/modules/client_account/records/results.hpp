#pragma once
// What the firm-wide views and the expected entries answer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/client_account/records/enums.hpp"
#include "modules/client_account/records/detail.hpp"
#include "modules/client_account/records/ledger.hpp"

namespace tb::client_account {

// One line of the firm ledger.
struct LedgerEntry {
    Transaction transaction;
    std::optional<std::string> matter_id;
    std::string matter_title;  // "Unallocated" without a matter
    std::optional<std::string> matter_reference;
    std::optional<std::string> profile_id;
    std::optional<std::string> client_name;
    // The balance of the lines listed, in date order, after this one (a void
    // line leaves it as it was).
    std::int64_t running_balance_cents = 0;
    bool operator==(const LedgerEntry&) const = default;
};
TB_JSON_RECORD(LedgerEntry)
using CaLedgerLine = LedgerEntry;

struct AccountsStats {
    std::int64_t total_funds_cents = 0;
    std::int32_t matter_count = 0;
    std::int32_t negative_balance_count = 0;
    std::int64_t unallocated_cents = 0;
    std::int32_t open_flags = 0;
    std::int32_t red_flags = 0;
    std::int32_t open_reconciliations = 0;
    bool operator==(const AccountsStats&) const = default;
};
TB_JSON_RECORD(AccountsStats)
using CaAccountsStats = AccountsStats;

struct DashboardStats {
    AccountsStats accounts;
    std::int64_t aged_over_90_days_cents = 0;
    bool recon_overdue = false;
    // The firm's bank accounts' own checks (overdrawn, misnamed), worked out
    // for each answer.
    std::vector<ComplianceFlag> bank_account_flags;
    bool operator==(const DashboardStats&) const = default;
};
TB_JSON_RECORD(DashboardStats)
using CaDashboardStats = DashboardStats;

// The preview page of a matter's ledger and its figures.
struct CaPreview {
    std::string html;
    AccountsStats stats;
    bool operator==(const CaPreview&) const = default;
};
TB_JSON_RECORD(CaPreview)

// Money another tool says the client account will see.
struct CaSuggestion {
    std::string source_key;
    std::string source_tool;
    std::string title;
    std::string description;
    std::int64_t amount_cents = 0;  // a magnitude
    TransactionType transaction_type = TransactionType::receipt;
    TransactionCategory category = TransactionCategory::client_money;
    TransactionDirection direction = TransactionDirection::credit;
    std::optional<std::string> transaction_date;
    std::string reason;
    bool operator==(const CaSuggestion&) const = default;
};
TB_JSON_RECORD(CaSuggestion)

struct CaSyncResult {
    std::string matter_id;
    std::int32_t suggested = 0;  // rows this sync added
    std::vector<std::string> sources;  // distinct source tools, byte order
    bool operator==(const CaSyncResult&) const = default;
};
TB_JSON_RECORD(CaSyncResult)

}  // namespace tb::client_account
