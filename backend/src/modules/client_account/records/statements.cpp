/*
 * Sets out the JSON form of the bank side: previews, imports, match proposals, outstanding items
 * and reconciliations. BankStatementLine has no list here, so it does not travel as a JSON record
 * of its own. A CsvPreview holds a CsvColumnMap, whose form is set with the settings records.
 */
#include "modules/client_account/records/statements.hpp"

#include "json/describe.hpp"

namespace tb::client_account {

// Two markers recur below. skip_if_none is on the two ids of an OutstandingItem that apply to some
// kinds only, and with_default is on the two Reconciliation figures that are worked out on reading
// rather than stored.
TB_JSON_RECORD_IMPL(CsvPreview, ::tb::json::RecordOptions(), TB_F(headers), TB_F(rows), TB_F(detected_columns))
TB_JSON_RECORD_IMPL(BankImport, ::tb::json::RecordOptions(), TB_F(id), TB_F(bank_account_id), TB_F(import_date),
                    TB_F(file_name), TB_F(import_format), TB_F(period_start), TB_F(period_end), TB_F(status),
                    TB_F(row_count), TB_F(created_at), TB_F(updated_at), TB_F(lines_already_imported))
TB_JSON_RECORD_IMPL(MatchSuggestion, ::tb::json::RecordOptions(), TB_F(statement_line_id), TB_F(transaction_id),
                    TB_F(confidence), TB_F(reason))
TB_JSON_RECORD_IMPL(AutoReconcileResult, ::tb::json::RecordOptions(), TB_F(import_id), TB_F(suggestions),
                    TB_F(applied))
TB_JSON_RECORD_IMPL(OutstandingItem, ::tb::json::RecordOptions(), TB_F(kind), TB_F(id), TB_F(date),
                    TB_F(description), TB_F(amount_cents), TB_F(direction), TB_F(import_id).skip_if_none(),
                    TB_F(transaction_id).skip_if_none())
TB_JSON_RECORD_IMPL(Reconciliation, ::tb::json::RecordOptions(), TB_F(id), TB_F(bank_account_id),
                    TB_F(period_start), TB_F(period_end), TB_F(statement_balance_cents), TB_F(ledger_balance_cents),
                    TB_F(difference_cents), TB_F(status), TB_F(outstanding_items_json), TB_F(completed_at),
                    TB_F(completed_by_profile_id), TB_F(notes), TB_F(created_at), TB_F(updated_at),
                    TB_F(adjusted_balance_cents).with_default(), TB_F(overdrawn).with_default())

}  // namespace tb::client_account
