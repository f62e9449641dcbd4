/*
 * Describes the calculated statement, its lines and the disbursements to JSON; the totals are
 * written beside the lines, not worked out from them on reading.
 */
#include "modules/closing_statement/records/statement.hpp"

#include "json/describe.hpp"

namespace tb::closing {

// A deduction of 30000 is written as amount 30000 with is_credit true, so a reader that sums the
// lines must apply the sign itself.
TB_JSON_RECORD_IMPL(StatementLine, ::tb::json::RecordOptions(), TB_F(kind), TB_F(label), TB_F(amount),
                    TB_F(is_credit), TB_F(reference))
TB_JSON_RECORD_IMPL(StatementSnapshot, ::tb::json::RecordOptions(), TB_F(lines), TB_F(purchase_price),
                    TB_F(deposit_paid), TB_F(apportionments_buyer_owes), TB_F(apportionments_seller_owes),
                    TB_F(mortgage_total), TB_F(stamp_duty), TB_F(legal_fees), TB_F(vat), TB_F(disbursements_total),
                    TB_F(balance_due), TB_F(rules_version), TB_F(completion_date), TB_F(vendor_liable_notice))
TB_JSON_RECORD_IMPL(DisbursementLine, ::tb::json::RecordOptions(), TB_F(id), TB_F(description), TB_F(amount))

}  // namespace tb::closing
