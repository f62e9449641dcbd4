// The leasehold and multi-unit developments tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/leasehold_mud/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::leasehold {

TB_TOOL_PLUGIN(leasehold_mud) {
    return {
        .id = "leasehold-mud",
        .registry_order = 100,
        .sample_order = 60,
        .seed_order = 150,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .firm_template_scope_order = 40,
    };
}

}  // namespace tb::leasehold
