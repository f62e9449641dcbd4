/*
 * Builds a tool's template table as a list of columns and derives two texts from it: the CREATE
 * TABLE statement and the comma-separated names the library reads and writes. Both walk
 * template_table_columns, so a column added there reaches the schema and the record list together.
 * A registration object, built at file scope, keeps the declaration in a list under a mutex and
 * hands the finished statement to the database layer.
 */
#include "services/tool_templates/template_table.hpp"

#include <mutex>

#include "db/database.hpp"

namespace tb::tool_templates {

namespace {

TemplateColumn text(std::string name, std::optional<std::string> default_value = std::nullopt) {
    return TemplateColumn{std::move(name), "TEXT", true, std::move(default_value)};
}
TemplateColumn optional_text(std::string name) { return TemplateColumn{std::move(name), "TEXT"}; }
TemplateColumn integer(std::string name, int default_value) {
    return TemplateColumn{std::move(name), "INTEGER", true, std::to_string(default_value)};
}
std::string quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

struct Declared {
    std::mutex m;
    std::vector<TemplateTable> tables;
};
// Built on the first call, so a registration running during static initialisation in another
// source file finds the list and its mutex ready.
Declared& declared() {
    static Declared d;
    return d;
}

}  // namespace

std::vector<TemplateColumn> template_table_columns(const TemplateTable& t) {
    std::vector<TemplateColumn> out;
    TemplateColumn id = text("id");
    id.primary_key = true;
    out.push_back(std::move(id));
    out.push_back(text("template_key"));
    out.push_back(text("category", quoted(t.category_default)));
    if (!t.kind_key.empty()) out.push_back(text(std::string(t.kind_key), quoted(t.kind_default)));
    out.push_back(text("title", "''"));
    out.push_back(text("source_type", "'builtin_text'"));
    out.push_back(text("body_template", "''"));
    out.push_back(optional_text("file_path"));
    out.push_back(optional_text("file_hash"));
    out.push_back(text("placeholder_map_json", "'{}'"));
    out.push_back(text("detected_placeholders_json", "'[]'"));
    out.push_back(text("matter_types_json", "'[]'"));
    if (t.letterhead) out.push_back(text("letterhead_override_json", "'{}'"));
    out.push_back(integer("is_system", 0));
    out.push_back(integer("is_active", 1));
    out.push_back(integer("version_number", 1));
    out.push_back(optional_text("parent_template_id"));
    out.push_back(integer("sort_order", 0));
    out.push_back(integer("usage_count", 0));
    out.push_back(text("created_at"));
    out.push_back(text("updated_at"));
    // The loop variable is a copy, since an initializer list's elements are const; that copy is
    // marked and moved out. These four stay in the statement but drop out of
    // template_record_columns.
    for (TemplateColumn c : {integer("sync_version", 1), text("sync_status", "'local'"), optional_text("remote_id"),
                             optional_text("deleted_at")}) {
        c.in_record = false;
        out.push_back(std::move(c));
    }
    return out;
}

std::string template_table_statement(const TemplateTable& t) {
    std::string out = "CREATE TABLE IF NOT EXISTS " + std::string(t.prefix) + "_templates (";
    const auto columns = template_table_columns(t);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TemplateColumn& c = columns[i];
        out += (i ? ",\n    " : "\n    ") + c.name + " " + c.type;
        // The id column comes out as "id TEXT PRIMARY KEY NOT NULL"; is_active as "is_active
        // INTEGER NOT NULL DEFAULT 1".
        if (c.primary_key) out += " PRIMARY KEY";
        if (c.not_null) out += " NOT NULL";
        if (c.default_value) out += " DEFAULT " + *c.default_value;
    }
    return out + "\n)";
}

std::string template_record_columns(std::string_view kind_key, bool letterhead) {
    std::string out;
    // Names do not depend on prefix, script or defaults, so those are left empty here.
    for (const TemplateColumn& c : template_table_columns(TemplateTable{"", "", "", kind_key, "", letterhead}))
        if (c.in_record) out += (out.empty() ? "" : ", ") + c.name;
    return out;
}

TemplateTableRegistration::TemplateTableRegistration(const TemplateTable& t) {
    {
        std::lock_guard lock(declared().m);
        // The copy holds string views, so the declared texts must outlive the list, as literals
        // do.
        declared().tables.push_back(t);
    }
    db::register_declared_table(
        db::DeclaredTable{std::string(t.script), std::string(t.prefix) + "_templates", template_table_statement(t)});
}

std::vector<TemplateTable> declared_template_tables() {
    std::lock_guard lock(declared().m);
    return declared().tables;
}

}  // namespace tb::tool_templates
