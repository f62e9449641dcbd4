// The family law separation tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/family_law_separation/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::family_law {

TB_TOOL_PLUGIN(family_law_separation) {
    return {
        .id = "family-law-separation",
        .registry_order = 160,
        .enabled_by_default = false,
        .sample_order = 160,
        .seed_order = 200,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .firm_template_scope_order = 70,
    };
}

}  // namespace tb::family_law
