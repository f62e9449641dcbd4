/*
 * Lists, for each firm-wide answer struct, the fields that make up its JSON form and their order;
 * nothing is calculated here. The records nest: DashboardStats and CaPreview each carry an
 * AccountsStats, so a change to that list shows in both answers.
 */
#include "modules/client_account/records/results.hpp"

#include "json/describe.hpp"

namespace tb::client_account {

// A field added to one of these structs has to be named in its list too: the defaulted equality in
// the header picks up a new member by itself, the JSON form takes the names given here.
TB_JSON_RECORD_IMPL(CaPreview, ::tb::json::RecordOptions(), TB_F(html), TB_F(stats))
TB_JSON_RECORD_IMPL(LedgerEntry, ::tb::json::RecordOptions(), TB_F(transaction), TB_F(matter_id), TB_F(matter_title),
                    TB_F(matter_reference), TB_F(profile_id), TB_F(client_name), TB_F(running_balance_cents))
TB_JSON_RECORD_IMPL(AccountsStats, ::tb::json::RecordOptions(), TB_F(total_funds_cents), TB_F(matter_count),
                    TB_F(negative_balance_count), TB_F(unallocated_cents), TB_F(open_flags), TB_F(red_flags),
                    TB_F(open_reconciliations))
TB_JSON_RECORD_IMPL(DashboardStats, ::tb::json::RecordOptions(), TB_F(accounts), TB_F(aged_over_90_days_cents),
                    TB_F(recon_overdue), TB_F(bank_account_flags).with_default())
TB_JSON_RECORD_IMPL(CaSuggestion, ::tb::json::RecordOptions(), TB_F(source_key), TB_F(source_tool), TB_F(title),
                    TB_F(description), TB_F(amount_cents), TB_F(transaction_type), TB_F(category),
                    TB_F(direction), TB_F(transaction_date), TB_F(reason))
TB_JSON_RECORD_IMPL(CaSyncResult, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(suggested), TB_F(sources))

}  // namespace tb::client_account
