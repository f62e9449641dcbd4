/*
 * Reads and writes the diary's one settings row, turning switches into 0 or 1 and lists into JSON
 * text on the way in, and back on the way out. Both save forms meet in the three-argument one,
 * which ends by loading the row through the same mapper as any read. The firm-wide sync plan
 * compares the stored `updated_at` with its own start time, so a save at or after that time makes
 * the plan read every live matter.
 */
#include "modules/deadline_diary/db/settings_store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::diary {

namespace {

// The order is a contract: the row mapper reads these by position, 0 to 12, and the INSERT binds
// them as ?1 to ?13. A column added in the middle shifts both, and the UPDATE, which spells its
// columns out, must follow.
constexpr const char* kColumns =
    "restrict_diary_by_profile, auto_attach_to_new_matters, default_reminder_offsets_json, disclaimer_text, "
    "default_exports_path, outlook_sync_enabled, google_sync_enabled, permissions_json, summary_report_template, "
    "chase_letter_template, critical_path_template, court_vacation_days_json, updated_at";

// The four switches are stored as 32-bit integers: one beyond that range is
// a damaged row, refused like any other column of the wrong kind.
Result<bool> switch_column(const db::Row& r, int i) {
    TB_TRY(std::int32_t v, db::col_int32(r, i));
    return v != 0;
}

// Stored lists that do not read fall back (offsets 7, 3, 1; no days).
Result<DdSettings> map_dd_settings_row(const db::Row& r) {
    DdSettings s;
    TB_TRY(s.restrict_diary_by_profile, switch_column(r, 0));
    TB_TRY(s.auto_attach_to_new_matters, switch_column(r, 1));
    TB_TRY(std::string offsets, db::col_text(r, 2));
    auto parsed_offsets = json::from_text<std::vector<std::int32_t>>(offsets);
    // A stored "[14, 2]" gives 14 and 2, and "[]" reads well and so stays an empty list; the
    // fallback serves only text that fails to parse.
    s.default_reminder_offsets =
        parsed_offsets.ok() ? std::move(parsed_offsets).value() : std::vector<std::int32_t>{7, 3, 1};
    TB_TRY(s.disclaimer_text, db::col_text(r, 3));
    TB_TRY(s.default_exports_path, db::col_opt_text(r, 4));
    TB_TRY(s.outlook_sync_enabled, switch_column(r, 5));
    TB_TRY(s.google_sync_enabled, switch_column(r, 6));
    TB_TRY(s.permissions_json, db::col_text(r, 7));
    TB_TRY(s.summary_report_template, db::col_text(r, 8));
    TB_TRY(s.chase_letter_template, db::col_text(r, 9));
    TB_TRY(s.critical_path_template, db::col_text(r, 10));
    TB_TRY(std::string days, db::col_text(r, 11));
    auto parsed_days = json::from_text<std::vector<CourtVacationDay>>(days);
    if (parsed_days.ok()) s.court_vacation_days = std::move(parsed_days).value();
    TB_TRY(std::string updated, db::col_text(r, 12));
    s.updated_at = db::stored_utc(updated);
    return s;
}

}  // namespace

Result<DdSettings> load_diary_settings(db::Connection& c) {
    TB_TRY(auto row, db::read_optional<DdSettings>(
                         c, std::string("SELECT ") + kColumns + " FROM dd_settings WHERE id = 'default'",
                         map_dd_settings_row));
    if (!row) return default_diary_settings();
    return std::move(*row);
}

Result<DdSettings> save_diary_settings(db::Connection& c, const DdSettings& s) {
    return save_diary_settings(c, s, db::now_rfc3339());
}

Result<DdSettings> save_diary_settings(db::Connection& c, const DdSettings& s, const std::string& now) {
    const std::string offsets = json::to_text(s.default_reminder_offsets);
    const std::string days = json::to_text(s.court_vacation_days);
    // Chooses between two statements that take the same 13 parameters in the same order, so one
    // call binds either. Only the UPDATE raises `sync_version`; the INSERT does not name that
    // column.
    TB_TRY(std::int64_t rows, db::read_count(c, "SELECT COUNT(*) FROM dd_settings WHERE id = 'default'"));
    const std::string sql =
        rows < 1 ? std::string("INSERT INTO dd_settings (id, ") + kColumns +
                       ") VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"
                 : "UPDATE dd_settings SET restrict_diary_by_profile = ?1, auto_attach_to_new_matters = ?2, "
                   "default_reminder_offsets_json = ?3, disclaimer_text = ?4, default_exports_path = ?5, "
                   "outlook_sync_enabled = ?6, google_sync_enabled = ?7, permissions_json = ?8, "
                   "summary_report_template = ?9, chase_letter_template = ?10, critical_path_template = ?11, "
                   "court_vacation_days_json = ?12, updated_at = ?13, sync_version = sync_version + 1 "
                   "WHERE id = 'default'";
    // `updated_at` is bound from `now`; the value held in `s` is not written.
    TB_TRY_VOID(c.execute(sql, s.restrict_diary_by_profile ? 1 : 0, s.auto_attach_to_new_matters ? 1 : 0, offsets,
                          s.disclaimer_text, s.default_exports_path, s.outlook_sync_enabled ? 1 : 0,
                          s.google_sync_enabled ? 1 : 0, s.permissions_json, s.summary_report_template,
                          s.chase_letter_template, s.critical_path_template, days, now));
    return load_diary_settings(c);
}

}  // namespace tb::diary
