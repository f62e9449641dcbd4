#include "services/tool_templates/matter_type_defaults.hpp"

#include "db/app_meta.hpp"

namespace tb::tool_templates {

Result<MatterTypeDefaultRow> set_matter_type_default(db::Connection& c, const std::string& prefix,
                                                     const std::string& matter_type, const std::string& category,
                                                     const std::string& template_id) {
    const std::string table = prefix + "_matter_type_defaults";
    MatterTypeDefaultRow row{db::new_uuid_v4(), matter_type, category, template_id};
    TB_TRY_VOID(c.execute("DELETE FROM " + table + " WHERE matter_type = ?1 AND category = ?2", matter_type, category));
    TB_TRY_VOID(c.execute("INSERT INTO " + table + " (id, matter_type, category, template_id, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          row.id, matter_type, category, template_id, db::now_rfc3339()));
    return row;
}

Result<std::vector<MatterTypeDefaultRow>> list_matter_type_defaults(db::Connection& c, const std::string& prefix) {
    return c.query_all<MatterTypeDefaultRow>(
        "SELECT id, matter_type, category, template_id FROM " + prefix + "_matter_type_defaults",
        [](const db::Row& r) { return MatterTypeDefaultRow{r.text(0), r.text(1), r.text(2), r.text(3)}; });
}

}  // namespace tb::tool_templates
