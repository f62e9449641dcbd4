// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"tdr_apply_context", 20, 0},
    {"tdr_batch_generate", 20, kNotCalledByFrontEnd},
    {"tdr_bulk_save_investigation_items", 20, kAnsweredByHandler | kNotCalledByFrontEnd},
    {"tdr_delete_defect", 20, 0},
    {"tdr_delete_scenario", 20, kNotCalledByFrontEnd},
    {"tdr_delete_template", 20, kNotCalledByFrontEnd},
    {"tdr_detect_placeholders", 20, kNotCalledByFrontEnd},
    {"tdr_execute_push", 20, 0},
    {"tdr_export_bundle", 20, 0},
    {"tdr_export_document", 20, 0},
    {"tdr_generate_document", 20, 0},
    {"tdr_get_default_exports_path", 20, kNoArguments},
    {"tdr_get_defect", 20, kNotCalledByFrontEnd},
    {"tdr_get_detail", 20, 0},
    {"tdr_get_generated_document", 20, kNotCalledByFrontEnd},
    {"tdr_get_matter_context", 20, 0},
    {"tdr_get_preview_html", 20, kNotCalledByFrontEnd},
    {"tdr_get_resolution_pack", 20, 0},
    {"tdr_get_settings", 20, kNoArguments},
    {"tdr_get_template", 20, 0},
    {"tdr_list_audit_log", 20, 0},
    {"tdr_list_available_fields", 20, kNoArguments},
    {"tdr_list_common_library", 20, kNoArguments},
    {"tdr_list_defect_events", 20, kNotCalledByFrontEnd},
    {"tdr_list_defects", 20, kNotCalledByFrontEnd},
    {"tdr_list_generated", 20, 0},
    {"tdr_list_investigation_items", 20, kNotCalledByFrontEnd},
    {"tdr_list_push_actions", 20, 0},
    {"tdr_list_scenarios", 20, 0},
    {"tdr_list_template_versions", 20, kNotCalledByFrontEnd},
    {"tdr_list_templates", 20, 0},
    {"tdr_list_versions", 20, kNotCalledByFrontEnd},
    {"tdr_load_sample_data", 20, 0},
    {"tdr_preview_document", 20, 0},
    {"tdr_push_special_condition", 20, kNotCalledByFrontEnd},
    {"tdr_push_to_rot", 20, kNotCalledByFrontEnd},
    {"tdr_push_undertaking", 20, kNotCalledByFrontEnd},
    {"tdr_replace_template_docx", 20, 0},
    {"tdr_restore_template_default", 20, 0},
    {"tdr_run_detection", 20, 0},
    {"tdr_run_scenario", 20, 0},
    {"tdr_save_defect", 20, 0},
    {"tdr_save_detail", 20, 0},
    {"tdr_save_investigation_item", 20, kNotCalledByFrontEnd},
    {"tdr_save_placeholder_map", 20, 0},
    {"tdr_save_resolution", 20, kNotCalledByFrontEnd},
    {"tdr_save_scenario", 20, kNotCalledByFrontEnd},
    {"tdr_save_settings", 20, 0},
    {"tdr_save_template_version", 20, kNotCalledByFrontEnd},
    {"tdr_save_version", 20, kNotCalledByFrontEnd},
    {"tdr_search_archive", 20, 0},
    {"tdr_sync_to_rot", 20, 0},
    {"tdr_toggle_favourite", 20, kNotCalledByFrontEnd},
    {"tdr_update_template_body", 20, 0},
    {"tdr_upload_docx_template", 20, kNotCalledByFrontEnd},
    {"tdr_upsert_template", 20, kNotCalledByFrontEnd},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
