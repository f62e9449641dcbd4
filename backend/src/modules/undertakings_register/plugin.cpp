// The undertakings register tool in the core: everything it registers besides
// its commands (see services/tool_plugin.hpp).
#include "modules/undertakings_register/db/publication.hpp"
#include "modules/undertakings_register/db/seeds.hpp"
#include "modules/undertakings_register/db/imports.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/engine/hub_autofill.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/chase_log_checks.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/deadline_sync.hpp"
#include "modules/undertakings_register/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::undertakings {

namespace {

// The demonstration pack's register: the sample fills a matter with no
// undertakings; the diary learns the new dates in the same transaction.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    // A failed build returns from here, before the diary or the change record is touched. On
    // success d holds the sample document whose text the last step records.
    TB_TRY(UrMatterDetail d, build_ur_sample_data(c, matter_id));
    // This has to follow the build: run earlier, the sync would find none of the sample's dates on
    // the connection.
    TB_TRY_VOID(deadline_sync::sync_from(c, matter_id, kToolId));
    // The outcome of this last step is the outcome of the whole load, so a failure to record the
    // change is reported as a failed sample.
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), no_page_events());
}

}  // namespace

// The designated initialisers below have to stay in the order in which the plugin struct declares
// its members, or the code does not compile. The order numbers are separate per feature: this tool
// has 90 for the registry, 170 for samples, 100 for seeding.
TB_TOOL_PLUGIN(undertakings_register) {
    return {
        .id = kToolId,
        .registry_order = 90,
        .sample_order = 170,
        .seed_order = 100,
        .seed = seed_ur_settings,
        .export_folder = [](db::Connection& c) {
            // The settings are a single row with the id 'default'. The column name is spelled out
            // in this query, so renaming it means changing the text here too.
            return exports::folder_setting(c, "SELECT export_folder_path FROM ur_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .hub_autofill_order = 70,
        .from_hub = ur_fill_from_hub(),
        .drift_order = 70,
        .drift = compare_with_hub,
        .readiness = {.role = completion::ReadinessRole::undertakings, .read = read_readiness_facts},
        .context = {.undertakings = publish_undertakings},
        .dated_facts_order = 80,
        .dated_facts = {.label = "Undertakings Register",
                        .read = read_undertaking_dated_facts,
                        .changed_since = undertakings_changed_since},
        .entry_points = {.add_undertaking = draft_undertaking},
        .matter_work = {.table_prefix = "ur_", .checked = {{.table = "ur_chase_log", .check = chases::check_chase_row}}},
    };
}

}  // namespace tb::undertakings
