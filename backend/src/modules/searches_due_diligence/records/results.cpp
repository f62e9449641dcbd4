/*
 * Describes to the JSON layer what the searches commands answer besides the document itself. The
 * records nest: a preview carries its HTML together with a whole evaluation, and an evaluation
 * carries the progress counts, the actions and the risks. Actions and risks point back to the
 * document through an optional search key and an optional finding id, so a reader must accept
 * either one being absent.
 */
#include "modules/searches_due_diligence/records/results.hpp"

#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_RECORD_IMPL(SddVersion, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label),
                    TB_F(snapshot_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(SddAttachment, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(search_key),
                    TB_F(finding_id), TB_F(file_name), TB_F(file_path), TB_F(matter_file_id), TB_F(notes),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_ENUM_IMPL(WarningSeverity, "info", "warning", "critical")
TB_JSON_RECORD_IMPL(SddActionItem, ::tb::json::RecordOptions(), TB_F(kind), TB_F(search_key), TB_F(finding_id),
                    TB_F(title), TB_F(message), TB_F(severity))
TB_JSON_RECORD_IMPL(SddRiskItem, ::tb::json::RecordOptions(), TB_F(search_key), TB_F(finding_id), TB_F(title),
                    TB_F(risk), TB_F(reason))
TB_JSON_RECORD_IMPL(SddProgress, ::tb::json::RecordOptions(), TB_F(total_visible), TB_F(not_required),
                    TB_F(ordered), TB_F(received), TB_F(reviewed), TB_F(issues_found), TB_F(pct_complete))
TB_JSON_RECORD_IMPL(SddEvaluation, ::tb::json::RecordOptions(), TB_F(progress), TB_F(readiness_pct),
                    TB_F(action_required), TB_F(risks), TB_F(warnings), TB_F(suggest_full_mode))
TB_JSON_RECORD_IMPL(SddPreview, ::tb::json::RecordOptions(), TB_F(html), TB_F(evaluation))

}  // namespace tb::sdd
