// The closing statement tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/closing_statement/db/cs_store.hpp"
#include "modules/closing_statement/db/seeds.hpp"
#include "modules/closing_statement/engine/hub_autofill.hpp"
#include "modules/closing_statement/engine/intake_prefill.hpp"
#include "services/tool_plugin.hpp"

namespace tb::closing {

namespace {
using MT = matter::MatterType;
}  // namespace

TB_TOOL_PLUGIN(closing_statement) {
    return {
        .id = "closing-statement",
        .registry_order = 60,
        .sample_order = 130,
        .default_for = {{MT::residential_purchase, 5}, {MT::purchase_and_sale, 5}, {MT::remortgage_transfer, 3},
                        {MT::probate_estate_sale, 4}, {MT::commercial_property, 4}},
        .seed_order = 50,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "closing_statement"; },
        .hub_autofill_order = 40,
        .from_hub = autofill::fill_from_hub(kStore, apply_hub_to_closing_statement),
        .intake_prefill_fields = {"meta.property_address", "purchase.price"},
        .intake_prefill = prefill_from_intake,
    };
}

}  // namespace tb::closing
