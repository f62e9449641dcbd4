#pragma once
// The template a firm uses by default for a kind of matter and a category,
// kept in "<prefix>_matter_type_defaults" (id, matter_type, category,
// template_id, created_at). At most one row per (matter type, category).
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::tool_templates {

struct MatterTypeDefaultRow {
    std::string id;
    std::string matter_type;
    std::string category;  // the stored text
    std::string template_id;
};

// The form the tools' suggestions name a matter's type in: the type's name
// without its underscores ("residentialpurchase").
std::string matter_type_key(matter::MatterType type);
// Whether a default's stored matter type names `type`, in either of the two
// forms a default may be set with ("residential_purchase" or
// "residentialpurchase"): how the suggestions find a matter's defaults.
bool names_matter_type(std::string_view stored, matter::MatterType type);

// Replaces the pair's default with one naming `template_id`, a template row
// of the tool's library ("<prefix>_templates"), live or set aside. The matter
// type is any text without control characters, kept as the caller gave it
// and compared exactly; one of the program's types, by its name
// ("residential_purchase") or the same without underscores, replaces the
// pair's earlier default under either spelling, so a pair has one default.
// Refused in words, before the old default goes: a matter type with control
// characters and a template id the library has no row for (NotFound
// "Template not found: the default must name one of this tool's templates").
// Run inside the command's transaction.
Result<MatterTypeDefaultRow> set_matter_type_default(db::Connection& c, const std::string& prefix,
                                                     const std::string& matter_type, const std::string& category,
                                                     const std::string& template_id);
// Every row, in the table's own order.
Result<std::vector<MatterTypeDefaultRow>> list_matter_type_defaults(db::Connection& c, const std::string& prefix);

// The same as a tool's own record (templates::ToolMatterTypeDefault), its
// category kept under its name.
template <class Record>
Result<Record> set_matter_type_default_record(db::Connection& c, const std::string& prefix,
                                              const std::string& matter_type, decltype(Record::category) category,
                                              const std::string& template_id) {
    TB_TRY(MatterTypeDefaultRow row,
           set_matter_type_default(c, prefix, matter_type, std::string(json::enum_name(category)), template_id));
    return Record{std::move(row.id), std::move(row.matter_type), category, std::move(row.template_id)};
}
// Every row as the tool's record, the stored category read by `category_of`
// (the tool's own lenient reading of a stored text).
template <class Record, class CategoryOf>
Result<std::vector<Record>> list_matter_type_default_records(db::Connection& c, const std::string& prefix,
                                                             CategoryOf category_of) {
    TB_TRY(auto rows, list_matter_type_defaults(c, prefix));
    std::vector<Record> out;
    out.reserve(rows.size());
    for (auto& r : rows)
        out.push_back(Record{std::move(r.id), std::move(r.matter_type), category_of(r.category), std::move(r.template_id)});
    return out;
}

}  // namespace tb::tool_templates
