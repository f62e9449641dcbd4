/*
 * Names the members of the completion and autofill records that take part in their JSON form.
 * CompletionDashboard is built from the smaller records listed before it, so a change to one of
 * those lists also changes the dashboard's JSON. The summary flags and counts are listed as
 * ordinary fields and are not worked out here.
 */
#include "records/completion/completion.hpp"

#include "json/describe.hpp"

namespace tb::completion {

// Both sources of a stage's status are listed next to the resulting one, so a reader can tell a
// manual choice from an automatic one. In this file only user_set carries with_default().
TB_JSON_RECORD_IMPL(CompletionStage, ::tb::json::RecordOptions(), TB_F(stage_key), TB_F(label), TB_F(status),
                    TB_F(auto_status), TB_F(manual_status), TB_F(note))
TB_JSON_RECORD_IMPL(FundsCheck, ::tb::json::RecordOptions(), TB_F(check_key), TB_F(label), TB_F(met), TB_F(auto_met),
                    TB_F(note), TB_F(user_set).with_default())
TB_JSON_RECORD_IMPL(CotChecklistItem, ::tb::json::RecordOptions(), TB_F(item_key), TB_F(label), TB_F(completed),
                    TB_F(note), TB_F(sort_order))
TB_JSON_RECORD_IMPL(ChainMatter, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(reference), TB_F(title),
                    TB_F(link_type), TB_F(stages_green), TB_F(stages_total))
TB_JSON_RECORD_IMPL(CompletionDashboard, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(completion_date),
                    TB_F(days_to_completion), TB_F(stages), TB_F(funds_checks), TB_F(cot_items), TB_F(chain_matters),
                    TB_F(funds_all_met), TB_F(cot_all_complete), TB_F(ready_for_completion), TB_F(lender_panel))
TB_JSON_RECORD_IMPL(SetCompletionStageInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(stage_key),
                    TB_F(status), TB_F(note))
TB_JSON_RECORD_IMPL(SetFundsCheckInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(check_key), TB_F(met),
                    TB_F(note))
TB_JSON_RECORD_IMPL(SetCotItemInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(item_key), TB_F(completed),
                    TB_F(note))

}  // namespace tb::completion

namespace tb::autofill {

// mismatch_count travels as its own field beside the mismatches list.
TB_JSON_RECORD_IMPL(AutofillMismatch, ::tb::json::RecordOptions(), TB_F(key), TB_F(label), TB_F(hub_value),
                    TB_F(tool_id), TB_F(tool_value))
TB_JSON_RECORD_IMPL(AutofillDriftReport, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(tools_checked),
                    TB_F(mismatches), TB_F(mismatch_count))

}  // namespace tb::autofill
