#pragma once
// The client account's entries as the benches that write them send them.
#include <string>

#include <nlohmann/json.hpp>

namespace tbbench {

// The account the benches book their entries to: the firm's default client
// bank account, or its first.
inline constexpr const char* kClientBankAccountSql =
    "SELECT id FROM ca_bank_accounts WHERE deleted_at IS NULL ORDER BY is_default_client_account DESC, sort_order "
    "LIMIT 1";

// A payment booked by hand, as the page sends it: a cheque not yet on any
// statement, so the reconciliation's outstanding list gains it.
inline std::string payment(const std::string& account, const std::string& matter_id, int n) {
    using nlohmann::json;
    return json{{"transaction",
                 {{"id", ""}, {"matter_id", matter_id}, {"bank_account_id", account},
                  {"transaction_date", "2025-12-20"}, {"value_date", nullptr}, {"transaction_type", "payment"},
                  {"category", "client_money"}, {"direction", "debit"}, {"amount_cents", 5000 + n},
                  {"vat_amount_cents", 0}, {"net_amount_cents", 5000 + n},
                  {"description", "Cheque " + std::to_string(n) + " to the Land Registry"}, {"reference", nullptr},
                  {"payee_payer", "Tailte Éireann"}, {"status", "cleared"}, {"source_type", "manual"},
                  {"source_tool", "manual"}, {"source_ref", nullptr}, {"source_key", nullptr},
                  {"reconciliation_id", nullptr}, {"bank_statement_line_id", nullptr},
                  {"matched_transaction_id", nullptr}, {"assigned_profile_id", nullptr}, {"notes", nullptr},
                  {"sort_order", 0}, {"created_at", "2025-12-20T09:00:00Z"}, {"updated_at", "2025-12-20T09:00:00Z"}}},
                {"actorProfileId", nullptr}}
        .dump();
}

}  // namespace tbbench
