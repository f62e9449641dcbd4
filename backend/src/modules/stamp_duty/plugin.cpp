// The stamp duty tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/stamp_duty/db/publication.hpp"
#include "modules/stamp_duty/db/sample.hpp"
#include "modules/stamp_duty/db/store.hpp"
#include "modules/stamp_duty/db/seeds.hpp"
#include "modules/stamp_duty/engine/intake_prefill.hpp"
#include "modules/stamp_duty/tool_id.hpp"
#include "modules/stamp_duty/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::stamp_duty {

namespace {
using MT = matter::MatterType;
}  // namespace

// The entry keeps no state of its own: its lambdas capture nothing, so each call works only on the
// connection and matter it is handed.
TB_TOOL_PLUGIN(stamp_duty) {
    // Designated initialisers must follow the order in which the plugin type declares its fields;
    // a field moved out of that order does not compile.
    return {
        .id = kToolId,
        .registry_order = 50,
        .sample_order = 10,
        .default_for = {{MT::residential_purchase, 4}, {MT::purchase_and_sale, 4}, {MT::remortgage_transfer, 2},
                        {MT::commercial_property, 3}},
        .seed_order = 30,
        .seed = seed_sd_settings,
        .export_category = [](std::string_view) -> std::string { return "stamp_duty"; },
        // The demonstration pack fills a matter with the same sample calculation
        // as "Load sample".
        .sample_loader = [](db::Connection& c, const std::string& matter_id) -> Result<void> {
            // Only success or failure reaches the caller, since the loader's result carries no
            // value.
            TB_TRY_VOID(build_sd_sample_data(c, matter_id));
            return ok();
        },
        .hub_autofill_order = 30,
        .from_hub = [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
            // The stored detail is loaded before the fill, which works on this same `d`.
            TB_TRY(StampDutyDetail d, load_sd_matter_data(c, m.id));
            TB_TRY(int touched, fill_sd_from_hub(c, m, d));
            // With nothing touched, the default result goes back and `d` is not serialised.
            if (touched == 0) return autofill::ToolFillResult{};
            // The text is the whole detail, not a list of changes: three touched give the count 3
            // beside all of `d`.
            return autofill::ToolFillResult{touched, json::to_text(d)};
        },
        .drift_order = 30,
        .drift = compare_with_hub,
        .intake_prefill_fields = {"input.consideration", "input.property_class"},
        .intake_prefill = prefill_from_intake,
        .context = {.duty = publish_duty},
        .dated_facts_order = 30,
        .dated_facts = {.label = "Stamp Duty", .read = read_duty_dated_facts, .changed_since = duty_changed_since},
        .matter_work = {.table_prefix = "sd_"},
    };
}

}  // namespace tb::stamp_duty
