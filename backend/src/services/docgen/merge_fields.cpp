/*
 * Sorts merge fields into display groups by looking for words inside their keys.
 * classify_merge_fields gets an id from merge_field_group and looks it up in a table of id and
 * label pairs, so the ids returned by the one must match those in the other. Nothing is kept
 * between calls except the default table, built once.
 */
#include "services/docgen/merge_fields.hpp"

#include <algorithm>

namespace tb::docgen {

const GroupTable& default_merge_field_groups() {
    static const GroupTable table = {
        {"firm", "Firm & branding"},       {"matter", "Matter"},     {"property", "Property"},
        {"financial", "Financial"},        {"undertakings", "Undertakings"}, {"deadlines", "Deadlines"},
        {"requisitions", "Requisitions"},  {"other", "Other"},
    };
    return table;
}

// The first test that matches decides, so their order matters: "property_price" contains both
// "price" and "property" and lands in "financial" because amounts are tested first.
std::string merge_field_group(std::string_view key) {
    auto has = [&](std::string_view part) { return key.find(part) != std::string_view::npos; };
    if (key.size() >= 4 && key.starts_with("firm")) return "firm";
    if (has("address")) return "firm";
    if (key == "phone" || key == "email") return "firm";
    if (has("undertaking")) return "undertakings";
    if (has("deadline")) return "deadlines";
    if (has("requisition")) return "requisitions";
    for (auto p : {"price", "deposit", "balance", "stamp", "loan"})
        if (has(p)) return "financial";
    for (auto p : {"property", "seller", "buyer"})
        if (has(p)) return "property";
    if (has("matter") || has("client")) return "matter";
    return "other";
}

std::vector<AvailableField> classify_merge_fields(const std::vector<std::pair<std::string, std::string>>& map,
                                                  const GroupTable& groups) {
    std::vector<AvailableField> out;
    out.reserve(map.size());
    for (const auto& [key, value] : map) {
        auto id = merge_field_group(key);
        // Stays when the table lacks the id, so the field is still listed.
        std::string label = "Other";
        for (const auto& [gid, glabel] : groups)
            if (gid == id) {
                label = glabel;
                break;
            }
        std::string field_label = key;
        std::replace(field_label.begin(), field_label.end(), '_', ' ');
        out.push_back({key, std::move(field_label), value, "matter", std::move(label)});
    }
    return out;
}

}  // namespace tb::docgen
