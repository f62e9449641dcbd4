#pragma once
// The books: one ledger transaction, one of the firm's bank accounts, one
// entry of the audit trail and one saved version of a matter's document.
// Amounts are integer cents and hold magnitudes: the direction says which
// way the money moved.
#include <cstdint>
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/client_account/records/enums.hpp"

namespace tb::client_account {

struct Transaction {
    std::string id;
    std::optional<std::string> matter_id;  // none: unallocated client money
    std::string bank_account_id;
    std::string transaction_date;  // "%Y-%m-%d"
    std::optional<std::string> value_date;
    TransactionType transaction_type = TransactionType::receipt;
    TransactionCategory category = TransactionCategory::client_money;
    TransactionDirection direction = TransactionDirection::credit;
    std::int64_t amount_cents = 0;  // the gross amount
    std::int64_t vat_amount_cents = 0;
    std::int64_t net_amount_cents = 0;
    std::string description;
    std::optional<std::string> reference;
    std::optional<std::string> payee_payer;
    TransactionStatus status = TransactionStatus::pending;
    SourceType source_type = SourceType::manual;
    std::string source_tool = "manual";
    std::optional<std::string> source_ref;
    std::optional<std::string> source_key;
    std::optional<std::string> reconciliation_id;
    std::optional<std::string> bank_statement_line_id;
    std::optional<std::string> matched_transaction_id;
    std::optional<std::string> assigned_profile_id;
    std::optional<std::string> notes;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const Transaction&) const = default;
};
TB_JSON_RECORD(Transaction)

struct BankAccount {
    std::string id;
    std::string name;
    AccountType account_type = AccountType::client;
    std::optional<std::string> bank_name;
    std::optional<std::string> sort_code;
    std::optional<std::string> account_number;
    std::optional<std::string> iban;
    std::string currency = "EUR";
    bool is_active = true;
    bool is_default_client_account = false;
    std::int64_t opening_balance_cents = 0;
    std::optional<std::string> opening_balance_date;
    std::optional<std::string> notes;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const BankAccount&) const = default;
};
TB_JSON_RECORD(BankAccount)

struct CaAuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> transaction_id;
    std::string action;  // "create", "update", "delete", "accept", "export"
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    json::UtcDateTime created_at;
    bool operator==(const CaAuditEntry&) const = default;
};
TB_JSON_RECORD(CaAuditEntry)

struct CaVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;  // the matter's document as it was read
    json::UtcDateTime created_at;
    bool operator==(const CaVersion&) const = default;
};
TB_JSON_RECORD(CaVersion)

}  // namespace tb::client_account
