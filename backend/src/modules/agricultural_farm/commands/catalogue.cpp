// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"aft_apply_context", 40, 0},
    {"aft_batch_generate", 40, 0},
    {"aft_bulk_save_investigation_items", 40, 0},
    {"aft_delete_defect", 40, 0},
    {"aft_delete_scenario", 40, 0},
    {"aft_delete_template", 40, 0},
    {"aft_detect_placeholders", 40, 0},
    {"aft_export_bundle", 40, 0},
    {"aft_export_document", 40, 0},
    {"aft_generate_document", 40, 0},
    {"aft_get_default_exports_path", 40, kNoArguments},
    {"aft_get_defect", 40, 0},
    {"aft_get_detail", 40, 0},
    {"aft_get_entitlements", 40, 0},
    {"aft_get_generated_document", 40, 0},
    {"aft_get_matter_context", 40, 0},
    {"aft_get_preview_html", 40, 0},
    {"aft_get_resolution_pack", 40, 0},
    {"aft_get_settings", 40, kNoArguments},
    {"aft_get_template", 40, 0},
    {"aft_list_audit_log", 40, 0},
    {"aft_list_available_fields", 40, kNoArguments},
    {"aft_list_common_library", 40, kNoArguments},
    {"aft_list_defect_events", 40, kNotCalledByFrontEnd},
    {"aft_list_defects", 40, 0},
    {"aft_list_generated", 40, 0},
    {"aft_list_investigation_items", 40, 0},
    {"aft_list_scenarios", 40, 0},
    {"aft_list_template_versions", 40, 0},
    {"aft_list_templates", 40, 0},
    {"aft_list_versions", 40, 0},
    {"aft_load_sample_data", 40, 0},
    {"aft_preview_document", 40, 0},
    {"aft_push_special_condition", 40, 0},
    {"aft_push_to_rot", 40, 0},
    {"aft_push_undertaking", 40, 0},
    {"aft_replace_template_docx", 40, 0},
    {"aft_restore_template_default", 40, 0},
    {"aft_run_detection", 40, 0},
    {"aft_run_scenario", 40, 0},
    {"aft_save_defect", 40, 0},
    {"aft_save_detail", 40, 0},
    {"aft_save_entitlements", 40, 0},
    {"aft_save_investigation_item", 40, 0},
    {"aft_save_placeholder_map", 40, 0},
    {"aft_save_resolution", 40, 0},
    {"aft_save_scenario", 40, 0},
    {"aft_save_settings", 40, 0},
    {"aft_save_template_version", 40, 0},
    {"aft_save_version", 40, 0},
    {"aft_search_archive", 40, 0},
    {"aft_toggle_favourite", 40, 0},
    {"aft_update_template_body", 40, 0},
    {"aft_upload_docx_template", 40, 0},
    {"aft_upsert_template", 40, 0},
    {"aft_validate_entitlements", 40, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
