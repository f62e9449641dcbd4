#pragma once
// Grouping of a matter's merge fields for the field pickers of the letters,
// declarations and firm-template screens.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::docgen {

struct AvailableField {
    std::string key;
    std::string label;   // the key with "_" as spaces
    std::string value;
    std::string source;  // always "matter" here
    std::string group;   // the group's label
};

using GroupTable = std::vector<std::pair<std::string, std::string>>;  // group id, label

// The eight groups, in the order the pickers show them.
const GroupTable& default_merge_field_groups();

// The group id of one key, decided by its name alone (case-sensitive).
std::string merge_field_group(std::string_view key);

// One AvailableField per entry, in the given order.
std::vector<AvailableField> classify_merge_fields(const std::vector<std::pair<std::string, std::string>>& map,
                                                  const GroupTable& groups = default_merge_field_groups());

}  // namespace tb::docgen
