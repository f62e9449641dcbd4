#pragma once
// The template table of a tool's library ("<prefix>_templates"), declared
// once for every tool that keeps one: its columns in their order, with the
// parts that are the tool's own (its category's default, a kind column, the
// letterhead override of a customisable tool). A new database makes the
// table from this declaration, in place of the statement in the tool's first
// script; that script keeps the bytes it shipped with, which made the same
// table on the databases installed before.
//
// A tool declares its table next to its library, at file scope:
//     const tool_templates::TemplateTableRegistration kTemplateTable{
//         tool_templates::template_table_of<XyzTool>("xyz", "019_xyz_tool", "general", "letter")};
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::tool_templates {

struct TemplateTable {
    std::string_view prefix;            // "xyz" for "xyz_templates"
    std::string_view script;            // the version of the tool's script that makes it
    std::string_view category_default;  // the category column's default
    std::string_view kind_key;          // the kind column; empty: none
    std::string_view kind_default;      // the kind column's default
    bool letterhead = false;            // the letterhead_override_json column
};

// The table of the tool whose template records have these traits (its kind
// key, whether it is customisable), so the table holds exactly the columns
// its library reads and writes.
template <class Tool>
constexpr TemplateTable template_table_of(std::string_view prefix, std::string_view script,
                                          std::string_view category_default, std::string_view kind_default = {}) {
    return TemplateTable{prefix, script, category_default, Tool::kind_key, kind_default, Tool::customisable};
}

struct TemplateColumn {
    std::string name;
    std::string type;  // "TEXT" or "INTEGER"
    bool not_null = false;
    std::optional<std::string> default_value;  // as SQL writes it: "'{}'", "1"
    bool primary_key = false;
    // Read and written by the library; the sync and deletion columns are
    // the store's own.
    bool in_record = true;
};

// The table's columns in their order.
std::vector<TemplateColumn> template_table_columns(const TemplateTable& t);
// "CREATE TABLE IF NOT EXISTS <prefix>_templates (...)", without the
// closing semicolon, laid out as the tools' scripts shipped it (so the
// schema a new database keeps reads as an installed one's).
std::string template_table_statement(const TemplateTable& t);
// The columns the library reads and writes, in their order, separated by
// ", " (the kind column by its key; the letterhead override when there).
std::string template_record_columns(std::string_view kind_key, bool letterhead);

// Declares a tool's template table to the schema (db::register_declared_table).
struct TemplateTableRegistration {
    explicit TemplateTableRegistration(const TemplateTable& t);
};

// Every table declared so far, in the order of declaration.
std::vector<TemplateTable> declared_template_tables();

}  // namespace tb::tool_templates
