#include "services/tool_templates/matter_type_defaults.hpp"

#include <optional>

#include "db/app_meta.hpp"

namespace tb::tool_templates {

std::string matter_type_key(matter::MatterType type) {
    std::string out;
    for (char ch : json::enum_name(type))
        if (ch != '_') out += ch;
    return out;
}

namespace {

// The matter type `text` names, by either form; none for any other text.
std::optional<matter::MatterType> named_matter_type(std::string_view text) {
    const json::EnumMeta& types = json::enum_meta<matter::MatterType>();
    for (std::size_t i = 0; i < types.count; ++i) {
        const auto type = static_cast<matter::MatterType>(i);
        if (text == types.names[i] || text == matter_type_key(type)) return type;
    }
    return std::nullopt;
}

}  // namespace

bool names_matter_type(std::string_view stored, matter::MatterType type) {
    return named_matter_type(stored) == type;
}

Result<MatterTypeDefaultRow> set_matter_type_default(db::Connection& c, const std::string& prefix,
                                                     const std::string& matter_type, const std::string& category,
                                                     const std::string& template_id) {
    const std::optional<matter::MatterType> type = named_matter_type(matter_type);
    if (!type)
        return AppError::validation("Unknown matter type: choose one of the matter types, such as residential_purchase");
    const std::string name(json::enum_name(*type));
    const std::string key = matter_type_key(*type);
    TB_TRY(std::int64_t live, c.scalar_int("SELECT COUNT(*) FROM " + prefix +
                                               "_templates WHERE id = ?1 AND deleted_at IS NULL",
                                           template_id));
    if (live == 0) return AppError::not_found("Template not found: the default must name one of this tool's templates");
    const std::string table = prefix + "_matter_type_defaults";
    MatterTypeDefaultRow row{db::new_uuid_v4(), matter_type, category, template_id};
    // The pair's default goes under either spelling of its type (an earlier
    // build kept the type without its underscores).
    TB_TRY_VOID(c.execute("DELETE FROM " + table + " WHERE matter_type IN (?1, ?2) AND category = ?3", name, key,
                          category));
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
