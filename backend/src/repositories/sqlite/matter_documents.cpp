#include "repositories/sqlite/matter_documents.hpp"

#include <cctype>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::repo {

namespace {
// Table names come from the tools' own constants, never from input; refuse
// anything that is not a plain identifier all the same.
Result<void> check_table(std::string_view t) {
    for (char ch : t)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'))
            return AppError::other("Invalid document table name");
    return ok();
}
}  // namespace

Result<std::optional<std::string>> load_matter_document(db::Connection& c, std::string_view table,
                                                        const std::string& matter_id, SetAsideRow set_aside) {
    TB_TRY_VOID(check_table(table));
    return db::read_single_opt(c,
                               "SELECT data_json FROM " + std::string(table) + " WHERE matter_id = ?1" +
                                   (set_aside == SetAsideRow::hidden ? " AND deleted_at IS NULL" : ""),
                               db::col_text, matter_id);
}

Result<void> save_matter_document(db::Connection& c, std::string_view table, const std::string& matter_id,
                                  const std::string& data_json, SyncStatusOnSave status, SetAsideRow set_aside) {
    TB_TRY_VOID(check_table(table));
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("INSERT INTO " + std::string(table) +
                              " (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3) "
                              "ON CONFLICT(matter_id) DO UPDATE SET data_json = excluded.data_json, "
                              "updated_at = excluded.updated_at, sync_version = sync_version + 1" +
                              std::string(set_aside == SetAsideRow::hidden ? ", deleted_at = NULL" : "") +
                              std::string(status == SyncStatusOnSave::local ? ", sync_status = 'local'" : ""),
                          matter_id, data_json, now));
    return ok();
}

}  // namespace tb::repo
