// The time and billing tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/time_billing/db/publication.hpp"
#include "modules/time_billing/db/seeds.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "services/tool_plugin.hpp"

namespace tb::billing {

namespace {

// Every generated document may leave an automatic time entry.
Result<void> log_generation(db::Connection& c, const documents::DocumentGenerated& e) {
    TB_TRY(auto entry, auto_log_time_entry(c, e.matter_id, e.tool_id, e.action, e.actor_profile_id));
    (void)entry;
    return {};
}

// The demonstration pack's matter gets the sample attendance.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto entry, insert_sample_time_entry(c, matter_id));
    (void)entry;
    return {};
}

}  // namespace

TB_TOOL_PLUGIN(time_billing) {
    return {
        .id = "time-billing",
        .registry_order = 200,
        .enabled_by_default = false,
        .sample_order = 50,
        .seed_order = 170,
        .seed = seed_defaults,
        .sample_loader = load_sample,
        .on_document_generated = log_generation,
        .dated_facts_order = 130,
        .dated_facts = {.label = "Time & Billing", .read = read_invoice_dated_facts, .changed_since = invoices_changed_since},
    };
}

}  // namespace tb::billing
