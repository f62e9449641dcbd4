/*
 * Keeps one process-wide table of tools by id, created on first use so that registrations at
 * program start find it ready whatever the link order.
 */
#include "records/tools/tools.hpp"

#include "base/registry.hpp"

namespace tb::tools {

namespace {
RegistryOf<ToolInfo>& registry() {
    static RegistryOf<ToolInfo> r;
    // Firm compliance is firm-wide machinery of the core, registered here.
    static const bool core_entry = (r.put("firm-compliance", ToolInfo{"firm-compliance", 210, true, false, 0, {}}), true);
    (void)core_entry;
    return r;
}
}  // namespace

void register_tool(ToolInfo info) {
    // Copied first, because info is moved away in the same call.
    std::string id = info.id;
    registry().put(std::move(id), std::move(info));
}

std::vector<ToolInfo> registered_tools() {
    return registry().ordered([](const ToolInfo& t) { return t.order; });
}

std::optional<ToolInfo> find_tool(std::string_view id) { return registry().find(id); }

}  // namespace tb::tools
