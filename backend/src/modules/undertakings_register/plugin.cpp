// The undertakings register tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/undertakings_register/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::undertakings {

TB_TOOL_PLUGIN(undertakings_register) {
    return {
        .id = "undertakings-register",
        .registry_order = 90,
        .sample_order = 170,
        .seed_order = 100,
        .seed = seed_defaults,
    };
}

}  // namespace tb::undertakings
