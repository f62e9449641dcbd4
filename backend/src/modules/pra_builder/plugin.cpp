// The land registry application builder tool in the core: everything it
// registers besides its commands (see services/tool_plugin.hpp).
#include "modules/pra_builder/db/publication.hpp"
#include "modules/pra_builder/db/sample.hpp"
#include "modules/pra_builder/db/seeds.hpp"
#include "modules/pra_builder/engine/hub_autofill.hpp"
#include "modules/pra_builder/tool_id.hpp"
#include "modules/pra_builder/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::pra {

namespace {
using MT = matter::MatterType;

// Fits the sample builder to the loader's signature: a failure is passed on to the caller, and on
// success only an empty result is returned.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(build_pra_sample_data(c, matter_id));
    return {};
}
}  // namespace

// Designated initialisers must follow the order in which the plugin type declares its members, so
// a new entry goes in its declared place. The fill from the hub is registered by calling
// pra_fill_from_hub once, here; that only makes the function object, and the record is loaded and
// saved when the object is later run. Folios and parties are listed under matter_work as linked
// tables because their records hold no matter_id, only the id of their property or application.
TB_TOOL_PLUGIN(pra_builder) {
    return {
        .id = kToolId,
        .registry_order = 70,
        .sample_order = 20,
        .default_for = {{MT::residential_purchase, 6}, {MT::purchase_and_sale, 6}, {MT::remortgage_transfer, 1},
                        {MT::probate_estate_sale, 5}, {MT::commercial_property, 5}},
        .seed_order = 20,
        .seed = seed_pra_settings,
        .export_category = [](std::string_view) -> std::string { return "pra"; },
        .export_folder = [](db::Connection& c) {
            // Reads the settings row with the id 'default' whenever the callback runs, so a
            // changed folder is picked up without registering the tool again.
            return exports::folder_setting(c, "SELECT export_folder_path FROM pra_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .hub_autofill_order = 60,
        .from_hub = pra_fill_from_hub(),
        .drift_order = 60,
        .drift = compare_with_hub,
        .readiness = {.role = completion::ReadinessRole::registration, .read = read_readiness_facts},
        .context = {.land_registry = publish_registry},
        .dated_facts_order = 120,
        .dated_facts = {.label = "Land Registry Application Builder",
                        .read = read_registry_dated_facts,
                        .changed_since = registry_changed_since},
        .matter_work = {.table_prefix = "pra_",
                        .linked = {{.table = "pra_folios", .column = "property_id", .parent_table = "pra_properties"},
                                   {.table = "pra_application_parties", .column = "application_id",
                                    .parent_table = "pra_applications"}}},
    };
}

}  // namespace tb::pra
