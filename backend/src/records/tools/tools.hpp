#pragma once
// The tools the core knows of. The core names no tool: each tool module
// registers one entry for itself (through its `ToolPlugin`, see
// services/tool_plugin.hpp), and the matter record, the settings defaults and
// the sample-data dispatch read them from here. Every order is explicit data,
// never the order in which the program happened to link the modules.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/matter/matter.hpp"

namespace tb::tools {

struct ToolInfo {
    std::string id;                  // "harbour-dues"
    int order = 0;                   // position in the tool registry, ascending
    bool enabled_by_default = true;  // default of the settings' tools.enabled switch
    bool always_enabled = false;     // on whatever the switch says
    int sample_order = 0;            // position in the demonstration pack; 0: no sample data
    // The matter types whose new matters get this tool when nobody chose, each
    // with the tool's position in that type's list.
    std::vector<std::pair<matter::MatterType, int>> default_for;
};

// Adds or replaces the entry with this id (called at program start).
void register_tool(ToolInfo info);

// Every registered tool, by `order` (then id); firm compliance, which is part
// of the core, is always among them.
std::vector<ToolInfo> registered_tools();

// The registered entry with exactly this id, or none.
std::optional<ToolInfo> find_tool(std::string_view id);

}  // namespace tb::tools
