// The requisitions on title tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/requisitions_on_title/db/rot_store.hpp"
#include "modules/requisitions_on_title/db/seeds.hpp"
#include "modules/requisitions_on_title/engine/hub_autofill.hpp"
#include "modules/requisitions_on_title/engine/intake_prefill.hpp"
#include "services/tool_plugin.hpp"

namespace tb::rot {

namespace {

using MT = matter::MatterType;

// Replies, checklists and search lists belong with the requisitions; the
// rest is correspondence.
std::string export_category(std::string_view kind) {
    for (std::string_view part : {"requisition", "repl", "checklist", "search"})
        if (kind.find(part) != std::string_view::npos) return "requisitions";
    return "correspondence";
}

}  // namespace

TB_TOOL_PLUGIN(requisitions_on_title) {
    return {
        .id = "requisitions-on-title",
        .registry_order = 40,
        .sample_order = 150,
        .default_for = {{MT::residential_purchase, 2}, {MT::purchase_and_sale, 2}, {MT::probate_estate_sale, 2}},
        .seed_order = 40,
        .seed = seed_defaults,
        .export_category = export_category,
        .hub_autofill_order = 10,
        .from_hub = rot_fill_from_hub(),
        .intake_prefill_fields = {"property.address", "property.folios"},
        .intake_prefill = prefill_from_intake,
    };
}

}  // namespace tb::rot
