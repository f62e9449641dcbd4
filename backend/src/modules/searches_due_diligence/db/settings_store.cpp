/*
 * Keeps the tool's settings in a single row with the id 'default' and supplies built-in values
 * while that row is absent. A load selects seven columns in a fixed order and maps them by
 * position. A save writes the row and then goes back through the load, so the caller gets what the
 * database holds. The letter texts carry names in double braces, which are filled in only when a
 * letter is built.
 */
#include "modules/searches_due_diligence/db/settings_store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"

namespace tb::sdd {

// The names in double braces have to match those fill_sdd_letter pairs with values for this
// letter: matter_reference, property_address, date and search_summary.
const char* const kDefaultStatusCertificateTemplate =
    "SEARCHES & DUE DILIGENCE STATUS CERTIFICATE\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\n"
    "We certify that the searches listed below have been ordered and reviewed to the best of our knowledge as at "
    "{{date}}.\n\n{{search_summary}}\n\nYours faithfully,";
const char* const kDefaultCoverNoteTemplate =
    "Dear Sirs,\n\nPlease find enclosed the due diligence summary and search results for the above matter.\n\n"
    "Yours faithfully,";
// The placeholder stands on a line of its own because its value can be several lines, one for each
// outstanding search.
const char* const kDefaultChaseLetterTemplate =
    "Dear Sirs,\n\nWe refer to the above matter and note that the following searches remain outstanding:\n\n"
    "{{outstanding_searches}}\n\nWe would be obliged if you could expedite delivery of the results at your earliest "
    "convenience.\n\nYours faithfully,";

SddSettings default_sdd_settings() {
    SddSettings s;
    s.default_mode = SddMode::quick;
    s.default_reminder_days = 14;
    s.status_certificate_template = kDefaultStatusCertificateTemplate;
    s.cover_note_template = kDefaultCoverNoteTemplate;
    s.chase_letter_template = kDefaultChaseLetterTemplate;
    // With no row stored, every load comes through here and carries a new time, so updated_at
    // tells nothing about a save until the first one is made.
    s.updated_at = sdd_now();
    return s;
}

// The lead time is read as the whole number it is stored as: a text or a
// fraction left in the column by hand fails the read rather than dating every
// ordered search from a made-up number of days.
Result<SddSettings> map_sdd_settings_row(const db::Row& r) {
    SddSettings s;
    // The numbers are positions in the SELECT of load_sdd_settings, from 0 for default_mode to 6
    // for updated_at. A column added in the middle there shifts all the later ones here.
    s.default_mode = r.text(0) == "full" ? SddMode::full : SddMode::quick;
    TB_TRY(s.default_reminder_days, db::col_int32(r, 1));
    s.export_folder_path = r.opt_text(2);
    s.status_certificate_template = r.text(3);
    s.cover_note_template = r.text(4);
    s.chase_letter_template = r.text(5);
    s.updated_at = db::stored_utc(r.text(6));
    return s;
}

Result<SddSettings> load_sdd_settings(db::Connection& c) {
    TB_TRY(auto row, db::read_optional<SddSettings>(
                         c,
                         "SELECT default_mode, default_reminder_days, export_folder_path, status_certificate_template, "
                         "cover_note_template, chase_letter_template, updated_at FROM sdd_settings WHERE id = 'default'",
                         map_sdd_settings_row));
    // Only a missing row leads to the defaults. A row that fails to read has already returned its
    // error, so built-in values never hide a damaged one.
    if (!row) return default_sdd_settings();
    return std::move(*row);
}

Result<SddSettings> save_sdd_settings(db::Connection& c, const SddSettings& s) {
    const std::string now = db::now_rfc3339();
    // These two words are what map_sdd_settings_row compares against, so a change of spelling has
    // to be made in both places.
    const std::string mode = s.default_mode == SddMode::full ? "full" : "quick";
    // The count chooses between insert and update. As the check and the write are separate
    // statements, the lock held by the caller is what keeps another writer from coming between
    // them.
    TB_TRY(auto count, c.scalar_int("SELECT COUNT(*) FROM sdd_settings WHERE id = 'default'"));
    if (count < 1) {
        TB_TRY_VOID(c.execute("INSERT INTO sdd_settings (id, default_mode, default_reminder_days, export_folder_path, "
                              "status_certificate_template, cover_note_template, chase_letter_template, updated_at) "
                              "VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                              mode, s.default_reminder_days, s.export_folder_path, s.status_certificate_template,
                              s.cover_note_template, s.chase_letter_template, now));
    } else {
        // The version is raised in SQL from its stored value, so 4 becomes 5 on every save, even
        // one that changes no setting.
        TB_TRY_VOID(c.execute("UPDATE sdd_settings SET default_mode = ?1, default_reminder_days = ?2, "
                              "export_folder_path = ?3, status_certificate_template = ?4, cover_note_template = ?5, "
                              "chase_letter_template = ?6, updated_at = ?7, sync_version = sync_version + 1 "
                              "WHERE id = 'default'",
                              mode, s.default_reminder_days, s.export_folder_path, s.status_certificate_template,
                              s.cover_note_template, s.chase_letter_template, now));
    }
    return load_sdd_settings(c);
}

}  // namespace tb::sdd
