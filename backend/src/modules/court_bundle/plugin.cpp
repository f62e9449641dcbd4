// The court bundle tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/court_bundle/db/publication.hpp"
#include "modules/court_bundle/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::court_bundle {

TB_TOOL_PLUGIN(court_bundle) {
    return {
        .id = "court-bundle",
        .registry_order = 170,
        .enabled_by_default = false,
        .sample_order = 40,
        .seed_order = 80,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "court_bundle"; },
        .dated_facts_order = 70,
        .dated_facts = {.label = "Court Bundle", .read = read_bundle_dated_facts, .changed_since = bundles_changed_since},
    };
}

}  // namespace tb::court_bundle
