// The closing statement tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/closing_statement/commands/commands.hpp"
#include "modules/closing_statement/db/publication.hpp"
#include "modules/closing_statement/db/store.hpp"
#include "modules/closing_statement/db/seeds.hpp"
#include "modules/closing_statement/engine/intake_prefill.hpp"
#include "modules/closing_statement/tool_id.hpp"
#include "services/data_safety/record_change.hpp"
#include "modules/closing_statement/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::closing {

namespace {

using MT = matter::MatterType;

// The hub's row: the statement is read through its own store, so an earlier
// release's document is carried over and the default outgoings are in place
// before the hub's facts fill what it lacks.
Result<autofill::ToolFillResult> fill_from_hub(db::Connection& c, const matter::Matter& m) {
    TB_TRY(CsDetail d, load_cs_detail(c, m.id));
    TB_TRY(int touched, fill_cs_from_hub(c, m, d));
    if (touched == 0) return autofill::ToolFillResult{};
    return autofill::ToolFillResult{touched, json::to_text(d)};
}

Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(load_cs_sample_data(c, matter_id, no_page_events()));
    return ok();
}

}  // namespace

TB_TOOL_PLUGIN(closing_statement) {
    return {
        .id = kToolId,
        .registry_order = 60,
        .sample_order = 130,
        .default_for = {{MT::residential_purchase, 5}, {MT::purchase_and_sale, 5}, {MT::remortgage_transfer, 3},
                        {MT::probate_estate_sale, 4}, {MT::commercial_property, 4}},
        .seed_order = 50,
        .seed = seed_cs_defaults,
        .export_category = [](std::string_view) -> std::string { return "closing_statement"; },
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT export_folder_path FROM cs_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .hub_autofill_order = 40,
        .from_hub = fill_from_hub,
        .drift_order = 40,
        .drift = compare_with_hub,
        .readiness = {.role = completion::ReadinessRole::statement, .read = read_readiness_facts},
        .intake_prefill_fields = {"meta.property_address", "purchase.price"},
        .intake_prefill = prefill_from_intake,
        .context = {.closing = publish_statement},
        .dated_facts_order = 60,
        .dated_facts = {.label = "Closing Statement",
                        .read = read_statement_dated_facts,
                        .changed_since = statements_changed_since},
        .matter_work = {.table_prefix = "cs_"},
    };
}

}  // namespace tb::closing
