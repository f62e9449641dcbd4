/*
 * Defines the JSON form of the records the tool's commands answer with, listing for each the
 * fields it carries.
 */
#include "modules/requisitions_on_title/records/answers.hpp"

#include "json/describe.hpp"

namespace tb::rot {

// A new struct field has to be listed here as well to reach the answer. RotPreview holds a
// RotEvaluation, which holds the progress and risks, so changing an inner record also changes the
// preview.
TB_JSON_RECORD_IMPL(RotProgress, ::tb::json::RecordOptions(), TB_F(total_visible), TB_F(answered), TB_F(pending),
                    TB_F(raised), TB_F(na), TB_F(pct_complete))
TB_JSON_RECORD_IMPL(RotRiskEntry, ::tb::json::RecordOptions(), TB_F(item_key), TB_F(section), TB_F(text),
                    TB_F(risk_level), TB_F(reason))
TB_JSON_RECORD_IMPL(RotEvaluation, ::tb::json::RecordOptions(), TB_F(progress), TB_F(risks),
                    TB_F(completion_blockers), TB_F(suggest_full_mode))
TB_JSON_RECORD_IMPL(RotPreview, ::tb::json::RecordOptions(), TB_F(html), TB_F(evaluation))
TB_JSON_RECORD_IMPL(RotLenderBank, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(item_count))
TB_JSON_RECORD_IMPL(RotLenderStatus, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(hub_lender),
                    TB_F(lender_id), TB_F(lender_name), TB_F(lender_item_count))

}  // namespace tb::rot
