#include "modules/client_account/db/requested_money.hpp"

#include "db/app_meta.hpp"
#include "modules/client_account/commands/commit.hpp"
#include "modules/client_account/db/store.hpp"
#include "services/completion/readiness_facts.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::client_account {

namespace {

Result<client_services::LedgerFigures> figures(db::Connection& c, const std::string& matter_id) {
    TB_TRY(CaMatterDetail d, load_ca_detail(c, matter_id));
    client_services::LedgerFigures f;
    f.balance_cents = d.balance_cents;
    // Held at the largest figure rather than wrapped: wrapped below zero, it
    // made the completion balance still to come from the client a fortune.
    for (const auto& tx : d.transactions)
        if (tx.source_type != SourceType::suggested && tx.direction == TransactionDirection::credit &&
            (tx.status == TransactionStatus::cleared || tx.status == TransactionStatus::reconciled))
            f.cleared_credits_cents = completion::add_cents(f.cleared_credits_cents, tx.amount_cents);
    return f;
}

Result<std::optional<client_services::ClientBankDetails>> client_bank(db::Connection& c) {
    TB_TRY(std::vector<BankAccount> accounts, list_bank_accounts(c));
    if (accounts.empty()) return std::optional<client_services::ClientBankDetails>{};
    // The account the expected receipt is booked to (`open_expected_receipt`),
    // chosen by the one rule, so the letter never asks the client to pay into
    // another account than the ledger expects the money in.
    TB_TRY(std::string booked, default_client_bank_account(c));
    const BankAccount* chosen = &accounts.front();
    for (const auto& a : accounts)
        if (a.id == booked) {
            chosen = &a;
            break;
        }
    return std::optional<client_services::ClientBankDetails>(client_services::ClientBankDetails{
        chosen->bank_name.value_or(""), chosen->sort_code.value_or(""), chosen->account_number.value_or(""),
        chosen->iban.value_or("")});
}

// Kept as the ledger's own suggestions are: it counts in nothing until the
// user accepts it and records the money as received. Only a firm with no
// account is refused as having none; a failing read is the request's error.
Result<std::string> open_expected_receipt(db::Connection& c, const client_services::ExpectedReceipt& r) {
    TB_TRY(std::optional<std::string> account, default_client_bank_account_if_any(c));
    if (!account) return AppError::validation("No client bank account configured");
    Transaction t = new_ca_transaction(r.matter_id, *account);
    t.transaction_type = TransactionType::receipt;
    t.category = TransactionCategory::client_money;
    t.direction = TransactionDirection::credit;
    t.amount_cents = t.net_amount_cents = r.amount_cents;
    t.description = r.description;
    t.reference = r.reference;
    t.payee_payer = r.payer;
    t.status = TransactionStatus::pending;
    t.source_type = SourceType::suggested;
    t.source_tool = r.source_tool;
    t.source_ref = r.source_ref;
    t.source_key = r.source_key;
    t.notes = r.notes;
    TB_TRY_VOID(insert_ca_transaction(c, t));
    // Its creation is in the ledger's audit trail like any other entry's,
    // made by no profile: the request, not a user, opened it.
    TB_TRY_VOID(insert_ca_audit_entry(c, t.matter_id, t.id, "create", std::nullopt, std::nullopt));
    TB_TRY_VOID(commit_ledger_change(c, no_page_events(), r.matter_id));
    return t.id;
}

}  // namespace

client_services::Ledger ledger_for_client_services() { return {figures, client_bank, open_expected_receipt}; }

}  // namespace tb::client_account
