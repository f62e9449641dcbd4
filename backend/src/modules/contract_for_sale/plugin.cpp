// The contract for sale tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/contract_for_sale/db/contract_store.hpp"
#include "modules/contract_for_sale/db/publication.hpp"
#include "modules/contract_for_sale/db/seeds.hpp"
#include "modules/contract_for_sale/db/template_tool.hpp"
#include "services/data_safety/record_change.hpp"
#include "modules/contract_for_sale/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::cfs {

namespace {

using MT = matter::MatterType;

// Contracts, requisitions and searches go to their own shelves.
std::string export_category(std::string_view kind) {
    // The tests run in order and are case-sensitive: "contract_pdf" goes to "contract", and a kind
    // naming both a contract and a requisition does too. A kind that matches neither lands in
    // "searches".
    if (kind.find("contract") != std::string_view::npos) return "contract";
    if (kind.find("requisition") != std::string_view::npos) return "requisitions";
    return "searches";
}

// Adapts the sample load to the plugin's signature: a failure is passed on, while the value of a
// successful load is dropped.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(load_contract_sample_data(c, matter_id, no_page_events()));
    return {};
}

// Repacks the pair that the hub fill returns into the result type shared by the tools; a failed
// fill is returned before anything is unpacked.
Result<autofill::ToolFillResult> fill_from_hub(db::Connection& c, const matter::Matter& m) {
    TB_TRY(auto filled, fill_stored_contract_from_hub(c, m));
    return autofill::ToolFillResult{filled.first, std::move(filled.second)};
}

}  // namespace

// Builds the tool's descriptor. Most entries hand over functions to be called later, but
// `contract_template_tool()` runs while the descriptor is being built.
TB_TOOL_PLUGIN(contract_for_sale) {
    // Designated initialisers must keep the order in which the descriptor declares its members.
    // The `id` has to equal `kToolId`, the key under which the contract's stored document is kept.
    return {
        .id = "contract-for-sale",
        .registry_order = 20,
        .sample_order = 120,
        .default_for = {{MT::residential_purchase, 1}, {MT::purchase_and_sale, 1}, {MT::residential_sale, 1},
                        {MT::probate_estate_sale, 1}, {MT::commercial_property, 1}},
        .seed_order = 10,
        .seed = seed_contract_defaults,
        .export_category = export_category,
        .sample_loader = load_sample,
        .hub_autofill_order = 50,
        .from_hub = fill_from_hub,
        .drift_order = 50,
        .drift = compare_with_hub,
        .readiness = {.role = completion::ReadinessRole::contract, .read = read_readiness_facts},
        .intake_prefill_fields = {"case_profile (via hub)"},
        .intake_prefill_from_hub = true,
        .context = {.contract = publish_contract},
        .dated_facts_order = 20,
        .dated_facts = {.label = "Contract for Sale",
                        .read = read_contract_dated_facts,
                        .changed_since = contracts_changed_since},
        .entry_points = {.add_contract_condition = add_contract_condition},
        .template_tool = contract_template_tool(),
        .matter_work = {.table_prefix = "cfs_"},
    };
}

}  // namespace tb::cfs
