// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"rot_apply_context", 14, 0},
    {"rot_apply_lender_bank", 14, 0},
    {"rot_delete_common_reply", 14, 0},
    {"rot_evaluate_checklist", 14, 0},
    {"rot_export_document", 14, 0},
    {"rot_export_zip", 14, 0},
    {"rot_get_default_exports_path", 14, kNoArguments},
    {"rot_get_detail", 14, 0},
    {"rot_get_matter_context", 14, 0},
    {"rot_get_preview_html", 14, 0},
    {"rot_get_settings", 14, kNoArguments},
    {"rot_import_cfs_searches", 14, 0},
    {"rot_lender_status", 14, 0},
    {"rot_list_chase_log", 14, 0},
    {"rot_list_common_replies", 14, kNoArguments},
    {"rot_list_lender_banks", 14, kNoArguments},
    {"rot_list_versions", 14, 0},
    {"rot_load_sample_data", 14, 0},
    {"rot_log_chase", 14, 0},
    {"rot_resolve_lender", 14, kNotCalledByFrontEnd},
    {"rot_restore_version", 14, 0},
    {"rot_save_detail", 14, 0},
    {"rot_save_settings", 14, 0},
    {"rot_save_version", 14, 0},
    {"rot_upsert_common_reply", 14, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
