#include "services/tool_templates/matter_type_defaults.hpp"

#include <optional>

#include "db/app_meta.hpp"
#include "records/matter/matter.hpp"

namespace tb::tool_templates {

namespace {

std::string joined_name(std::string_view name) {
    std::string out;
    for (char ch : name)
        if (ch != '_') out += ch;
    return out;
}

// The matter type `text` names, by either form; none for any other text.
std::optional<matter::MatterType> named_matter_type(std::string_view text) {
    const json::EnumMeta& types = json::enum_meta<matter::MatterType>();
    for (std::size_t i = 0; i < types.count; ++i)
        if (text == types.names[i] || text == joined_name(types.names[i])) return static_cast<matter::MatterType>(i);
    return std::nullopt;
}

}  // namespace

Result<MatterTypeDefaultRow> set_matter_type_default(db::Connection& c, const std::string& prefix,
                                                     const std::string& matter_type, const std::string& category,
                                                     const std::string& template_id) {
    const std::optional<matter::MatterType> type = named_matter_type(matter_type);
    if (!type)
        return AppError::validation("Unknown matter type: choose one of the matter types, such as residential_purchase");
    const std::string name(json::enum_name(*type));
    const std::string kept = joined_name(name);
    TB_TRY(std::int64_t live, c.scalar_int("SELECT COUNT(*) FROM " + prefix +
                                               "_templates WHERE id = ?1 AND deleted_at IS NULL",
                                           template_id));
    if (live == 0) return AppError::not_found("Template not found: the default must name one of this tool's templates");
    const std::string table = prefix + "_matter_type_defaults";
    MatterTypeDefaultRow row{db::new_uuid_v4(), kept, category, template_id};
    // The pair's default goes, under either spelling of its type (an older
    // build kept the type as it was sent).
    TB_TRY_VOID(c.execute("DELETE FROM " + table + " WHERE matter_type IN (?1, ?2) AND category = ?3", name, kept,
                          category));
    TB_TRY_VOID(c.execute("INSERT INTO " + table + " (id, matter_type, category, template_id, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          row.id, kept, category, template_id, db::now_rfc3339()));
    return row;
}

Result<std::vector<MatterTypeDefaultRow>> list_matter_type_defaults(db::Connection& c, const std::string& prefix) {
    return c.query_all<MatterTypeDefaultRow>(
        "SELECT id, matter_type, category, template_id FROM " + prefix + "_matter_type_defaults",
        [](const db::Row& r) { return MatterTypeDefaultRow{r.text(0), r.text(1), r.text(2), r.text(3)}; });
}

}  // namespace tb::tool_templates
