// The tool's one settings row, 'default'.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed_rows.hpp"
#include "modules/leasehold_mud/db/store.hpp"

namespace tb::leasehold {

// Only builds the record and writes nothing; seeding passes it to write_lmud_settings when the row
// is missing.
Result<LmudSettings> lmud_default_settings(db::Connection& c) {
    LmudSettings s;
    s.default_mode = LmudMode::leasehold;
    s.restrict_archive_by_profile = true;
    s.auto_attach_to_new_matters = false;
    s.default_exports_path.reset();
    // The two arrays run in parallel: texts[i] receives the default of columns[i]. A new text
    // needs an entry at the same place in both and a higher loop bound.
    std::string* texts[] = {&s.disclaimer_text, &s.default_closing_checklist_json, &s.default_letterhead_mode,
                            &s.permissions_json};
    const char* columns[] = {"disclaimer_text", "default_closing_checklist_json", "default_letterhead_mode",
                             "permissions_json"};
    for (int i = 0; i < 4; ++i) {
        TB_TRY(*texts[i], db::seed::default_text_with_breaks(c, "lmud_settings", columns[i]));
    }
    // Put through the same conversion as a stamp read from the row, so that a default record and a
    // stored one carry the time in one form.
    s.updated_at = db::stored_utc(db::now_rfc3339());
    return s;
}

Result<LmudSettings> get_lmud_settings(db::Connection& c) {
    // The reader below takes columns by their position in this list, 0 for default_mode to 8 for
    // updated_at, so a column added in the middle moves the later indexes.
    return db::read_one<LmudSettings>(
        c,
        "SELECT default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, default_exports_path, "
        "disclaimer_text, default_closing_checklist_json, default_letterhead_mode, permissions_json, updated_at "
        "FROM lmud_settings WHERE id = 'default'",
        [](const db::Row& r) -> Result<LmudSettings> {
            LmudSettings s;
            TB_TRY(std::string mode, db::col_text(r, 0));
            // Text other than "full_mud" reads as leasehold, so an unknown mode does not fail the
            // read.
            s.default_mode = mode == "full_mud" ? LmudMode::full_mud : LmudMode::leasehold;
            TB_TRY(s.restrict_archive_by_profile, db::col_flag(r, 1));
            TB_TRY(s.auto_attach_to_new_matters, db::col_flag(r, 2));
            TB_TRY(s.default_exports_path, db::col_opt_text(r, 3));
            TB_TRY(s.disclaimer_text, db::col_text(r, 4));
            TB_TRY(s.default_closing_checklist_json, db::col_text(r, 5));
            TB_TRY(s.default_letterhead_mode, db::col_text(r, 6));
            TB_TRY(s.permissions_json, db::col_text(r, 7));
            TB_TRY(std::string updated, db::col_text(r, 8));
            s.updated_at = db::stored_utc(updated);
            return s;
        });
}

Result<LmudSettings> write_lmud_settings(db::Connection& c, const LmudSettings& s) {
    // The id is fixed, so the first write inserts the row and a later one takes the conflict
    // branch and updates it. A new column must be added to the insert list, its values, the update
    // list and the bound arguments, in matching order, and to the read above. The last argument is
    // the current time, so the caller's updated_at is not stored.
    TB_TRY_VOID(c.execute(
        "INSERT INTO lmud_settings (id, default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, "
        "default_exports_path, disclaimer_text, default_closing_checklist_json, default_letterhead_mode, "
        "permissions_json, updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
        "ON CONFLICT(id) DO UPDATE SET default_mode = excluded.default_mode, "
        "restrict_archive_by_profile = excluded.restrict_archive_by_profile, "
        "auto_attach_to_new_matters = excluded.auto_attach_to_new_matters, "
        "default_exports_path = excluded.default_exports_path, disclaimer_text = excluded.disclaimer_text, "
        "default_closing_checklist_json = excluded.default_closing_checklist_json, "
        "default_letterhead_mode = excluded.default_letterhead_mode, permissions_json = excluded.permissions_json, "
        "updated_at = excluded.updated_at",
        std::string(json::enum_name(s.default_mode)), s.restrict_archive_by_profile ? 1 : 0,
        s.auto_attach_to_new_matters ? 1 : 0, s.default_exports_path, s.disclaimer_text,
        s.default_closing_checklist_json, s.default_letterhead_mode, s.permissions_json, db::now_rfc3339()));
    // Read back so that the answer carries the new stamp rather than the one in `s`.
    return get_lmud_settings(c);
}

}  // namespace tb::leasehold
