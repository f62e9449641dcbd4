#pragma once
// The firm template registry (`firm_templates`). Callers hold the database
// lock; every read filters live rows (`deleted_at IS NULL`).
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/firm_templates/firm_templates.hpp"

namespace tb::repo {

using firm_templates::FirmTemplate;

// The live row; NotFound "Template <id> not found" otherwise.
Result<FirmTemplate> get_firm_template(db::Connection& c, const std::string& id);

// No scope: every live row by tool scope (general first), then display name,
// both without regard to case. A scope: that scope's rows by display name.
Result<std::vector<FirmTemplate>> list_firm_templates(db::Connection& c, const std::optional<std::string>& tool_scope);

// A new row as uploaded: version 1, sync version 1, empty map, no origin.
struct NewFirmTemplate {
    std::string id;
    std::optional<std::string> tool_scope;
    std::string template_key;
    std::string display_name;
    std::string filename;
    std::string file_path;
    std::string detected_json;
    std::optional<std::string> owner_profile_id;
    std::optional<std::string> approved_by_profile_id;
    std::string approved_at;
    std::string effective_date;
    std::string now;
};
Result<void> insert_firm_template(db::Connection& c, const NewFirmTemplate& t);

// What a live template's row stands at: its file and its count of changes
// as one text, which any change to the row alters; none for no live row.
Result<std::optional<std::string>> firm_template_stamp(db::Connection& c, const std::string& id);

// Each answers the number of live rows changed (0 or 1).
Result<int> update_firm_template_detected(db::Connection& c, const std::string& id, const std::string& detected_json,
                                          const std::string& now);
// Replaces the map whole and raises the version number.
Result<int> update_firm_template_map(db::Connection& c, const std::string& id, const std::string& map_json,
                                     const std::string& now);
// Sets the approver (none clears it) and the approval time; the effective
// date only when one is given.
Result<int> update_firm_template_governance(db::Connection& c, const std::string& id,
                                            const std::optional<std::string>& approved_by,
                                            const std::optional<std::string>& effective_date, const std::string& now);

// The id of a live template with this key in this scope (a general template
// never matches), or none.
Result<std::optional<std::string>> find_firm_template_id_by_key(db::Connection& c, const std::string& template_key,
                                                                const std::string& tool_scope);

}  // namespace tb::repo
