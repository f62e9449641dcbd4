/*
 * Adds a row for each diary export and finds the folder for its files; the two calls are
 * independent, and the log stores the path as given.
 */
#include "modules/deadline_diary/db/export_log.hpp"

#include "db/app_meta.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "services/tool_exports.hpp"

namespace tb::diary {

Result<void> log_diary_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::string& manifest_json) {
    // Each call takes a new id and time, so exporting to the same path twice leaves two rows.
    TB_TRY_VOID(c.execute("INSERT INTO dd_exports (id, matter_id, export_type, file_path, manifest_json, created_at)\n"
                          "         VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, export_type, file_path, manifest_json, db::now_rfc3339()));
    return {};
}

Result<std::filesystem::path> diary_export_path(const std::filesystem::path& data_dir,
                                                const std::optional<std::string>& export_folder,
                                                const std::string& matter_id, const std::string& title) {
    // An absent folder is passed on as empty text, so both cases take the same default.
    return docgen::tool_exports_dir(data_dir, export_folder.value_or(""), matter_id, title, kToolId,
                                    exports::FolderRefusal::cannot_create);
}

}  // namespace tb::diary
