/*
 * Keeps the letters tool's settings in one lng_settings row with the id 'default'. Reading maps
 * that row to LngSettings, and saving writes the whole record and then reads it back, so callers
 * get what was stored. The built-in defaults are made in memory only; neither reading nor saving
 * falls back to them.
 */
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/letters_notices/db/store.hpp"

namespace tb::letters {

namespace {
constexpr const char* kDisclaimer =
    "This tool assists with drafting letters and notices only. All documents must be reviewed by a qualified "
    "solicitor before issue. Generated content does not constitute legal advice.";
}

// Sets only the disclaimer and the time; the other fields keep the values LngSettings starts with.
LngSettings default_lng_settings() {
    LngSettings s;
    s.disclaimer_text = kDisclaimer;
    s.updated_at = db::stored_utc(db::now_rfc3339());
    return s;
}

Result<LngSettings> get_lng_settings(db::Connection& c) {
    return db::read_one<LngSettings>(
        c,
        "SELECT default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, default_exports_path, "
        "disclaimer_text, default_letterhead_mode, permissions_json, updated_at FROM lng_settings WHERE id = 'default'",
        [](const db::Row& r) -> Result<LngSettings> {
            LngSettings s;
            TB_TRY(std::string mode, db::col_text(r, 0));
            // Any stored text other than "full" reads as quick.
            s.default_mode = mode == "full" ? LngMode::full : LngMode::quick;
            TB_TRY(s.restrict_archive_by_profile, db::col_flag(r, 1));
            TB_TRY(s.auto_attach_to_new_matters, db::col_flag(r, 2));
            TB_TRY(s.default_exports_path, db::col_opt_text(r, 3));
            TB_TRY(s.disclaimer_text, db::col_text(r, 4));
            TB_TRY(s.default_letterhead_mode, db::col_text(r, 5));
            TB_TRY(s.permissions_json, db::col_text(r, 6));
            TB_TRY(std::string updated, db::col_text(r, 7));
            s.updated_at = db::stored_utc(updated);
            return s;
        });
}

// The upsert replaces every setting, so a caller changing one should start from get_lng_settings.
// The incoming updated_at is ignored and the current time stored instead.
Result<LngSettings> save_lng_settings(db::Connection& c, const LngSettings& s) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO lng_settings (id, default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, "
        "default_exports_path, disclaimer_text, default_letterhead_mode, permissions_json, updated_at) "
        "VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(id) DO UPDATE SET default_mode = ?1, "
        "restrict_archive_by_profile = ?2, auto_attach_to_new_matters = ?3, default_exports_path = ?4, "
        "disclaimer_text = ?5, default_letterhead_mode = ?6, permissions_json = ?7, updated_at = ?8",
        std::string(json::enum_name(s.default_mode)), s.restrict_archive_by_profile ? 1 : 0,
        s.auto_attach_to_new_matters ? 1 : 0, s.default_exports_path, s.disclaimer_text, s.default_letterhead_mode,
        s.permissions_json, db::now_rfc3339()));
    return get_lng_settings(c);
}

}  // namespace tb::letters
