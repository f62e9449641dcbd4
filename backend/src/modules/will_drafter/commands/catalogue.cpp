// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"wd_advance_wizard", 33, 0},
    {"wd_batch_generate", 33, 0},
    {"wd_calculate_gifts", 33, 0},
    {"wd_compare_intestacy", 33, 0},
    {"wd_delete_template", 33, 0},
    {"wd_detect_placeholders", 33, 0},
    {"wd_export_bundle", 33, 0},
    {"wd_export_document_file", 33, 0},
    {"wd_generate_custom_blank", 33, 0},
    {"wd_generate_document", 33, 0},
    {"wd_get_default_exports_path", 33, kNoArguments},
    {"wd_get_detail", 33, 0},
    {"wd_get_execution", 33, 0},
    {"wd_get_generated_document", 33, 0},
    {"wd_get_matter_fields", 33, 0},
    {"wd_get_planning_summary", 33, 0},
    {"wd_get_preview_html", 33, 0},
    {"wd_get_settings", 33, kNoArguments},
    {"wd_get_template", 33, 0},
    {"wd_get_wizard_state", 33, 0},
    {"wd_list_audit_log", 33, 0},
    {"wd_list_available_fields", 33, 0},
    {"wd_list_draft_versions", 33, 0},
    {"wd_list_generated", 33, 0},
    {"wd_list_matter_type_defaults", 33, kNoArguments},
    {"wd_list_placeholder_catalog", 33, kNoArguments},
    {"wd_list_template_versions", 33, 0},
    {"wd_list_templates", 33, 0},
    {"wd_load_sample_data", 33, 0},
    {"wd_preview_custom_blank", 33, 0},
    {"wd_preview_document", 33, 0},
    {"wd_push_to_inheritance_tax", 33, 0},
    {"wd_recompute_warnings", 33, 0},
    {"wd_replace_template_docx", 33, 0},
    {"wd_restore_draft_version", 33, 0},
    {"wd_restore_template_default", 33, 0},
    {"wd_save_detail", 33, 0},
    {"wd_save_draft_version", 33, 0},
    {"wd_save_execution", 33, 0},
    {"wd_save_placeholder_map", 33, 0},
    {"wd_save_settings", 33, 0},
    {"wd_save_template_version", 33, 0},
    {"wd_save_wizard_step", 33, 0},
    {"wd_search_archive", 33, 0},
    {"wd_set_matter_type_default", 33, 0},
    {"wd_suggest_documents", 33, 0},
    {"wd_toggle_favourite", 33, 0},
    {"wd_update_template_body", 33, 0},
    {"wd_upload_docx_template", 33, 0},
    {"wd_upsert_template", 33, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
