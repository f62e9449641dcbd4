// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"lmud_batch_generate", 25, 0},
    {"lmud_calculate_apportionment", 25, 0},
    {"lmud_calculate_lease_term", 25, 0},
    {"lmud_delete_template", 25, 0},
    {"lmud_detect_placeholders", 25, 0},
    {"lmud_export_bundle", 25, 0},
    {"lmud_export_document_file", 25, 0},
    {"lmud_generate_custom_blank", 25, 0},
    {"lmud_generate_document", 25, 0},
    {"lmud_get_default_exports_path", 25, kNoArguments},
    {"lmud_get_detail", 25, 0},
    {"lmud_get_execution", 25, 0},
    {"lmud_get_generated_document", 25, 0},
    {"lmud_get_matter_fields", 25, 0},
    {"lmud_get_preview_html", 25, 0},
    {"lmud_get_settings", 25, kNoArguments},
    {"lmud_get_template", 25, 0},
    {"lmud_list_audit_log", 25, 0},
    {"lmud_list_available_fields", 25, 0},
    {"lmud_list_generated", 25, 0},
    {"lmud_list_matter_type_defaults", 25, kNoArguments},
    {"lmud_list_placeholder_catalog", 25, kNoArguments},
    {"lmud_list_template_versions", 25, 0},
    {"lmud_list_templates", 25, 0},
    {"lmud_load_sample_data", 25, 0},
    {"lmud_preview_custom_blank", 25, 0},
    {"lmud_preview_document", 25, 0},
    {"lmud_push_to_closing_statement", 25, 0},
    {"lmud_push_to_requisitions", 25, 0},
    {"lmud_recompute_risks", 25, 0},
    {"lmud_replace_template_docx", 25, 0},
    {"lmud_restore_template_default", 25, 0},
    {"lmud_save_detail", 25, 0},
    {"lmud_save_execution", 25, 0},
    {"lmud_save_placeholder_map", 25, 0},
    {"lmud_save_settings", 25, 0},
    {"lmud_save_template_version", 25, 0},
    {"lmud_search_archive", 25, 0},
    {"lmud_set_matter_type_default", 25, 0},
    {"lmud_suggest_documents", 25, 0},
    {"lmud_toggle_favourite", 25, 0},
    {"lmud_update_template_body", 25, 0},
    {"lmud_upload_constitution", 25, 0},
    {"lmud_upload_docx_template", 25, 0},
    {"lmud_upsert_template", 25, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
