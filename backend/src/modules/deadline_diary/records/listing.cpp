/*
 * Gives the listing records their JSON form, one TB_JSON_RECORD_IMPL for each TB_JSON_RECORD in
 * the header. The filters are what the page sends, and the other records are what the views
 * answer. Records holding a Deadline or a DiaryStats name it as a single field, so its own binding
 * supplies the nested object. A struct and its list here have to change together, since a member
 * without a TB_F entry has no place in the JSON.
 */
#include "modules/deadline_diary/records/listing.hpp"

#include "json/describe.hpp"

namespace tb::diary {

// Only include_completed is marked with_default(): a request that leaves it out reads as false,
// the member's initialiser. include_reminders in CalendarFilter is a plain bool without that mark,
// so a calendar request has to send it. A new non-optional filter field needs the mark if requests
// without it are still to be read.
TB_JSON_RECORD_IMPL(DiaryFilter, ::tb::json::RecordOptions(), TB_F(status), TB_F(category), TB_F(priority),
                    TB_F(source_type), TB_F(due_before), TB_F(due_after), TB_F(search), TB_F(matter_id),
                    TB_F(assigned_profile_id), TB_F(include_completed).with_default())
TB_JSON_RECORD_IMPL(CalendarFilter, ::tb::json::RecordOptions(), TB_F(start_date), TB_F(end_date), TB_F(status),
                    TB_F(include_reminders), TB_F(matter_id))
TB_JSON_RECORD_IMPL(DiaryEntry, ::tb::json::RecordOptions(), TB_F(deadline), TB_F(matter_id), TB_F(matter_title),
                    TB_F(matter_reference), TB_F(profile_id), TB_F(property_address), TB_F(client_name),
                    TB_F(is_overdue), TB_F(days_until_due))
TB_JSON_RECORD_IMPL(CalendarEvent, ::tb::json::RecordOptions(), TB_F(deadline), TB_F(matter_id), TB_F(matter_title),
                    TB_F(matter_reference), TB_F(profile_id), TB_F(property_address), TB_F(event_date),
                    TB_F(event_kind))
TB_JSON_RECORD_IMPL(CriticalPathEntry, ::tb::json::RecordOptions(), TB_F(deadline), TB_F(matter_id),
                    TB_F(matter_title), TB_F(matter_reference), TB_F(days_until_due), TB_F(dependency_count))
TB_JSON_RECORD_IMPL(DiaryStats, ::tb::json::RecordOptions(), TB_F(total), TB_F(pending), TB_F(completed),
                    TB_F(postponed), TB_F(overdue), TB_F(due_today), TB_F(due_this_week), TB_F(critical_path))
TB_JSON_RECORD_IMPL(DiaryDashboardStats, ::tb::json::RecordOptions(), TB_F(diary), TB_F(matters_with_deadlines),
                    TB_F(reminders_due), TB_F(sync_pending), TB_F(high_risk))
TB_JSON_RECORD_IMPL(DiaryReminder, ::tb::json::RecordOptions(), TB_F(id), TB_F(deadline_id), TB_F(matter_id),
                    TB_F(deadline_title), TB_F(reminder_date), TB_F(offset_days), TB_F(status), TB_F(matter_title),
                    TB_F(matter_reference), TB_F(due_date))
TB_JSON_RECORD_IMPL(DiaryAuditEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(deadline_id),
                    TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(DiaryVersion, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label),
                    TB_F(snapshot_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(DiarySyncResult, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(upserted), TB_F(removed),
                    TB_F(sources))
TB_JSON_RECORD_IMPL(VacationPreset, ::tb::json::RecordOptions(), TB_F(key), TB_F(label), TB_F(description))

}  // namespace tb::diary
