// The requisitions on title tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/requisitions_on_title/db/publication.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/db/seeds.hpp"
#include "modules/requisitions_on_title/engine/hub_autofill.hpp"
#include "modules/requisitions_on_title/engine/intake_prefill.hpp"
#include "modules/requisitions_on_title/engine/sample_data.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/chase_log_checks.hpp"
#include "services/data_safety/record_change.hpp"
#include "modules/requisitions_on_title/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::rot {

namespace {

using MT = matter::MatterType;

// Replies, checklists and search lists belong with the requisitions; the
// rest is correspondence.
std::string export_category(std::string_view kind) {
    // Each part may stand anywhere in the kind, and case counts. "repl" covers both "reply" and
    // "replies"; a kind such as "chase_letter" holds none of the four and falls to correspondence.
    for (std::string_view part : {"requisition", "repl", "checklist", "search"})
        if (kind.find(part) != std::string_view::npos) return "requisitions";
    return "correspondence";
}

// The demonstration pack's requisitions: the sample fills a document nobody
// has begun; one with an address typed is left as it is.
Result<void> load_demonstration_requisitions(db::Connection& c, const std::string& matter_id) {
    // The saved document is dropped, since this loader answers only success or failure. It passes
    // no_page_events() as the sink where other callers of load_rot_sample_data give their own.
    TB_TRY_VOID(load_rot_sample_data(c, matter_id, no_page_events()));
    return {};
}

}  // namespace

// Designated initialisers must follow the order in which the plugin type declares its members, so
// a new entry has to go in its declared place, not simply at the end. A member not named here
// keeps its default. The functions are handed over as pointers or values and run later, when the
// program calls them.
TB_TOOL_PLUGIN(requisitions_on_title) {
    // kToolId is also the id under which load_rot_sample_data records its change, so the
    // registration and the recorded changes name the same tool.
    return {
        .id = kToolId,
        .registry_order = 40,
        .sample_order = 150,
        .default_for = {{MT::residential_purchase, 2}, {MT::purchase_and_sale, 2}, {MT::probate_estate_sale, 2}},
        .seed_order = 40,
        .seed = seed_rot_defaults,
        .export_category = export_category,
        .export_folder = [](db::Connection& c) {
            // The column, table and row are named in plain SQL text that the compiler cannot
            // check: renaming export_folder_path in the table means changing this query as well.
            return exports::folder_setting(c, "SELECT export_folder_path FROM rot_settings WHERE id = 'default'");
        },
        .sample_loader = load_demonstration_requisitions,
        .hub_autofill_order = 10,
        .from_hub = rot_fill_from_hub(),
        .drift_order = 10,
        .drift = compare_with_hub,
        .readiness = {.role = completion::ReadinessRole::requisitions, .read = read_readiness_facts},
        .intake_prefill_fields = {"property.address", "property.folios"},
        .intake_prefill = prefill_from_intake,
        .context = {.requisitions = publish_requisitions,
                     .requisition_checklist = publish_requisition_checklist,
                     .recorded_searches = publish_recorded_searches},
        .dated_facts_order = 40,
        .dated_facts = {.label = "Requisitions on Title",
                        .read = read_requisition_dated_facts,
                        .changed_since = requisitions_changed_since},
        .entry_points = {.raise_requisitions = raise_requisitions},
        .matter_work = {.table_prefix = "rot_", .checked = {{.table = "rot_chase_log", .check = chases::check_chase_row}}},
    };
}

}  // namespace tb::rot
