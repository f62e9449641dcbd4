// The will drafter tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/will_drafter/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::wills {

TB_TOOL_PLUGIN(will_drafter) {
    return {
        .id = "will-drafter",
        .registry_order = 140,
        .enabled_by_default = false,
        .sample_order = 30,
        .seed_order = 160,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .firm_template_scope_order = 20,
    };
}

}  // namespace tb::wills
