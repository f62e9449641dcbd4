#pragma once
// The compliance rules over a matter's client money, the traffic light they
// give, and the balance they are judged on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/client_account/records/detail.hpp"

namespace tb::client_account {

// Money on the books: every live row that is not void and not a suggestion
// still waiting to be accepted (expected money is not held money).
bool counts_in_balance(const Transaction& tx);
std::int64_t ledger_balance(const std::vector<Transaction>& txs);
// Office money among the counted rows.
bool has_office_money(const std::vector<Transaction>& txs);

struct CaFlagContext {
    std::optional<std::string> matter_id;  // none: a firm-level check
    std::int64_t balance_cents = 0;
    std::int64_t unallocated_cents = 0;  // firm level only
    bool office_money = false;
    bool closed_with_balance = false;
    // Days since the last completed bank reconciliation, when known; over
    // `overdue_days` the account is overdue. A matter's detail gives none.
    std::optional<std::int32_t> days_since_reconciliation;
    std::int32_t overdue_days = 30;
};

// In this order: "negative_balance", "unallocated_funds" (firm level),
// "mixed_funds", "stale_balance", "recon_overdue"; each open, new id, the
// current time.
std::vector<ComplianceFlag> evaluate_ca_compliance(const CaFlagContext& in);

// One open flag with a new id, detected, created and updated at `at`.
ComplianceFlag new_compliance_flag(const std::optional<std::string>& matter_id, std::string flag_type,
                                   FlagSeverity severity, std::string title, std::string description,
                                   std::string suggested_action, const json::UtcDateTime& at);

// The firm-level checks of one client bank account: "overdrawn_account"
// (red) when its balance, on the firm's books or the latest statement, is
// below zero, and "account_name" (amber) when its name lacks the word
// "client". An office account is not checked.
std::vector<ComplianceFlag> evaluate_bank_account(const BankAccount& account, std::int64_t book_balance_cents,
                                                  std::optional<std::int64_t> statement_balance_cents);

// Red with an open red flag or a debit balance, amber with an open amber
// flag, else green.
TrafficLight traffic_light(const std::vector<ComplianceFlag>& flags, std::int64_t balance_cents);

}  // namespace tb::client_account
