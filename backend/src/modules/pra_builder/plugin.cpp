// The land registry application builder tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/pra_builder/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::pra {

namespace {
using MT = matter::MatterType;
}  // namespace

TB_TOOL_PLUGIN(pra_builder) {
    return {
        .id = "pra-builder",
        .registry_order = 70,
        .sample_order = 20,
        .default_for = {{MT::residential_purchase, 6}, {MT::purchase_and_sale, 6}, {MT::remortgage_transfer, 1},
                        {MT::probate_estate_sale, 5}, {MT::commercial_property, 5}},
        .seed_order = 20,
        .seed = seed_defaults,
        .export_category = [](std::string_view) -> std::string { return "pra"; },
    };
}

}  // namespace tb::pra
