// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"sda_batch_generate", 26, 0},
    {"sda_delete_template", 26, kNotCalledByFrontEnd},
    {"sda_detect_placeholders", 26, kNotCalledByFrontEnd},
    {"sda_export_bundle", 26, 0},
    {"sda_export_declaration_file", 26, 0},
    {"sda_generate_custom_blank", 26, 0},
    {"sda_generate_declaration", 26, 0},
    {"sda_get_default_exports_path", 26, kNoArguments},
    {"sda_get_detail", 26, 0},
    {"sda_get_execution", 26, 0},
    {"sda_get_generated_declaration", 26, kNotCalledByFrontEnd},
    {"sda_get_matter_fields", 26, 0},
    {"sda_get_preview_html", 26, kNotCalledByFrontEnd},
    {"sda_get_settings", 26, kNoArguments},
    {"sda_get_template", 26, 0},
    {"sda_list_audit_log", 26, 0},
    {"sda_list_available_fields", 26, 0},
    {"sda_list_generated", 26, 0},
    {"sda_list_matter_type_defaults", 26, kNoArguments | kNotCalledByFrontEnd},
    {"sda_list_placeholder_catalog", 26, kNoArguments},
    {"sda_list_template_versions", 26, kNotCalledByFrontEnd},
    {"sda_list_templates", 26, 0},
    {"sda_load_sample_data", 26, 0},
    {"sda_preview_custom_blank", 26, 0},
    {"sda_preview_declaration", 26, 0},
    {"sda_replace_template_docx", 26, 0},
    {"sda_restore_template_default", 26, 0},
    {"sda_save_detail", 26, 0},
    {"sda_save_execution", 26, 0},
    {"sda_save_placeholder_map", 26, 0},
    {"sda_save_settings", 26, 0},
    {"sda_save_template_version", 26, kNotCalledByFrontEnd},
    {"sda_search_archive", 26, 0},
    {"sda_set_matter_type_default", 26, kNotCalledByFrontEnd},
    {"sda_suggest_declarations", 26, 0},
    {"sda_toggle_favourite", 26, 0},
    {"sda_update_template_body", 26, 0},
    {"sda_upload_docx_template", 26, kNotCalledByFrontEnd},
    {"sda_upsert_template", 26, kNotCalledByFrontEnd},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
