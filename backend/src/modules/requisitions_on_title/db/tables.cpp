/*
 * Keeps the tool's five side tables through a connection supplied by the caller. The row readers
 * near the top turn result columns into records by position, and the public functions pass them to
 * the shared query helpers, so a SELECT and its reader have to change together. Versions, chase
 * entries and replies are soft-deleted: their reads skip rows whose deleted_at is set. Each write
 * takes the clock once as text, and the functions that answer a record build it from that text or
 * read the row back.
 */
#include "modules/requisitions_on_title/db/tables.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/stored_flag.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/engine/defaults.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "base/file_names.hpp"
#include "services/tool_exports.hpp"

namespace tb::rot {

namespace {

// Column numbers follow the SELECT lists of list_rot_versions and get_rot_version, which are the
// same five columns in the same order. A column added in the middle of one query shifts the later
// numbers for both.
Result<RotVersion> read_version_row(const db::Row& r) {
    RotVersion v;
    TB_TRY(v.id, db::col_text(r, 0));
    TB_TRY(v.matter_id, db::col_text(r, 1));
    TB_TRY(v.label, db::col_text(r, 2));
    TB_TRY(v.snapshot_json, db::col_text(r, 3));
    TB_TRY(std::string created, db::col_text(r, 4));
    v.created_at = db::stored_utc(created);
    return v;
}

// Notes, recipient and sending time may be NULL and are read as optionals. Only created_at is
// turned into a time; sent_at stays the text that was filed.
Result<RotChaseLogEntry> read_chase_row(const db::Row& r) {
    RotChaseLogEntry e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.matter_id, db::col_text(r, 1));
    TB_TRY(e.chase_type, db::col_text(r, 2));
    TB_TRY(e.notes, db::col_opt_text(r, 3));
    TB_TRY(e.sent_to, db::col_opt_text(r, 4));
    TB_TRY(e.sent_at, db::col_opt_text(r, 5));
    TB_TRY(std::string created, db::col_text(r, 6));
    e.created_at = db::stored_utc(created);
    return e;
}

Result<RotCommonReply> read_reply_row(const db::Row& r) {
    RotCommonReply e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.item_key, db::col_opt_text(r, 1));
    TB_TRY(e.category, db::col_text(r, 2));
    TB_TRY(e.title, db::col_text(r, 3));
    TB_TRY(e.reply_text, db::col_text(r, 4));
    // Text left here by a hand edit, an import or an older build reads by its
    // spelling or as the column's default (not the firm's), rather than
    // closing the whole library; the next save writes it as a number.
    TB_TRY(e.is_firm_default, db::col_flag_or(r, 5, false));
    TB_TRY(e.sort_order, db::col_nearest_int32(r, 6));
    TB_TRY(std::string created, db::col_text(r, 7));
    TB_TRY(std::string updated, db::col_text(r, 8));
    e.created_at = db::stored_utc(created);
    e.updated_at = db::stored_utc(updated);
    return e;
}

// Positions 0 to 6 match the SELECT in read_rot_settings, where the id is not among the columns.
// The export folder is the one column here that may be NULL.
Result<RotSettings> read_settings_row(const db::Row& r) {
    RotSettings s;
    TB_TRY(std::string mode, db::col_text(r, 0));
    // Only the exact text "full" gives full mode. Anything else, such as "Full" or an empty text,
    // reads as quick instead of failing the whole settings row.
    s.default_mode = mode == "full" ? RotMode::full : RotMode::quick;
    TB_TRY(s.disclaimer_text, db::col_text(r, 1));
    TB_TRY(s.rejoinder_prefix, db::col_text(r, 2));
    TB_TRY(s.chase_template, db::col_text(r, 3));
    TB_TRY(s.cover_letter_template, db::col_text(r, 4));
    TB_TRY(s.export_folder_path, db::col_opt_text(r, 5));
    TB_TRY(std::string updated, db::col_text(r, 6));
    s.updated_at = db::stored_utc(updated);
    return s;
}

// The inverse of the test in read_settings_row: "full" has to be spelled alike in both places, or
// a saved full mode would come back as quick.
const char* mode_text(RotMode m) { return m == RotMode::full ? "full" : "quick"; }

}  // namespace

// ---- versions

Result<RotVersion> insert_rot_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                      const std::string& snapshot_json) {
    // The fields are filled by position, with the time left empty until the next lines set it.
    RotVersion v{db::new_uuid_v4(), matter_id, label, snapshot_json, {}};
    const std::string now = db::now_rfc3339();
    // The record's time is converted from the same text that is inserted, as read_version_row does
    // on a later read. A second look at the clock here could make the answer differ from the row.
    v.created_at = db::stored_utc(now);
    TB_TRY_VOID(c.execute(
        "INSERT INTO rot_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5)",
        v.id, v.matter_id, v.label, v.snapshot_json, now));
    return v;
}

// Newest first by the moment each row names, as the chase log is: a version
// that came by a hand-off import or a sync keeps its sender's form of the
// time, which does not sort as text in time order. Versions of one moment
// show the later saved first.
Result<std::vector<RotVersion>> list_rot_versions(db::Connection& c, const std::string& matter_id) {
    // As an example, "2026-03-05T10:00:00+02:00" is 08:00 UTC, so it lists below
    // "2026-03-05T09:00:00Z", although as text it would sort above it. Where SQLite can't parse a
    // time, julianday gives NULL, and a descending order puts that row last.
    return db::read_rows<RotVersion>(c,
                                     "SELECT id, matter_id, label, snapshot_json, created_at FROM rot_versions "
                                     "WHERE matter_id = ?1 AND deleted_at IS NULL "
                                     "ORDER BY julianday(created_at) DESC, rowid DESC",
                                     read_version_row, matter_id);
}

// Looks the row up by id alone; the matter it belongs to comes back in matter_id.
Result<RotVersion> get_rot_version(db::Connection& c, const std::string& version_id) {
    TB_TRY(auto rows, db::read_rows<RotVersion>(c,
                                                "SELECT id, matter_id, label, snapshot_json, created_at FROM "
                                                "rot_versions WHERE id = ?1 AND deleted_at IS NULL",
                                                read_version_row, version_id));
    // An unknown id and the id of a deleted version both end here, so the caller can't tell the
    // two apart.
    if (rows.empty()) return db::not_found("Version");
    return std::move(rows.front());
}

// ---- exports

Result<void> insert_rot_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                               const std::string& file_path, const std::optional<std::string>& manifest_json) {
    // The row's id and time are made inside the call and are not handed back; the caller learns
    // only whether the insert succeeded.
    TB_TRY_VOID(c.execute(
        "INSERT INTO rot_exports (id, matter_id, export_type, file_path, manifest_json, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        db::new_uuid_v4(), matter_id, export_type, file_path, manifest_json, db::now_rfc3339()));
    return {};
}

Result<std::filesystem::path> rot_export_dir(const std::filesystem::path& data_dir,
                                             const std::optional<std::string>& base, const std::string& matter_id,
                                             const std::string& title) {
    // An absent base folder is passed on as an empty text, so absent and empty mean the same from
    // here on.
    return docgen::tool_exports_dir(data_dir, base.value_or(""), matter_id, title, kToolId,
                                    exports::FolderRefusal::path_and_os_error);
}

// ---- settings

Result<RotSettings> read_rot_settings(db::Connection& c) {
    // The table is used as a single row with the fixed id 'default'; the column order is the one
    // read_settings_row counts by.
    TB_TRY(auto rows, db::read_rows<RotSettings>(
                          c,
                          "SELECT default_mode, disclaimer_text, rejoinder_prefix, chase_template, "
                          "cover_letter_template, export_folder_path, updated_at FROM rot_settings WHERE id = 'default'",
                          read_settings_row));
    // A missing row is no error. The built-in settings are answered without being stored, so the
    // table stays empty until the first write_rot_settings.
    if (rows.empty()) return default_rot_settings();
    return std::move(rows.front());
}

// Replaces the whole row, so a caller who wants to change one field starts from read_rot_settings
// and passes back the rest. The updated_at inside the argument is ignored in favour of the present
// time.
Result<RotSettings> write_rot_settings(db::Connection& c, const RotSettings& s) {
    const std::string now = db::now_rfc3339();
    // The count picks between UPDATE and INSERT. They are separate statements, so the choice holds
    // only while no other writer adds the row in between, which the caller's lock and transaction
    // see to.
    TB_TRY(auto n, db::read_count(c, "SELECT COUNT(*) FROM rot_settings WHERE id = 'default'"));
    if (n > 0) {
        // Each update raises sync_version by one, so a row at 4 goes to 5 even when the values are
        // unchanged.
        TB_TRY_VOID(c.execute(
            "UPDATE rot_settings SET default_mode = ?1, disclaimer_text = ?2, rejoinder_prefix = ?3, "
            "chase_template = ?4, cover_letter_template = ?5, export_folder_path = ?6, updated_at = ?7, "
            "sync_version = sync_version + 1 WHERE id = 'default'",
            mode_text(s.default_mode), s.disclaimer_text, s.rejoinder_prefix, s.chase_template,
            s.cover_letter_template, s.export_folder_path, now));
    } else {
        // The insert does not name sync_version, which leaves its first value to the table's
        // definition.
        TB_TRY_VOID(c.execute(
            "INSERT INTO rot_settings (id, default_mode, disclaimer_text, rejoinder_prefix, chase_template, "
            "cover_letter_template, export_folder_path, updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            mode_text(s.default_mode), s.disclaimer_text, s.rejoinder_prefix, s.chase_template,
            s.cover_letter_template, s.export_folder_path, now));
    }
    return read_rot_settings(c);
}

// ---- chase log

Result<RotChaseLogEntry> insert_rot_chase_entry(db::Connection& c, const std::string& matter_id,
                                                const std::string& chase_type, const std::optional<std::string>& notes,
                                                const std::optional<std::string>& sent_to,
                                                const std::optional<std::string>& sent_at) {
    const std::string now = db::now_rfc3339();
    // Filled by position: notes, sent_to and sent_at share one type, so a changed field order in
    // the struct would still compile and put values in the wrong columns. The entry is answered as
    // built, without a read back.
    RotChaseLogEntry e{db::new_uuid_v4(), matter_id, chase_type, notes, sent_to, sent_at, db::stored_utc(now)};
    TB_TRY_VOID(c.execute(
        "INSERT INTO rot_chase_log (id, matter_id, chase_type, notes, sent_to, sent_at, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        e.id, e.matter_id, e.chase_type, e.notes, e.sent_to, e.sent_at, now));
    return e;
}

// Newest first by the moment each row names, not by its text: a row that came
// by a hand-off import or a sync keeps the time as its sender wrote it ("Z"
// or another offset, a fraction or none), and those forms do not sort as
// text in time order. Rows of one moment show the later filed first.
Result<std::vector<RotChaseLogEntry>> list_rot_chase_log(db::Connection& c, const std::string& matter_id) {
    // The chase letters print the log in the order they are given, so this ORDER BY also decides
    // the order of the printed history.
    return db::read_rows<RotChaseLogEntry>(
        c,
        "SELECT id, matter_id, chase_type, notes, sent_to, sent_at, created_at FROM rot_chase_log "
        "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY julianday(created_at) DESC, rowid DESC",
        read_chase_row, matter_id);
}

// ---- common replies

Result<std::vector<RotCommonReply>> list_rot_common_replies(db::Connection& c) {
    // Replies with an equal sort_order fall back to their title: (1, "B"), (1, "A"), (0, "Z") list
    // as Z, A, B.
    return db::read_rows<RotCommonReply>(
        c,
        "SELECT id, item_key, category, title, reply_text, is_firm_default, sort_order, created_at, updated_at "
        "FROM rot_common_replies WHERE deleted_at IS NULL ORDER BY sort_order, title",
        read_reply_row);
}

// Saves under the id the caller supplies; none is made here. The reply's own created_at and
// updated_at are not used.
Result<RotCommonReply> upsert_rot_common_reply(db::Connection& c, const RotCommonReply& reply) {
    const std::string now = db::now_rfc3339();
    // The query has three outcomes: no row means the id is new, 1 means a live reply and 0 a
    // deleted one. Testing only for a live row would send a deleted id on to the INSERT.
    TB_TRY(auto row, db::read_single_opt(c, "SELECT deleted_at IS NULL FROM rot_common_replies WHERE id = ?1",
                                         db::col_flag, reply.id));
    // A deleted reply stays deleted: its id is refused before anything is
    // written, so the caller never hears of a failure for a save that was made.
    if (row && !*row) return AppError::not_found("Common reply " + reply.id + " has been deleted");
    const int firm_default = reply.is_firm_default ? 1 : 0;
    if (row) {
        // created_at is left out of the list, so a reply keeps its first date through later edits.
        TB_TRY_VOID(c.execute(
            "UPDATE rot_common_replies SET item_key = ?1, category = ?2, title = ?3, reply_text = ?4, "
            "is_firm_default = ?5, sort_order = ?6, updated_at = ?7, sync_version = sync_version + 1 "
            "WHERE id = ?8 AND deleted_at IS NULL",
            reply.item_key, reply.category, reply.title, reply.reply_text, firm_default, reply.sort_order, now,
            reply.id));
    } else {
        // A new reply starts with created_at and updated_at equal, both from the one clock
        // reading.
        TB_TRY_VOID(c.execute(
            "INSERT INTO rot_common_replies (id, item_key, category, title, reply_text, is_firm_default, sort_order, "
            "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
            reply.id, reply.item_key, reply.category, reply.title, reply.reply_text, firm_default,
            reply.sort_order, now, now));
    }
    // The saved row is found again through the live list, so the answer has passed through the
    // same reader as any listed reply and carries the stored times.
    TB_TRY(auto all, list_rot_common_replies(c));
    for (auto& r : all)
        if (r.id == reply.id) return std::move(r);
    return AppError::not_found("Common reply not found after save");
}

// Only marks the row. It stays in the table, which is how upsert_rot_common_reply can recognise a
// deleted id and refuse it.
Result<bool> delete_rot_common_reply(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE rot_common_replies SET deleted_at = ?1, sync_version = sync_version + 1 WHERE id = ?2 "
                          "AND deleted_at IS NULL",
                          db::now_rfc3339(), id));
    // Counts the rows of the UPDATE just run, so no other write may come between. A second delete
    // of the same id matches no live row and answers false.
    return c.changes() > 0;
}

}  // namespace tb::rot
