// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"ca_accept_suggestions", 41, 0},
    {"ca_auto_reconcile_import", 41, 0},
    {"ca_complete_reconciliation", 41, kAddedHere},
    {"ca_create_transaction", 41, 0},
    {"ca_delete_bank_account", 41, 0},
    {"ca_delete_transaction", 41, 0},
    {"ca_export_document", 41, 0},
    {"ca_export_zip", 41, 0},
    {"ca_get_accounts_stats", 41, 0},
    {"ca_get_dashboard_stats", 41, 0},
    {"ca_get_default_exports_path", 41, kNoArguments},
    {"ca_get_detail", 41, 0},
    {"ca_get_ledger_entry", 41, kAddedHere},
    {"ca_get_preview_html", 41, 0},
    {"ca_get_settings", 41, kNoArguments},
    {"ca_import_csv", 41, 0},
    {"ca_list_audit_log", 41, 0},
    {"ca_list_bank_accounts", 41, kNoArguments},
    {"ca_list_ledger", 41, 0},
    {"ca_list_reconciliations", 41, kNoArguments},
    {"ca_list_versions", 41, 0},
    {"ca_load_sample_data", 41, 0},
    {"ca_match_statement_line", 41, kAddedHere},
    {"ca_parse_pdf_statement", 41, 0},
    {"ca_preview_csv_import", 41, 0},
    {"ca_save_bank_account", 41, 0},
    {"ca_save_detail", 41, 0},
    {"ca_save_settings", 41, 0},
    {"ca_save_version", 41, 0},
    {"ca_start_reconciliation", 41, 0},
    {"ca_suggest_for_matter", 41, 0},
    {"ca_suggest_matches", 41, 0},
    {"ca_sync_matter", 41, 0},
    {"ca_update_transaction", 41, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
