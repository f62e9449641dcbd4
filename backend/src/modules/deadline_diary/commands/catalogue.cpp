// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"dd_accept_suggestions", 29, 0},
    {"dd_apply_vacation_preset", 29, 0},
    {"dd_create_deadline", 29, 0},
    {"dd_delete_deadline", 29, 0},
    {"dd_delete_issue", 29, 0},
    {"dd_dismiss_reminder", 29, 0},
    {"dd_export_document", 29, 0},
    {"dd_export_firm_ics", 29, 0},
    {"dd_export_ics", 29, 0},
    {"dd_export_zip", 29, 0},
    {"dd_get_critical_path", 29, 0},
    {"dd_get_dashboard_stats", 29, 0},
    {"dd_get_deadline", 29, 0},
    {"dd_get_default_exports_path", 29, kNoArguments},
    {"dd_get_detail", 29, 0},
    {"dd_get_diary_stats", 29, 0},
    {"dd_get_preview_html", 29, 0},
    {"dd_get_settings", 29, kNoArguments},
    {"dd_list_audit_log", 29, 0},
    {"dd_list_calendar", 29, 0},
    {"dd_list_diary", 29, 0},
    {"dd_list_for_matter", 29, 0},
    {"dd_list_issues", 29, kNoArguments},
    {"dd_list_reminders", 29, 0},
    {"dd_list_vacation_presets", 29, kNoArguments},
    {"dd_list_versions", 29, 0},
    {"dd_load_sample_data", 29, 0},
    {"dd_postpone_deadline", 29, 0},
    {"dd_preview_vacation_preset", 29, kNotCalledByFrontEnd},
    {"dd_remove_vacation_preset", 29, 0},
    {"dd_restore_version", 29, 0},
    {"dd_save_detail", 29, 0},
    {"dd_save_settings", 29, 0},
    {"dd_save_version", 29, 0},
    {"dd_search_deadlines", 29, 0},
    {"dd_snooze_reminder", 29, 0},
    {"dd_suggest_for_matter", 29, 0},
    {"dd_sync_all", 29, kNoArguments},
    {"dd_sync_matter", 29, 0},
    {"dd_update_deadline", 29, 0},
    {"dd_upsert_issue", 29, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
