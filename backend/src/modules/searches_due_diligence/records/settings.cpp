/*
 * Describes the settings row and the common-issues entry to the JSON layer. Both hold UTC times,
 * but only the settings record is declared with names_bad_times(), so the two do not share the
 * same options.
 */
#include "modules/searches_due_diligence/records/settings.hpp"

#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_RECORD_IMPL(SddSettings, ::tb::json::RecordOptions().names_bad_times(), TB_F(default_mode), TB_F(default_reminder_days),
                    TB_F(export_folder_path), TB_F(status_certificate_template), TB_F(cover_note_template),
                    TB_F(chase_letter_template), TB_F(updated_at))
TB_JSON_RECORD_IMPL(SddCommonIssue, ::tb::json::RecordOptions(), TB_F(id), TB_F(category), TB_F(title),
                    TB_F(description), TB_F(suggested_action), TB_F(risk_level), TB_F(sort_order), TB_F(created_at),
                    TB_F(updated_at))

}  // namespace tb::sdd
