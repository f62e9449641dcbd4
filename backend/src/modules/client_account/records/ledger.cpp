/*
 * Supplies the JSON field lists for ledger transactions, bank accounts, audit entries and saved
 * versions. Each list follows its struct's member order, which makes a forgotten field easy to
 * spot when the two are compared.
 */
#include "modules/client_account/records/ledger.hpp"

#include "json/describe.hpp"

namespace tb::client_account {

// Amounts go out as integer cents without a direction of their own, so a reader needs the
// direction field beside them: 1250 with "debit" is 12.50 leaving the account. In the audit and
// version records, details_json and snapshot_json are string members holding JSON text.
TB_JSON_RECORD_IMPL(Transaction, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(bank_account_id),
                    TB_F(transaction_date), TB_F(value_date), TB_F(transaction_type), TB_F(category), TB_F(direction),
                    TB_F(amount_cents), TB_F(vat_amount_cents), TB_F(net_amount_cents), TB_F(description),
                    TB_F(reference), TB_F(payee_payer), TB_F(status), TB_F(source_type), TB_F(source_tool),
                    TB_F(source_ref), TB_F(source_key), TB_F(reconciliation_id), TB_F(bank_statement_line_id),
                    TB_F(matched_transaction_id), TB_F(assigned_profile_id), TB_F(notes), TB_F(sort_order),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(BankAccount, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(account_type),
                    TB_F(bank_name), TB_F(sort_code), TB_F(account_number), TB_F(iban), TB_F(currency),
                    TB_F(is_active), TB_F(is_default_client_account), TB_F(opening_balance_cents),
                    TB_F(opening_balance_date), TB_F(notes), TB_F(sort_order), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(CaAuditEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(transaction_id),
                    TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(CaVersion, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label),
                    TB_F(snapshot_json), TB_F(created_at))

}  // namespace tb::client_account
