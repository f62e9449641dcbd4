// The statutory declarations tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/statutory_declarations/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::declarations {

namespace {
using MT = matter::MatterType;
}  // namespace

TB_TOOL_PLUGIN(statutory_declarations) {
    return {
        .id = "statutory-declarations",
        .registry_order = 110,
        .sample_order = 200,
        .default_for = {{MT::probate_administration, 4}},
        .seed_order = 140,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .firm_template_scope_order = 30,
    };
}

}  // namespace tb::declarations
