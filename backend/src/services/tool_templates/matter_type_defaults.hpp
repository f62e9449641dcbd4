#pragma once
// The template a firm uses by default for a kind of matter and a category,
// kept in "<prefix>_matter_type_defaults" (id, matter_type, category,
// template_id, created_at). At most one row per (matter type, category).
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::tool_templates {

struct MatterTypeDefaultRow {
    std::string id;
    std::string matter_type;
    std::string category;  // the stored text
    std::string template_id;
};

// Replaces the pair's default. Run inside the command's transaction, so that
// a refused insert (a template id that names no row) keeps the old default.
Result<MatterTypeDefaultRow> set_matter_type_default(db::Connection& c, const std::string& prefix,
                                                     const std::string& matter_type, const std::string& category,
                                                     const std::string& template_id);
// Every row, in the table's own order.
Result<std::vector<MatterTypeDefaultRow>> list_matter_type_defaults(db::Connection& c, const std::string& prefix);

}  // namespace tb::tool_templates
