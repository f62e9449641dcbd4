#pragma once
// Tools that attach themselves to new matters. A tool registers a rule
// (through its `ToolPlugin`); creating a matter asks every rule, by ascending
// order, after the tools the caller chose.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"

namespace tb::repo {

struct AutoAttachRule {
    std::string tool_id;
    int order = 0;
    // Whether the tool joins a new matter of this type (reads its own settings).
    bool (*applies)(db::Connection&, matter::MatterType) = nullptr;
};
void register_auto_attach_rule(AutoAttachRule rule);
std::vector<AutoAttachRule> auto_attach_rules();

}  // namespace tb::repo
