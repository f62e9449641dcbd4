/*
 * Lays out the diary settings and the court vacation days as JSON, and builds the settings used as
 * defaults. The wording of the disclaimer and the three letter and report templates lives here,
 * while the remaining defaults come from the record's own initialisers.
 */
#include "modules/deadline_diary/records/diary_settings.hpp"

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::diary {

TB_JSON_RECORD_IMPL(CourtVacationDay, ::tb::json::RecordOptions(), TB_F(date), TB_F(label), TB_F(preset_key))
TB_JSON_RECORD_IMPL(DdSettings, ::tb::json::RecordOptions().length_counts_given().names_bad_times(), TB_F(restrict_diary_by_profile),
                    TB_F(auto_attach_to_new_matters), TB_F(default_reminder_offsets), TB_F(disclaimer_text),
                    TB_F(default_exports_path), TB_F(outlook_sync_enabled), TB_F(google_sync_enabled),
                    TB_F(permissions_json), TB_F(summary_report_template), TB_F(chase_letter_template),
                    TB_F(critical_path_template), TB_F(court_vacation_days).with_default(), TB_F(updated_at))

DdSettings default_diary_settings() {
    // Fields not assigned below, among them the vacation days and the reminder offsets, keep the
    // values the record declares.
    DdSettings s;
    s.disclaimer_text =
        "This deadline diary is prepared for professional use only and does not constitute legal advice. "
        "Deadlines should be verified against contracts, court orders, and correspondence.";
    // The names in double braces are kept as literal text at this point. Whatever fills the
    // template has to match them exactly, so renaming one here also affects that code.
    s.summary_report_template =
        "DEADLINE DIARY SUMMARY\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\n"
        "The following deadlines are recorded as at {{date}}:\n\n{{deadlines_summary}}\n\nYours faithfully,";
    s.chase_letter_template =
        "Dear Sirs,\n\nWe refer to the above matter and note that the following deadlines are overdue or "
        "approaching:\n\n{{overdue_deadlines}}\n\nWe would be obliged if you could confirm status or provide an "
        "update at your earliest convenience.\n\nYours faithfully,";
    s.critical_path_template =
        "CRITICAL PATH REPORT\n\nMatter: {{matter_reference}}\n\nCritical path deadlines as at {{date}}:\n\n"
        "{{critical_path_summary}}\n\nYours faithfully,";
    // Stamped on every call, so two default records made at different moments can differ in this
    // field alone.
    s.updated_at = db::stored_utc(db::now_rfc3339());
    return s;
}

}  // namespace tb::diary
