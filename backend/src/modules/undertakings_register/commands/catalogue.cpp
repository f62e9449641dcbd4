// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"ur_apply_template", 22, 0},
    {"ur_attach_file", 22, kNotCalledByFrontEnd},
    {"ur_create_undertaking", 22, 0},
    {"ur_delete_attachment", 22, kNotCalledByFrontEnd},
    {"ur_delete_template", 22, 0},
    {"ur_delete_undertaking", 22, 0},
    {"ur_evaluate", 22, 0},
    {"ur_evaluate_undertaking", 22, kNotCalledByFrontEnd},
    {"ur_export_document", 22, 0},
    {"ur_export_zip", 22, 0},
    {"ur_get_default_exports_path", 22, kNoArguments},
    {"ur_get_detail", 22, 0},
    {"ur_get_matter_context", 22, 0},
    {"ur_get_preview_html", 22, 0},
    {"ur_get_register_stats", 22, 0},
    {"ur_get_settings", 22, kNoArguments},
    {"ur_get_undertaking", 22, kNotCalledByFrontEnd},
    {"ur_import_cfs_context", 22, 0},
    {"ur_import_rot_context", 22, 0},
    {"ur_list_attachments", 22, kNotCalledByFrontEnd},
    {"ur_list_audit_log", 22, 0},
    {"ur_list_calendar", 22, 0},
    {"ur_list_chase_log", 22, 0},
    {"ur_list_for_matter", 22, kNotCalledByFrontEnd},
    {"ur_list_register", 22, 0},
    {"ur_list_templates", 22, kNoArguments},
    {"ur_list_versions", 22, 0},
    {"ur_load_sample_data", 22, 0},
    {"ur_log_chase", 22, 0},
    {"ur_restore_version", 22, 0},
    {"ur_save_detail", 22, 0},
    {"ur_save_settings", 22, 0},
    {"ur_save_version", 22, 0},
    {"ur_update_undertaking", 22, 0},
    {"ur_upsert_template", 22, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
