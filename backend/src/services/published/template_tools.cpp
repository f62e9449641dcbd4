/*
 * Keeps each tool's template functions in one registry under the tool's id.
 */
#include "services/published/template_tools.hpp"

#include "base/registry.hpp"

namespace tb::published {

namespace {
RegistryOf<TemplateTool>& tools() {
    static RegistryOf<TemplateTool> r;
    return r;
}
}  // namespace

void register_template_tool(const std::string& tool_id, const TemplateTool& tool) {
    // A tool with every member empty is not stored.
    if (tool.replace_with_firm_file || tool.generate_from_key || tool.word_from_key || tool.prepare_from_key || tool.replace_body_text || tool.install_own_sample)
        tools().put(tool_id, tool);
}

// An unknown id gives empty functions, so test a member before calling it.
TemplateTool template_tool(const std::string& tool_id) {
    return tools().find(tool_id).value_or(TemplateTool{});
}

}  // namespace tb::published
