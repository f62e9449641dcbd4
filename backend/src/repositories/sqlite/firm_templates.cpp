#include "repositories/sqlite/firm_templates.hpp"

#include "base/shown_value.hpp"
#include "db/row_readers.hpp"

namespace tb::repo {

namespace {

constexpr const char* kColumns =
    "id, tool_scope, template_key, display_name, filename, source_type, file_path, detected_placeholders_json, "
    "placeholder_map_json, version_number, migrated_from, owner_profile_id, approved_by_profile_id, approved_at, "
    "effective_date, created_at, updated_at";

Result<FirmTemplate> read_row(const db::Row& r) {
    FirmTemplate t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.tool_scope, db::col_opt_text(r, 1));
    TB_TRY(t.template_key, db::col_text(r, 2));
    TB_TRY(t.display_name, db::col_text(r, 3));
    TB_TRY(t.filename, db::col_text(r, 4));
    TB_TRY(t.source_type, db::col_text(r, 5));
    TB_TRY(t.file_path, db::col_text(r, 6));
    // A damaged JSON column must not hide the template: it reads as empty.
    TB_TRY(std::string_view detected, db::col_text_view(r, 7));
    t.detected_placeholders = firm_templates::detected_from_column(std::string(detected));
    TB_TRY(std::string_view map, db::col_text_view(r, 8));
    t.placeholder_map = firm_templates::placeholder_map_from_column(std::string(map));
    // A count of the template's revisions: one stored past 32 bits reads as
    // the nearest rather than failing the whole templates list.
    TB_TRY(t.version_number, db::col_nearest_int32(r, 9));
    TB_TRY(t.migrated_from, db::col_opt_text(r, 10));
    TB_TRY(t.owner_profile_id, db::col_opt_text(r, 11));
    TB_TRY(t.approved_by_profile_id, db::col_opt_text(r, 12));
    TB_TRY(t.approved_at, db::col_opt_text(r, 13));
    TB_TRY(t.effective_date, db::col_opt_text(r, 14));
    TB_TRY(t.created_at, db::col_text(r, 15));
    TB_TRY(t.updated_at, db::col_text(r, 16));
    return t;
}

}  // namespace

Result<FirmTemplate> get_firm_template(db::Connection& c, const std::string& id) {
    TB_TRY(auto row, db::read_optional<FirmTemplate>(
                         c, std::string("SELECT ") + kColumns + " FROM firm_templates WHERE id = ?1 AND deleted_at IS NULL",
                         read_row, id));
    if (!row) return AppError::not_found("Template " + text::shown_id(id) + " not found");
    return std::move(*row);
}

Result<std::vector<FirmTemplate>> list_firm_templates(db::Connection& c, const std::optional<std::string>& tool_scope) {
    if (!tool_scope)
        return db::read_rows<FirmTemplate>(c,
                                           std::string("SELECT ") + kColumns +
                                               " FROM firm_templates WHERE deleted_at IS NULL "
                                               "ORDER BY tool_scope COLLATE NOCASE, display_name COLLATE NOCASE",
                                           read_row);
    return db::read_rows<FirmTemplate>(c,
                                       std::string("SELECT ") + kColumns +
                                           " FROM firm_templates WHERE deleted_at IS NULL AND tool_scope = ?1 "
                                           "ORDER BY display_name COLLATE NOCASE",
                                       read_row, *tool_scope);
}

Result<void> insert_firm_template(db::Connection& c, const NewFirmTemplate& t) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO firm_templates (id, tool_scope, template_key, display_name, filename, source_type, file_path, "
        "detected_placeholders_json, placeholder_map_json, version_number, migrated_from, created_at, updated_at, "
        "deleted_at, sync_version, owner_profile_id, approved_by_profile_id, approved_at, effective_date) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 'uploaded_docx', ?6, ?7, '{}', 1, NULL, ?8, ?8, NULL, 1, ?9, ?10, ?11, ?12)",
        t.id, t.tool_scope, t.template_key, t.display_name, t.filename, t.file_path, t.detected_json, t.now,
        t.owner_profile_id, t.approved_by_profile_id, t.approved_at, t.effective_date));
    return {};
}

Result<std::optional<std::string>> firm_template_stamp(db::Connection& c, const std::string& id) {
    return c.scalar_text("SELECT sync_version || ':' || updated_at || ':' || file_path FROM firm_templates "
                         "WHERE id = ?1 AND deleted_at IS NULL",
                         id);
}

Result<int> update_firm_template_detected(db::Connection& c, const std::string& id, const std::string& detected_json,
                                          const std::string& now) {
    return c.execute(
        "UPDATE firm_templates SET detected_placeholders_json = ?2, updated_at = ?3, sync_version = sync_version + 1 "
        "WHERE id = ?1 AND deleted_at IS NULL",
        id, detected_json, now);
}

Result<int> update_firm_template_map(db::Connection& c, const std::string& id, const std::string& map_json,
                                     const std::string& now) {
    return c.execute(
        "UPDATE firm_templates SET placeholder_map_json = ?2, updated_at = ?3, sync_version = sync_version + 1, "
        "version_number = version_number + 1 WHERE id = ?1 AND deleted_at IS NULL",
        id, map_json, now);
}

Result<int> update_firm_template_governance(db::Connection& c, const std::string& id,
                                            const std::optional<std::string>& approved_by,
                                            const std::optional<std::string>& effective_date, const std::string& now) {
    return c.execute(
        "UPDATE firm_templates SET approved_by_profile_id = ?2, approved_at = ?4, "
        "effective_date = COALESCE(?3, effective_date), updated_at = ?4, sync_version = sync_version + 1 "
        "WHERE id = ?1 AND deleted_at IS NULL",
        id, approved_by, effective_date, now);
}

Result<std::optional<std::string>> find_firm_template_id_by_key(db::Connection& c, const std::string& template_key,
                                                                const std::string& tool_scope) {
    return db::read_single_opt(
        c, "SELECT id FROM firm_templates WHERE template_key = ?1 AND tool_scope = ?2 AND deleted_at IS NULL LIMIT 1",
        db::col_text, template_key, tool_scope);
}

}  // namespace tb::repo
