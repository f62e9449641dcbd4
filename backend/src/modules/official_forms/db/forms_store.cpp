/*
 * Turns live rows of `official_forms` into records and writes back what a fetch, an upload or a
 * saved map changes. Catalogue reads go through one column list and one row reader, while the
 * fetch has a narrower query of its own. The updates match on id alone and raise sync_version
 * along with updated_at, the two values form_stamp joins, so a stamp taken before slow work and
 * compared after it shows whether the entry moved. A caller that needs a live entry loads it in
 * the same transaction as its update.
 */
#include "modules/official_forms/db/forms_store.hpp"

#include <chrono>

#include "base/shown_value.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/official_forms/engine/form_rules.hpp"

namespace tb::official_forms {

namespace {

// The order is a contract with official_form_from_row, which reads by position: id is 0,
// detected_placeholders_json is 9, updated_at is 13. A column added anywhere but at the end shifts
// the numbers there.
constexpr const char* kColumns =
    "id, short_code, display_name, category, fetch_tier, source_url, file_format, file_path, "
    "placeholder_map_json, detected_placeholders_json, version_label, last_fetched, created_at, updated_at";

// The stored lists and the fetch time are read first, then the row's own
// texts; a value that cannot be read (NULL where text is required, or no
// text at all) is the error of the first such column in that order. Stored
// lists that do not parse read as empty: a damaged map never hides a form.
Result<OfficialForm> official_form_from_row(const db::Row& r) {
    OfficialForm f;
    TB_TRY(auto detected_json, db::col_text(r, 9));
    TB_TRY(auto map_json, db::col_text(r, 8));
    TB_TRY(f.last_fetched, db::col_opt_text(r, 11));
    f.detected_placeholders = detected_from_column(detected_json);
    f.placeholder_map = placeholder_map_from_column(map_json);
    // Staleness is worked out against the clock at reading time and not stored, so a list held for
    // long keeps the answer it was read with.
    f.is_stale = is_stale(f.last_fetched, std::chrono::system_clock::now());
    TB_TRY(f.id, db::col_text(r, 0));
    TB_TRY(f.short_code, db::col_text(r, 1));
    TB_TRY(f.display_name, db::col_text(r, 2));
    TB_TRY(f.category, db::col_text(r, 3));
    TB_TRY(f.fetch_tier, db::col_text(r, 4));
    TB_TRY(f.source_url, db::col_opt_text(r, 5));
    TB_TRY(f.file_format, db::col_text(r, 6));
    TB_TRY(f.file_path, db::col_opt_text(r, 7));
    TB_TRY(f.version_label, db::col_text(r, 10));
    TB_TRY(f.created_at, db::col_text(r, 12));
    TB_TRY(f.updated_at, db::col_text(r, 13));
    return f;
}

Result<std::vector<OfficialForm>> read_forms(db::Connection& c, const std::string& sql,
                                             const std::optional<std::string>& param) {
    std::vector<OfficialForm> out;
    auto on_row = [&](const db::Row& r) -> Result<void> {
        // A row that cannot be read ends the query with its error, so the caller gets the whole
        // list or none of it.
        TB_TRY(auto f, official_form_from_row(r));
        out.push_back(std::move(f));
        return {};
    };
    // The value is bound only when the statement has a ?1 to take it, so sql and param must agree.
    if (param) TB_TRY_VOID(c.query(sql, on_row, *param));
    else TB_TRY_VOID(c.query(sql, on_row));
    return out;
}

Result<void> expect_row(Result<int> changed, const std::string& id) {
    // A database error passes through first; only a statement that ran and matched no row becomes
    // the not-found answer.
    TB_TRY(int n, std::move(changed));
    if (n == 0) return AppError::not_found("Form " + text::shown_id(id) + " not found");
    return {};
}

}  // namespace

Result<std::vector<OfficialForm>> list_official_forms(db::Connection& c, const std::optional<std::string>& category) {
    const std::string base = std::string("SELECT ") + kColumns + " FROM official_forms WHERE deleted_at IS NULL";
    if (category)
        return read_forms(c, base + " AND category = ?1 ORDER BY display_name COLLATE NOCASE", category);
    return read_forms(c, base + " ORDER BY category COLLATE NOCASE, display_name COLLATE NOCASE", std::nullopt);
}

Result<OfficialForm> load_official_form(db::Connection& c, const std::string& id) {
    // A withdrawn entry and an unknown id both give an empty list here, and so the same not-found
    // message.
    TB_TRY(auto rows, read_forms(c, std::string("SELECT ") + kColumns +
                                        " FROM official_forms WHERE id = ?1 AND deleted_at IS NULL",
                                 id));
    if (rows.empty()) return AppError::not_found("Form " + text::shown_id(id) + " not found");
    return std::move(rows.front());
}

// Each column read as the catalogue reader reads it: a value that is no
// text is the error of the first such column, never a URL or a path.
Result<FormFetchRow> load_form_fetch_row(db::Connection& c, const std::string& id) {
    std::optional<FormFetchRow> row;
    TB_TRY_VOID(c.query(
        "SELECT fetch_tier, short_code, display_name, file_format, fetch_url, "
        "COALESCE(bundled_body_json, '[]'), cache_etag, cache_last_modified, file_path, last_fetched "
        "FROM official_forms WHERE id = ?1 AND deleted_at IS NULL",
        [&](const db::Row& r) -> Result<void> {
            // The positions follow this query's own select list, not kColumns: file_path is 8 here
            // and 7 there.
            FormFetchRow f;
            TB_TRY(f.fetch_tier, db::col_text(r, 0));
            TB_TRY(f.short_code, db::col_text(r, 1));
            TB_TRY(f.display_name, db::col_text(r, 2));
            TB_TRY(f.file_format, db::col_text(r, 3));
            TB_TRY(f.fetch_url, db::col_opt_text(r, 4));
            TB_TRY(f.bundled_body_json, db::col_text(r, 5));
            TB_TRY(f.cache_etag, db::col_opt_text(r, 6));
            TB_TRY(f.cache_last_modified, db::col_opt_text(r, 7));
            TB_TRY(f.file_path, db::col_opt_text(r, 8));
            TB_TRY(f.last_fetched, db::col_opt_text(r, 9));
            row = std::move(f);
            return {};
        },
        id));
    if (!row) return AppError::not_found("Form " + text::shown_id(id) + " not found");
    return std::move(*row);
}

Result<std::string> form_stamp(db::Connection& c, const std::string& id) {
    // At sync_version 4 the stamp is "4 " followed by updated_at. Compare it only for equality,
    // since as text a stamp starting with 10 sorts before one starting with 9.
    TB_TRY(auto stamp, c.scalar_text("SELECT sync_version || ' ' || updated_at FROM official_forms "
                                     "WHERE id = ?1 AND deleted_at IS NULL",
                                     id));
    if (!stamp) return AppError::not_found("Form " + text::shown_id(id) + " not found");
    return std::move(*stamp);
}

Result<void> record_download(db::Connection& c, const std::string& id, const DownloadRecord& d) {
    // One clock reading serves last_fetched and updated_at through ?3. The validators are stored
    // as given, so an answer without them clears the old ones, which belonged to the file being
    // replaced. The placeholder map is not touched and carries over to the new edition.
    const std::string now = db::now_rfc3339();
    return expect_row(c.execute("UPDATE official_forms SET file_path = ?1, file_format = ?2, last_fetched = ?3, "
                                "updated_at = ?3, cache_etag = ?4, cache_last_modified = ?5, "
                                "detected_placeholders_json = ?6, version_label = ?7, sync_version = sync_version + 1 "
                                "WHERE id = ?8",
                                d.file_path, d.file_format, now, d.etag, d.last_modified, d.detected_json,
                                d.version_label, id),
                      id);
}

Result<void> record_not_modified(db::Connection& c, const std::string& id, const std::optional<std::string>& etag,
                                 const std::optional<std::string>& last_modified) {
    // Missing validators fall back to the stored ones: an answer with an etag but no last-modified
    // value replaces the first and keeps the second. The file columns stay as they are, yet the
    // version still rises, so a stamp read before this check no longer matches.
    const std::string now = db::now_rfc3339();
    return expect_row(c.execute("UPDATE official_forms SET last_fetched = ?1, updated_at = ?1, "
                                "cache_etag = COALESCE(?2, cache_etag), "
                                "cache_last_modified = COALESCE(?3, cache_last_modified), "
                                "sync_version = sync_version + 1 WHERE id = ?4",
                                now, etag, last_modified, id),
                      id);
}

Result<void> record_render(db::Connection& c, const std::string& id, const std::string& file_path) {
    // The row's format becomes docx whatever it was, to match the rendered file; detected
    // placeholders and validators keep their values.
    const std::string now = db::now_rfc3339();
    return expect_row(c.execute("UPDATE official_forms SET file_path = ?1, file_format = 'docx', last_fetched = ?2, "
                                "updated_at = ?2, sync_version = sync_version + 1 WHERE id = ?3",
                                file_path, now, id),
                      id);
}

Result<void> record_upload(db::Connection& c, const std::string& id, const std::string& file_path,
                           const std::optional<std::string>& file_format, const std::string& detected_json) {
    // ?5 stands before ?4 in the text, but values bind by number, so file_format is passed last,
    // after id. version_label and the placeholder map are left alone.
    const std::string now = db::now_rfc3339();
    return expect_row(c.execute("UPDATE official_forms SET file_path = ?1, detected_placeholders_json = ?2, "
                                "last_fetched = ?3, updated_at = ?3, cache_etag = NULL, cache_last_modified = NULL, "
                                "file_format = COALESCE(?5, file_format), sync_version = sync_version + 1 "
                                "WHERE id = ?4",
                                file_path, detected_json, now, id, file_format),
                      id);
}

Result<void> record_detected(db::Connection& c, const std::string& id, const std::string& detected_json) {
    // Storing the placeholders also resets last_fetched, which is_stale is judged from, so the
    // entry counts as checked now.
    const std::string now = db::now_rfc3339();
    return expect_row(c.execute("UPDATE official_forms SET detected_placeholders_json = ?1, last_fetched = ?2, "
                                "updated_at = ?2, sync_version = sync_version + 1 WHERE id = ?3",
                                detected_json, now, id),
                      id);
}

Result<int> save_placeholder_map_json(db::Connection& c, const std::string& id, const std::string& map_json) {
    // last_fetched is left out, so saving a map does not make an old file look freshly checked.
    // The row count goes back raw: of_save_placeholder_map turns zero into not found itself.
    return c.execute("UPDATE official_forms SET placeholder_map_json = ?1, updated_at = ?2, "
                     "sync_version = sync_version + 1 WHERE id = ?3",
                     map_json, db::now_rfc3339(), id);
}

}  // namespace tb::official_forms
