// The inheritance tax tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/inheritance_tax/db/publication.hpp"
#include "modules/inheritance_tax/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::inheritance {

TB_TOOL_PLUGIN(inheritance_tax) {
    return {
        .id = "inheritance-tax",
        .registry_order = 150,
        .enabled_by_default = false,
        .sample_order = 100,
        .seed_order = 90,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "inheritance_tax"; },
        .dated_facts_order = 90,
        .dated_facts = {.label = "Inheritance Tax", .read = read_probate_dated_facts, .changed_since = probate_changed_since},
    };
}

}  // namespace tb::inheritance
