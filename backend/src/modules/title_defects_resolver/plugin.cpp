// The title defects resolver tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/title_defects_resolver/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::title {

TB_TOOL_PLUGIN(title_defects_resolver) {
    return {
        .id = "title-defects-resolver",
        .registry_order = 80,
        .sample_order = 190,
        .seed_order = 180,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .firm_template_scope_order = 50,
    };
}

}  // namespace tb::title
