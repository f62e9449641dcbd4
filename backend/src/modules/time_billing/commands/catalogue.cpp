// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"trb_apply_fixed_fee_template", 43, 0},
    {"trb_delete_disbursement", 43, 0},
    {"trb_delete_invoice", 43, 0},
    {"trb_delete_rate_rule", 43, 0},
    {"trb_delete_staff", 43, 0},
    {"trb_delete_time_entry", 43, 0},
    {"trb_export_bundle", 43, 0},
    {"trb_export_invoice", 43, 0},
    {"trb_generate_invoice", 43, 0},
    // A run over many matters, written in pieces; not one of the interface's own.
    {"trb_generate_invoices", 43, kAddedHere},
    {"trb_get_active_timer", 43, 0},
    {"trb_get_billing_report", 43, 0},
    {"trb_get_dashboard_stats", 43, 0},
    {"trb_get_default_exports_path", 43, kNoArguments},
    {"trb_get_detail", 43, 0},
    {"trb_get_invoice", 43, 0},
    {"trb_get_matter_wip", 43, 0},
    {"trb_get_profitability_report", 43, 0},
    {"trb_get_settings", 43, kNoArguments},
    {"trb_get_template", 43, 0},
    {"trb_get_time_report", 43, 0},
    {"trb_list_audit_log", 43, 0},
    {"trb_list_disbursements", 43, 0},
    {"trb_list_fixed_fee_templates", 43, kNoArguments},
    {"trb_list_invoices", 43, 0},
    {"trb_list_rate_rules", 43, kNoArguments},
    {"trb_list_staff", 43, kNoArguments},
    {"trb_list_templates", 43, 0},
    {"trb_list_time_entries", 43, 0},
    {"trb_list_wip", 43, 0},
    {"trb_load_sample_data", 43, 0},
    {"trb_preview_narrative", 43, 0},
    {"trb_save_detail", 43, 0},
    {"trb_save_disbursement", 43, 0},
    {"trb_save_invoice", 43, 0},
    {"trb_save_matter_billing", 43, 0},
    {"trb_save_rate_rule", 43, 0},
    {"trb_save_settings", 43, 0},
    {"trb_save_staff", 43, 0},
    {"trb_save_template", 43, 0},
    {"trb_save_time_entry", 43, 0},
    {"trb_search_archive", 43, 0},
    {"trb_start_timer", 43, 0},
    {"trb_stop_timer", 43, 0},
    {"trb_toggle_favourite", 43, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
