/*
 * Reads, creates, revives and updates a register's one meta row per matter, in the table that
 * `Tables` names. A writing command goes through ensure_meta_row, changes the returned MetaRow in
 * memory and hands it to write_meta_row; a reading one uses the look functions, which also find a
 * binned row and change nothing. Both ways share read_meta_row, and each update raises
 * sync_version by one.
 */
#include "services/defect_register/detail.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "json/stored_enum.hpp"

namespace tb::defect_register {

namespace {

// Of the live row, or (`binned_too`) of the matter's row wherever it is.
Result<std::optional<MetaRow>> read_meta_row(db::Connection& c, const Tables& t, const std::string& matter_id,
                                             bool binned_too = false) {
    // The column order is a contract with the reader below, which picks values by index: 0 is
    // investigation_status, 5 is updated_at.
    return db::read_optional<MetaRow>(
        c,
        "SELECT investigation_status, mode, notes, data_json, created_at, updated_at FROM " + t.table("matter_meta") +
            " WHERE matter_id = ?1" + (binned_too ? "" : " AND deleted_at IS NULL"),
        [](const db::Row& r) -> Result<MetaRow> {
            MetaRow m;
            // The status and the mode are read by their sets' lenient rules,
            // so one stored as no text is kept as the empty word, which
            // names no value.
            TB_TRY(std::string_view status, db::col_text_view_or(r, 0, ""));
            TB_TRY(std::string_view mode, db::col_text_view_or(r, 1, ""));
            m.status = std::string(status);
            m.mode = std::string(mode);
            TB_TRY(m.notes, db::col_opt_text(r, 2));
            TB_TRY(m.data_json, db::col_text(r, 3));
            TB_TRY(m.created_at, db::col_text(r, 4));
            TB_TRY(m.updated_at, db::col_text(r, 5));
            return m;
        },
        matter_id);
}

}  // namespace

// Tries three cases in turn: a live row is returned untouched, a binned one is revived, and only a
// matter with neither gets a new row and checklist.
Result<MetaRow> ensure_meta_row(db::Connection& c, const Tables& t, const std::string& matter_id,
                                const MetaDefaultsFn& defaults) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(auto stored, read_meta_row(c, t, matter_id));
    if (stored) return std::move(*stored);
    // A row in the bin holds the matter's key: it is made live again with what
    // it held, rather than a first-touch row written over the same key.
    TB_TRY(const std::int64_t binned,
           c.scalar_int("SELECT COUNT(*) FROM " + t.table("matter_meta") + " WHERE matter_id = ?1", matter_id));
    // The live read above found nothing, so a count above zero can only mean a binned row.
    if (binned > 0) {
        // Status, mode, notes and data are left alone and no checklist is inserted; a sync_version
        // of 4 becomes 5.
        TB_TRY_VOID(c.execute("UPDATE " + t.table("matter_meta") +
                                  " SET deleted_at = NULL, updated_at = ?1, sync_version = sync_version + 1 "
                                  "WHERE matter_id = ?2",
                              db::now_rfc3339(), matter_id));
        // Read again so that the caller gets the new updated_at with the kept values.
        TB_TRY(auto revived, read_meta_row(c, t, matter_id));
        if (revived) return std::move(*revived);
        return AppError::database("The register's row of matter " + matter_id + " could not be read back");
    }
    return db::in_transaction(c, [&](db::Connection& conn) -> Result<MetaRow> {
        const std::string now = db::now_rfc3339();
        TB_TRY(MetaDefaults d, defaults(conn, db::stored_utc(now)));
        // Returned without being read back, so it has to agree with the INSERT below, where ?5
        // fills both timestamps.
        MetaRow row{"not_started", std::string(json::enum_name(d.mode)), std::nullopt, "{}", now, now};
        TB_TRY_VOID(conn.execute("INSERT INTO " + t.table("matter_meta") +
                                     " (matter_id, investigation_status, mode, data_json, created_at, updated_at) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, ?5)",
                                 matter_id, row.status, row.mode, row.data_json, now));
        // A failure here undoes the meta row too, so the next touch starts afresh.
        TB_TRY_VOID(insert_checklist(conn, t, matter_id, d.items, now));
        return row;
    });
}

Result<std::optional<MetaRow>> look_meta_row(db::Connection& c, const Tables& t, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return meta_row_as_it_stands(c, t, matter_id);
}

Result<std::optional<MetaRow>> meta_row_as_it_stands(db::Connection& c, const Tables& t, const std::string& matter_id) {
    return read_meta_row(c, t, matter_id, true);
}

Result<MetaRow> write_meta_row(db::Connection& c, const Tables& t, const std::string& matter_id, MetaRow row) {
    row.updated_at = db::now_rfc3339();
    // The row must already exist, as DetailStore::save ensures: an UPDATE that matches nothing is
    // no error in SQLite, and the row would still be returned as if stored.
    TB_TRY_VOID(c.execute("UPDATE " + t.table("matter_meta") +
                              " SET investigation_status = ?1, mode = ?2, notes = ?3, data_json = ?4, updated_at = ?5, "
                              "sync_version = sync_version + 1 WHERE matter_id = ?6",
                          row.status, row.mode, row.notes, row.data_json, row.updated_at, matter_id));
    return row;
}

// The empty word that read_meta_row keeps for a non-text status also ends up as not_started here.
InvestigationStatus meta_status(const std::string& stored) {
    return json::stored_enum(stored, InvestigationStatus::not_started);
}

}  // namespace tb::defect_register
