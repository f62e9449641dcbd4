/*
 * Sets the JSON form of the register's answers, from single warnings up to the preview. Small
 * records are nested in larger ones: a readiness holds progress, action items and warnings, and a
 * preview holds a readiness beside its HTML.
 */
#include "modules/undertakings_register/records/results.hpp"

#include "json/describe.hpp"

namespace tb::undertakings {

// UrEvaluation has no entry in this list because it is an alias of UrReadiness and shares its
// form. Register entries and calendar events put the whole undertaking under its own key, so its
// title is found at undertaking.title and not beside matter_title.
TB_JSON_RECORD_IMPL(UrWarning, ::tb::json::RecordOptions(), TB_F(undertaking_id), TB_F(code), TB_F(message),
                    TB_F(severity))
TB_JSON_RECORD_IMPL(UrProgress, ::tb::json::RecordOptions(), TB_F(total), TB_F(active), TB_F(fulfilled),
                    TB_F(overdue), TB_F(breached), TB_F(pct_complete))
TB_JSON_RECORD_IMPL(UrActionItem, ::tb::json::RecordOptions(), TB_F(undertaking_id), TB_F(title), TB_F(message),
                    TB_F(severity), TB_F(due_date))
TB_JSON_RECORD_IMPL(UrReadiness, ::tb::json::RecordOptions(), TB_F(progress), TB_F(action_required),
                    TB_F(warnings), TB_F(readiness_pct), TB_F(suggest_full_mode))
TB_JSON_RECORD_IMPL(UndertakingEvaluation, ::tb::json::RecordOptions(), TB_F(undertaking_id), TB_F(status),
                    TB_F(is_overdue), TB_F(days_until_due), TB_F(warnings), TB_F(chase_recommended))
TB_JSON_RECORD_IMPL(UrRegisterStats, ::tb::json::RecordOptions(), TB_F(total), TB_F(active),
                    TB_F(pending_fulfilment), TB_F(overdue), TB_F(due_this_week), TB_F(fulfilled), TB_F(breached),
                    TB_F(chase_required))
TB_JSON_RECORD_IMPL(UrRegisterEntry, ::tb::json::RecordOptions(), TB_F(undertaking), TB_F(matter_id),
                    TB_F(matter_title), TB_F(matter_reference), TB_F(profile_id), TB_F(property_address),
                    TB_F(client_name))
TB_JSON_RECORD_IMPL(UrCalendarEvent, ::tb::json::RecordOptions(), TB_F(undertaking), TB_F(matter_id),
                    TB_F(matter_title), TB_F(matter_reference), TB_F(profile_id), TB_F(property_address),
                    TB_F(event_date), TB_F(event_kind))
TB_JSON_RECORD_IMPL(UrPreview, ::tb::json::RecordOptions(), TB_F(html), TB_F(evaluation))

}  // namespace tb::undertakings
