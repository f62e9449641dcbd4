// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"lng_batch_generate", 27, 0},
    {"lng_delete_template", 27, kNotCalledByFrontEnd},
    {"lng_detect_placeholders", 27, kNotCalledByFrontEnd},
    {"lng_export_bundle", 27, 0},
    {"lng_export_letter_file", 27, 0},
    {"lng_generate_letter", 27, 0},
    {"lng_generate_once_off", 27, 0},
    {"lng_get_default_exports_path", 27, kNoArguments},
    {"lng_get_detail", 27, 0},
    {"lng_get_generated_letter", 27, kNotCalledByFrontEnd},
    {"lng_get_matter_fields", 27, 0},
    {"lng_get_preview_html", 27, kNotCalledByFrontEnd},
    {"lng_get_settings", 27, kNoArguments},
    {"lng_get_template", 27, 0},
    {"lng_list_audit_log", 27, 0},
    {"lng_list_available_fields", 27, 0},
    {"lng_list_generated", 27, 0},
    {"lng_list_matter_type_defaults", 27, kNoArguments | kAnsweredByHandler | kNotCalledByFrontEnd},
    {"lng_list_placeholder_catalog", 27, kNoArguments},
    {"lng_list_template_versions", 27, kNotCalledByFrontEnd},
    {"lng_list_templates", 27, 0},
    {"lng_load_sample_data", 27, 0},
    {"lng_preview_letter", 27, 0},
    {"lng_preview_once_off", 27, 0},
    {"lng_replace_template_docx", 27, 0},
    {"lng_restore_template_default", 27, 0},
    {"lng_save_detail", 27, 0},
    {"lng_save_placeholder_map", 27, 0},
    {"lng_save_settings", 27, 0},
    {"lng_save_template_version", 27, kNotCalledByFrontEnd},
    {"lng_search_archive", 27, 0},
    {"lng_set_matter_type_default", 27, kNotCalledByFrontEnd},
    {"lng_suggest_letters", 27, 0},
    {"lng_toggle_favourite", 27, 0},
    {"lng_update_template_body", 27, 0},
    {"lng_upload_docx_template", 27, kNotCalledByFrontEnd},
    {"lng_upsert_template", 27, kNotCalledByFrontEnd},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
