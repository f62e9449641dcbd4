#pragma once
// What a defect register's detection reads: the findings of the matter's
// searches and the tool's table of rules mapping them to defects.
#include <optional>
#include <string>
#include <string_view>

namespace tb::defect_register {

struct Finding {
    std::string search_key;
    std::string title;
    std::string description;
    std::optional<std::string> finding_id;  // the searches tool's id of the finding, when it has one
};

// A rule of the tool's table: a search key, also looked for in a finding's
// lower-cased text, and the defect and checklist item it raises.
struct DetectionRule {
    std::string_view pattern;
    std::string_view defect_key;
    std::string_view item_key;
};

}  // namespace tb::defect_register
