/*
 * Describes an outgoing, its calculated split and the bands of that split to JSON, each nested in
 * the one before. The calculation is optional in the line, so an outgoing not yet calculated is a
 * valid record.
 */
#include "modules/closing_statement/records/apportionment.hpp"

#include "json/describe.hpp"

namespace tb::closing {

// The sense of net_adjustment travels in direction: 120 owed to the purchaser is written as 120
// with "seller_owes_buyer", never as -120.
TB_JSON_RECORD_IMPL(ApportionmentBand, ::tb::json::RecordOptions(), TB_F(label), TB_F(days), TB_F(amount))
TB_JSON_RECORD_IMPL(ApportionmentCalculation, ::tb::json::RecordOptions(), TB_F(total_days), TB_F(vendor_days),
                    TB_F(purchaser_days), TB_F(daily_rate), TB_F(vendor_share), TB_F(purchaser_share), TB_F(bands),
                    TB_F(net_adjustment), TB_F(direction))
TB_JSON_RECORD_IMPL(ApportionmentLine, ::tb::json::RecordOptions(), TB_F(id), TB_F(catalog_key), TB_F(description),
                    TB_F(annual_amount), TB_F(period_amount), TB_F(billing_cycle), TB_F(period_start),
                    TB_F(period_end), TB_F(completion_date), TB_F(paid_by), TB_F(arrears), TB_F(advance_payment),
                    TB_F(retention), TB_F(adjustment_direction), TB_F(includes_vat), TB_F(is_estimate),
                    TB_F(enabled), TB_F(calculation))

}  // namespace tb::closing
