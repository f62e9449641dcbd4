#include "modules/client_account/db/completion_facts.hpp"

#include <cstdint>

#include "modules/client_account/db/store.hpp"
#include "modules/client_account/engine/money.hpp"
#include "services/matter_autofill/drift.hpp"

namespace tb::client_account {

namespace {

// Money the firm actually holds: a row the user accepted (never a
// suggestion) whose funds have cleared the bank, reconciled ones included.
bool is_cleared_money(const Transaction& tx) {
    return tx.source_type != SourceType::suggested &&
           (tx.status == TransactionStatus::cleared || tx.status == TransactionStatus::reconciled);
}

}  // namespace

Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::vector<Transaction> rows, list_matter_transactions(c, matter_id));
    std::int64_t balance = 0;
    for (const auto& tx : rows)
        if (is_cleared_money(tx))
            balance = tx.direction == TransactionDirection::credit ? completion::add_cents(balance, tx.amount_cents)
                                                                   : completion::less_cents(balance, tx.amount_cents);
    completion::ReadinessFacts f;
    f.accepted_balance_cents = balance;
    return f;
}

// The hub's fee estimate against the suggestion the ledger keeps for it: the
// stored suggestions were worked out when the account last synced, so an
// estimate changed since (or never synced) shows here until the next sync.
Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    const auto estimate = m.case_profile.fee_estimate_eur;
    if (!estimate || !(*estimate > 0.0)) return {};
    const auto fee = cents_from_euros(*estimate);
    if (!fee) return {};
    TB_TRY(std::vector<Transaction> rows, list_matter_transactions(c, m.id));
    int hub = 0;
    int total = 0;
    bool agrees = false;
    for (const auto& tx : rows) {
        const bool from_hub = tx.source_key && *tx.source_key == "hub:fee_estimate";
        // Accepting the suggestion keeps its key and amount: the ledger then
        // holds the estimate as the user's own entry, which is no drift.
        if (from_hub && tx.amount_cents == *fee) agrees = true;
        if (tx.source_type != SourceType::suggested) continue;
        ++total;
        if (from_hub) ++hub;
    }
    if (agrees) return {};
    out.add("fee_estimate", "Fee estimate suggestion", autofill::eur_amount_text(*estimate),
            std::to_string(hub) + " hub suggestions (" + std::to_string(total) + " total)");
    return {};
}

}  // namespace tb::client_account
