// The searches and due diligence tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/searches_due_diligence/db/hub_fill.hpp"
#include "modules/searches_due_diligence/db/publication.hpp"
#include "modules/searches_due_diligence/db/sample_loader.hpp"
#include "modules/searches_due_diligence/db/seeds.hpp"
#include "modules/searches_due_diligence/engine/intake_prefill.hpp"
#include "modules/searches_due_diligence/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::sdd {

namespace {
using MT = matter::MatterType;
}  // namespace

// Describes the tool to the core as one value: its id, its place in several orderings, the matter
// types it is a default for, and the functions the core calls back. Designated initialisers must
// follow the order in which the fields are declared, so a new entry belongs where its field stands
// in the struct and not simply at the end.
TB_TOOL_PLUGIN(searches_due_diligence) {
    // Most callbacks are handed over as functions to be called later; sdd_hub_row is called here,
    // while the description is being built, and its result is stored.
    return {
        .id = "searches-due-diligence",
        .registry_order = 30,
        .sample_order = 180,
        .default_for = {{MT::residential_purchase, 3}, {MT::purchase_and_sale, 3}, {MT::probate_estate_sale, 3},
                        {MT::commercial_property, 2}},
        .seed_order = 60,
        .seed = seed_sdd_defaults,
        .export_category = [](std::string_view) -> std::string { return "searches"; },
        .export_folder = [](db::Connection& c) {
            // The folder is looked up through the caller's connection when the callback runs, so
            // no path is fixed at registration.
            return exports::folder_setting(c, "SELECT export_folder_path FROM sdd_settings WHERE id = 'default'");
        },
        .sample_loader = load_sdd_demonstration_sample,
        .hub_autofill_order = 20,
        .from_hub = sdd_hub_row(),
        .drift_order = 20,
        .drift = compare_with_hub,
        .readiness = {.role = completion::ReadinessRole::searches, .read = read_readiness_facts},
        .intake_prefill_fields = {"property.address", "parties.purchaser_names", "meta.deadlines.completion_date"},
        .intake_prefill = prefill_from_intake,
        .context = {.searches = publish_searches},
        .dated_facts_order = 50,
        .dated_facts = {.label = "Searches & Due Diligence",
                        .read = read_search_dated_facts,
                        .changed_since = searches_changed_since},
        .matter_work = {.table_prefix = "sdd_"},
    };
}

}  // namespace tb::sdd
