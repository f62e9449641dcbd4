// The contract for sale tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/contract_for_sale/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::cfs {

namespace {

using MT = matter::MatterType;

// Contracts, requisitions and searches go to their own shelves.
std::string export_category(std::string_view kind) {
    if (kind.find("contract") != std::string_view::npos) return "contract";
    if (kind.find("requisition") != std::string_view::npos) return "requisitions";
    return "searches";
}

}  // namespace

TB_TOOL_PLUGIN(contract_for_sale) {
    return {
        .id = "contract-for-sale",
        .registry_order = 20,
        .sample_order = 120,
        .default_for = {{MT::residential_purchase, 1}, {MT::purchase_and_sale, 1}, {MT::residential_sale, 1},
                        {MT::probate_estate_sale, 1}, {MT::commercial_property, 1}},
        .seed_order = 10,
        .seed = seed_defaults,
        .export_category = export_category,
        .intake_prefill_fields = {"case_profile (via hub)"},
        .intake_prefill_from_hub = true,
    };
}

}  // namespace tb::cfs
