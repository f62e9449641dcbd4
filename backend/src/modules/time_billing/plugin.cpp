// The time and billing tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/time_billing/commands/announce.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"
#include "modules/time_billing/db/builtin_templates.hpp"
#include "modules/time_billing/db/completion_facts.hpp"
#include "modules/time_billing/db/hub_fill.hpp"
#include "modules/time_billing/db/invoice_store.hpp"
#include "modules/time_billing/db/publication.hpp"
#include "modules/time_billing/db/wip_store.hpp"
#include "modules/time_billing/db/seeds.hpp"
#include "modules/time_billing/db/template_tool.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/published/row_checks.hpp"
#include "services/tool_plugin.hpp"

namespace tb::billing {

namespace {

// Every generated document may leave an automatic time entry.
Result<void> log_generation(db::Connection& c, const documents::DocumentGenerated& e) {
    TB_TRY(auto entry, auto_log_time_entry(c, e.matter_id, e.tool_id, e.action, e.actor_profile_id));
    if (entry) TB_TRY_VOID(announce_billing_document(c, e.matter_id, no_page_events()));
    return {};
}

// The demonstration pack's matter gets the sample attendance.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto entry, insert_sample_time_entries(c, matter_id));
    if (entry) TB_TRY_VOID(announce_billing_document(c, matter_id, no_page_events()));
    return {};
}

// The hub's row: the fee estimate into the arrangement; the pass records
// the change with the document as it then stands. A stored arrangement that
// does not read is left as it is (the billing page says so) and the pass
// goes on with the matter's other tools.
Result<autofill::ToolFillResult> fill_from_hub(db::Connection& c, const matter::Matter& m) {
    auto stored = read_matter_billing(c, m.id);
    if (!stored.ok()) return autofill::ToolFillResult{};
    MatterBillingConfig billing = std::move(stored.value());
    TB_TRY(bool wrote, apply_hub_fee_estimate(c, m, billing));
    if (!wrote) return autofill::ToolFillResult{};
    // Recorded as the matter's billing record, as an entry's save is.
    return autofill::ToolFillResult{1, {}, billing_summary_of(m.id)};
}

}  // namespace

TB_TOOL_PLUGIN(time_billing) {
    return {
        .id = kToolId,
        .registry_order = 200,
        .enabled_by_default = false,
        .sample_order = 50,
        .seed_order = 170,
        .seed = seed_time_billing,
        .text_catalogues = {{std::string(db::catalogue::billing), builtin_billing_text}},
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM trb_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .hub_autofill_order = 120,
        .from_hub = fill_from_hub,
        .drift_order = 110,
        .drift = compare_with_hub,
        .on_document_generated = log_generation,
        .dated_facts_order = 130,
        .dated_facts = {.label = "Time & Billing", .read = read_invoice_dated_facts, .changed_since = invoices_changed_since},
        .template_tool = billing_template_tool(),
        // The firm's staff are matched by profile; an invoice number another
        // matter holds here gives way to this firm's next; the running timer
        // of a profile here stays.
        .matter_work = {.table_prefix = "trb_",
                        .matched = {{.table = "trb_staff_members", .columns = {"profile_id"},
                                     .where = "profile_id IS NOT NULL AND deleted_at IS NULL"}},
                        .renewed = {{.table = "trb_invoices", .column = "invoice_number", .label = "Invoice number",
                                     .renew = take_free_invoice_number}},
                        .kept_here = {"trb_active_timers"},
                        .checked = {{.table = "trb_time_entries", .check = check_time_entry_row},
                                    {.table = "trb_disbursements", .check = check_disbursement_row},
                                    {.table = "trb_invoices", .check = published::readable_as<Invoice>}}},
    };
}

}  // namespace tb::billing
