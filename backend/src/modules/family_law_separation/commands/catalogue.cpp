// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"fls_advance_wizard", 37, 0},
    {"fls_batch_generate", 37, 0},
    {"fls_calculate_gifts", 37, 0},
    {"fls_compare_intestacy", 37, 0},
    {"fls_delete_template", 37, 0},
    {"fls_detect_placeholders", 37, 0},
    {"fls_export_bundle", 37, 0},
    {"fls_export_court_document", 37, 0},
    {"fls_export_document_file", 37, 0},
    {"fls_generate_custom_blank", 37, 0},
    {"fls_generate_document", 37, 0},
    {"fls_get_default_exports_path", 37, kNoArguments},
    {"fls_get_detail", 37, 0},
    {"fls_get_execution", 37, 0},
    {"fls_get_generated_document", 37, 0},
    {"fls_get_matter_fields", 37, 0},
    {"fls_get_planning_summary", 37, 0},
    {"fls_get_preview_html", 37, 0},
    {"fls_get_settings", 37, kNoArguments},
    {"fls_get_template", 37, 0},
    {"fls_get_wizard_state", 37, 0},
    {"fls_list_audit_log", 37, 0},
    {"fls_list_available_fields", 37, 0},
    {"fls_list_draft_versions", 37, 0},
    {"fls_list_generated", 37, 0},
    {"fls_list_matter_type_defaults", 37, kNoArguments},
    {"fls_list_placeholder_catalog", 37, kNoArguments},
    {"fls_list_template_versions", 37, 0},
    {"fls_list_templates", 37, 0},
    {"fls_load_sample_data", 37, 0},
    {"fls_preview_custom_blank", 37, 0},
    {"fls_preview_document", 37, 0},
    {"fls_push_to_inheritance_tax", 37, 0},
    {"fls_recompute_warnings", 37, 0},
    {"fls_replace_template_docx", 37, 0},
    {"fls_restore_draft_version", 37, 0},
    {"fls_restore_template_default", 37, 0},
    {"fls_save_detail", 37, 0},
    {"fls_save_draft_version", 37, 0},
    {"fls_save_execution", 37, 0},
    {"fls_save_placeholder_map", 37, 0},
    {"fls_save_settings", 37, 0},
    {"fls_save_template_version", 37, 0},
    {"fls_save_wizard_step", 37, 0},
    {"fls_search_archive", 37, 0},
    {"fls_set_matter_type_default", 37, 0},
    {"fls_suggest_documents", 37, 0},
    {"fls_toggle_favourite", 37, 0},
    {"fls_update_template_body", 37, 0},
    {"fls_upload_docx_template", 37, 0},
    {"fls_upsert_template", 37, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
