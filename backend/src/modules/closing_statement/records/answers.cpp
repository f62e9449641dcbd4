/*
 * Ties the members of the commands' answer types to the JSON names they are exchanged under.
 * CsWarning is nested in both the calculation and the preview answers, so a change to its fields
 * shows in each; the preview also nests the checklist evaluation.
 */
#include "modules/closing_statement/records/answers.hpp"

#include "json/describe.hpp"

namespace tb::closing {

// Only source_tool is not optional: an import may carry nothing but its source, and an absent
// amount stays distinct from an amount of 0.
TB_JSON_RECORD_IMPL(MatterContextImport, ::tb::json::RecordOptions(), TB_F(source_tool), TB_F(client_name),
                    TB_F(reference), TB_F(property_address), TB_F(purchase_price), TB_F(deposit_paid),
                    TB_F(purchaser), TB_F(vendor), TB_F(vendor_solicitor), TB_F(lender), TB_F(completion_date),
                    TB_F(stamp_duty_amount), TB_F(stamp_duty_execution_date))
TB_JSON_RECORD_IMPL(CsWarning, ::tb::json::RecordOptions(), TB_F(severity), TB_F(code), TB_F(message),
                    TB_F(plain_language), TB_F(line_id))
TB_JSON_RECORD_IMPL(ChecklistEvaluation, ::tb::json::RecordOptions(), TB_F(items), TB_F(blockers), TB_F(can_export))
TB_JSON_RECORD_IMPL(CsCalculationResult, ::tb::json::RecordOptions(), TB_F(detail), TB_F(warnings))
TB_JSON_RECORD_IMPL(CsPreview, ::tb::json::RecordOptions(), TB_F(html), TB_F(evaluation), TB_F(warnings))
TB_JSON_RECORD_IMPL(WhatIfResult, ::tb::json::RecordOptions(), TB_F(scenarios), TB_F(baseline_balance))
TB_JSON_RECORD_IMPL(CsExportResult, ::tb::json::RecordOptions(), TB_F(path), TB_F(files))

}  // namespace tb::closing
