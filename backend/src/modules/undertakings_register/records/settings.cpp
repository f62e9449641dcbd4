#include "modules/undertakings_register/records/settings.hpp"

#include "json/describe.hpp"
#include "modules/undertakings_register/records/options.hpp"

namespace tb::undertakings {

// The settings also read as their ten values in order, as the settings
// record of other tools does.
TB_JSON_RECORD_IMPL(UrSettings, ::tb::json::RecordOptions().names_bad_times(), TB_F(default_mode), TB_F(restrict_register_by_profile),
                    TB_F(disclaimer_text), TB_F(register_export_template), TB_F(chase_letter_template),
                    TB_F(fulfilment_letter_template), TB_F(discharge_letter_template), TB_F(cover_letter_template),
                    TB_F(export_folder_path), TB_F(updated_at))
TB_JSON_RECORD_IMPL(UrTemplate, kObjectOnly, TB_F(id), TB_F(template_key), TB_F(category),
                    TB_F(title), TB_F(body_template), TB_F(direction), TB_F(default_due_days), TB_F(risk_level),
                    TB_F(is_system), TB_F(sort_order), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(RegisterFilter, kObjectOnly, TB_F(status), TB_F(statuses), TB_F(category),
                    TB_F(direction), TB_F(due_before), TB_F(due_after), TB_F(search), TB_F(chase_required),
                    TB_F(profile_id), TB_F(overdue))
TB_JSON_RECORD_IMPL(CalendarFilter, kObjectOnly, TB_F(start_date), TB_F(end_date), TB_F(status),
                    TB_F(include_reminders))

}  // namespace tb::undertakings
