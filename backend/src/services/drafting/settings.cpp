/*
 * Reads and writes the single settings row of a drafting tool, in a table whose name is built from
 * the tool's prefix. Both the read and the save get that name from the same check, so a malformed
 * prefix fails before any statement runs. The two getters share one reader and differ only in what
 * they make of a missing row. A save writes the whole record and then answers through the strict
 * getter.
 */
#include "services/drafting/settings.hpp"

#include <algorithm>
#include <string>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::drafting {

// An unknown text raises no error, so a new mode has to be added here or its rows read as simple.
// Saving settings read that way then stores the simple mode over the old text.
DraftMode will_mode_from_str(std::string_view text) {
    if (text == "full_planning") return DraftMode::full_planning;
    if (text == "mirror") return DraftMode::mirror;
    return DraftMode::simple;
}

namespace {

// A table name cannot be bound as an SQL parameter, so it is joined into the statement and its
// characters are limited first. "will" gives `will_settings`; "Will" and "will2" are refused.
Result<std::string> settings_table(std::string_view prefix) {
    // The empty test is needed because all_of is true for an empty range.
    bool plain = !prefix.empty() && std::all_of(prefix.begin(), prefix.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || ch == '_';
    });
    if (!plain) return AppError::other("Unknown settings table");
    return std::string(prefix) + "_settings";
}

// Keeps three outcomes apart: an error, no row, and a row. The getters rely on that difference.
Result<std::optional<DraftSettings>> read_draft_settings(db::Connection& c, std::string_view prefix) {
    TB_TRY(std::string table, settings_table(prefix));
    return db::read_optional<DraftSettings>(
        c,
        "SELECT default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, default_exports_path, "
        "disclaimer_text, default_closing_checklist_json, default_letterhead_mode, permissions_json, updated_at "
        "FROM " + table + " WHERE id = 'default'",
        [](const db::Row& r) -> Result<DraftSettings> {
            // The column numbers follow the SELECT list, so a column added or moved there must be
            // renumbered here. Only the mode is lenient about its content; a column that fails to
            // read fails the whole record.
            DraftSettings s;
            TB_TRY(std::string mode, db::col_text(r, 0));
            s.default_mode = will_mode_from_str(mode);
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

}  // namespace

DraftSettings first_start_settings(std::string disclaimer_text) {
    // Designated initialisers must follow the order in which the record declares its fields.
    return DraftSettings{
        .default_mode = DraftMode::simple,
        .restrict_archive_by_profile = true,
        .auto_attach_to_new_matters = false,
        .default_exports_path = std::nullopt,
        .disclaimer_text = std::move(disclaimer_text),
        .default_closing_checklist_json = "[]",
        .default_letterhead_mode = "firm",
        .permissions_json = "{}",
        .updated_at = {},
    };
}

Result<DraftSettings> get_draft_settings(db::Connection& c, std::string_view prefix) {
    TB_TRY(std::optional<DraftSettings> s, read_draft_settings(c, prefix));
    if (!s) return AppError::database("Query returned no rows");
    return std::move(*s);
}

// Only a missing row gives the defaults; a failed read is still returned as an error. Nothing is
// written here.
Result<DraftSettings> get_draft_settings_or(db::Connection& c, std::string_view prefix, DraftSettings defaults) {
    TB_TRY(std::optional<DraftSettings> s, read_draft_settings(c, prefix));
    if (s) return std::move(*s);
    defaults.updated_at = db::stored_utc(db::now_rfc3339());
    return defaults;
}

Result<DraftSettings> save_draft_settings(db::Connection& c, std::string_view prefix, const DraftSettings& s) {
    TB_TRY(std::string table, settings_table(prefix));
    // The folder is kept as typed: an empty one stays empty and, like a
    // blank one, stands for no folder where it is used.
    const std::optional<std::string>& folder = s.default_exports_path;
    // The fixed id keeps the table to one row per tool: the first save inserts it and later ones
    // update it. Values bind by position, ?1 to ?9, so the arguments must keep the order of the
    // column list after `id`.
    TB_TRY_VOID(c.execute(
        "INSERT INTO " + table +
            " (id, default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, "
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
        s.auto_attach_to_new_matters ? 1 : 0, folder, s.disclaimer_text, s.default_closing_checklist_json,
        s.default_letterhead_mode, s.permissions_json, db::now_rfc3339()));
    // An error from this read comes after the write has already run.
    return get_draft_settings(c, prefix);
}

}  // namespace tb::drafting
