#include "services/tool_templates/matter_type_defaults.hpp"

#include <optional>

#include "base/text_checks.hpp"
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
    TB_TRY_VOID(text::check_title_text("Matter type", matter_type));
    // A firm may keep a default for a kind of matter the program does not
    // name (yet): only the pair's own text is replaced then. One of the
    // program's types replaces its default under either spelling (an earlier
    // build kept the type without its underscores), so a pair has one default.
    std::vector<std::string> spellings{matter_type};
    if (const std::optional<matter::MatterType> type = named_matter_type(matter_type))
        spellings = {std::string(json::enum_name(*type)), matter_type_key(*type)};
    // A template set aside (inactive or deleted) may still be the default: the
    // suggestions pass over one they no longer list. Only a row that is not
    // there at all is refused, before the pair's earlier default goes.
    TB_TRY(std::int64_t held,
           c.scalar_int("SELECT COUNT(*) FROM " + prefix + "_templates WHERE id = ?1", template_id));
    if (held == 0) return AppError::not_found("Template not found: the default must name one of this tool's templates");
    const std::string table = prefix + "_matter_type_defaults";
    MatterTypeDefaultRow row{db::new_uuid_v4(), matter_type, category, template_id};
    for (const auto& spelling : spellings)
        TB_TRY_VOID(c.execute("DELETE FROM " + table + " WHERE matter_type = ?1 AND category = ?2", spelling, category));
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
