// The stamp duty tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/stamp_duty/db/sd_store.hpp"
#include "modules/stamp_duty/db/seeds.hpp"
#include "modules/stamp_duty/engine/hub_autofill.hpp"
#include "modules/stamp_duty/engine/intake_prefill.hpp"
#include "services/tool_plugin.hpp"

namespace tb::stamp_duty {

namespace {
using MT = matter::MatterType;
}  // namespace

TB_TOOL_PLUGIN(stamp_duty) {
    return {
        .id = "stamp-duty",
        .registry_order = 50,
        .sample_order = 10,
        .default_for = {{MT::residential_purchase, 4}, {MT::purchase_and_sale, 4}, {MT::remortgage_transfer, 2},
                        {MT::commercial_property, 3}},
        .seed_order = 30,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "stamp_duty"; },
        .hub_autofill_order = 30,
        .from_hub = autofill::fill_from_hub(kStore, apply_hub_to_stamp_duty),
        .intake_prefill_fields = {"input.consideration", "input.property_class"},
        .intake_prefill = prefill_from_intake,
    };
}

}  // namespace tb::stamp_duty
