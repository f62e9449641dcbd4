// The client account tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/client_account/db/seeds.hpp"
#include "repositories/sqlite/new_matter_tools.hpp"
#include "services/tool_plugin.hpp"

namespace tb::client_account {

namespace {

// Only conveyancing matters, and only when the settings switch it on.
bool attaches_to_new_matters(db::Connection& c, matter::MatterType type) {
    return repo::auto_attach_setting(c, "ca_settings").value_or(false) && matter::is_conveyancing_matter_type(type);
}

}  // namespace

TB_TOOL_PLUGIN(client_account) {
    return {
        .id = "client-account",
        .registry_order = 190,
        .enabled_by_default = false,
        .sample_order = 90,
        .seed_order = 120,
        .seed = seed_defaults,
        .auto_attach_order = 20,
        .auto_attach = attaches_to_new_matters,
    };
}

}  // namespace tb::client_account
