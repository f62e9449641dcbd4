// The agricultural and farm transactions tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/agricultural_farm/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::farm {

TB_TOOL_PLUGIN(agricultural_farm) {
    return {
        .id = "agricultural-farm",
        .registry_order = 180,
        .enabled_by_default = false,
        .sample_order = 140,
        .seed_order = 190,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .firm_template_scope_order = 60,
    };
}

}  // namespace tb::farm
