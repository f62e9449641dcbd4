// The matter intake tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/matter_intake/db/publication.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/db/seeds.hpp"
#include "modules/matter_intake/engine/hub_sync.hpp"
#include "modules/matter_intake/engine/sample_data.hpp"
#include "modules/matter_intake/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/tool_plugin.hpp"

namespace tb::intake {

namespace {

using MT = matter::MatterType;

// What the intake gives the matter hub before the tools are filled from it.
Result<autofill::HubContributionResult> give_to_hub(db::Connection& c, const std::string& matter_id,
                                                    SyncEventSink& sink) {
    // An intake that could not be loaded comes through as `synced` false, not as an error. Only
    // the flag and the keys are passed on; the count is dropped.
    TB_TRY(IntakeHubSyncResult r, propagate_intake_to_hub(c, matter_id, sink));
    return autofill::HubContributionResult{r.synced, std::move(r.keys_updated)};
}

// A complete sample intake built from the matter's own facts.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    // The loaded intake is discarded, so the caller learns only whether it worked. The change is
    // recorded with no_page_events() as its sink.
    TB_TRY_VOID(load_intake_sample_data(c, matter_id, no_page_events()));
    return {};
}

}  // namespace

// Describes the tool in one record of designated initialisers. C++ requires these in the order the
// members are declared, so a new entry cannot go just anywhere. Drafts have no direct link to a
// matter in this record: `matter_work` ties them through the `draft_id` column of
// `intake_matter_data`.
TB_TOOL_PLUGIN(matter_intake) {
    return {
        .id = "matter-intake",
        .registry_order = 10,
        .sample_order = 70,
        .default_for = {{MT::probate_administration, 1}, {MT::will_estate_planning, 1}, {MT::litigation_general, 1},
                        {MT::commercial_property, 6}, {MT::family_law, 1}, {MT::other, 1}},
        .seed_order = 70,
        .seed = seed_intake_defaults,
        .export_category = [](std::string_view) -> std::string { return "onboarding"; },
        .export_folder = [](db::Connection& c) {
            // Read from the settings row on each call and not held here, so a changed folder is
            // seen the next time it is asked for.
            return exports::folder_setting(c, "SELECT export_folder_path FROM intake_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .to_hub = give_to_hub,
        .context = {.intake = publish_intake_context},
        .dated_facts_order = 100,
        .dated_facts = {.label = "Matter Intake", .read = read_intake_dated_facts, .changed_since = intake_changed_since},
        .matter_work = {.table_prefix = "intake_",
                        .linked = {{.table = "intake_drafts", .column = "id", .parent_table = "intake_matter_data",
                                    .parent_column = "draft_id"}}},
    };
}

}  // namespace tb::intake
