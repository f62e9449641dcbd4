/*
 * Keeps the export history as rows that are only added and read here, and the template path as one
 * `app_meta` value that the read, the write and the delete reach through the same key.
 */
#include "modules/contract_for_sale/db/exports_store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::cfs {

Result<void> insert_cfs_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                               const std::string& file_path) {
    // The id is made per call, so exporting twice to one path leaves two rows.
    TB_TRY_VOID(c.execute("INSERT INTO cfs_export_history (id, matter_id, export_type, file_path, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          db::new_uuid_v4(), matter_id, export_type, file_path, db::now_rfc3339()));
    return {};
}

Result<std::vector<CfsExportRecord>> list_cfs_exports(db::Connection& c, const std::string& matter_id) {
    // Exports with an equal `created_at` fall back to `rowid`, so the later insert normally still
    // comes first.
    return db::read_rows<CfsExportRecord>(
        c,
        "SELECT id, matter_id, export_type, file_path, created_at FROM cfs_export_history WHERE matter_id = ?1 "
        "ORDER BY created_at DESC, rowid DESC LIMIT 20",
        [](const db::Row& r) -> Result<CfsExportRecord> {
            // Columns are read by position, so the SELECT list and these indexes must change
            // together.
            CfsExportRecord e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.matter_id, db::col_text(r, 1));
            TB_TRY(e.export_type, db::col_text(r, 2));
            TB_TRY(e.file_path, db::col_opt_text(r, 3));
            TB_TRY(e.created_at, db::col_text(r, 4));
            return e;
        },
        matter_id);
}

Result<std::optional<std::string>> contract_template_path(db::Connection& c) {
    return c.scalar_text("SELECT value FROM app_meta WHERE key = ?1", kTemplatePathKey);
}

Result<void> register_contract_template(db::Connection& c, const std::string& path) {
    return db::set_app_meta(c, kTemplatePathKey, path);
}

// Only the registration goes; the file on disk stays.
Result<void> forget_contract_template(db::Connection& c) {
    TB_TRY_VOID(c.execute("DELETE FROM app_meta WHERE key = ?1", kTemplatePathKey));
    return {};
}

}  // namespace tb::cfs
