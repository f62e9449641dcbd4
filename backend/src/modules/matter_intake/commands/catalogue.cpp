// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"intake_apply_client_snapshot", 9, 0},
    {"intake_check_duplicates", 9, 0},
    {"intake_create_draft", 9, 0},
    {"intake_delete_draft", 9, 0},
    {"intake_evaluate", 9, 0},
    {"intake_export_document", 9, 0},
    {"intake_export_zip", 9, 0},
    {"intake_finalize", 9, 0},
    {"intake_get_default_exports_path", 9, kNoArguments | kNotCalledByFrontEnd},
    {"intake_get_detail", 9, 0},
    {"intake_get_draft", 9, 0},
    {"intake_get_preview_html", 9, 0},
    {"intake_get_settings", 9, kNoArguments | kNotCalledByFrontEnd},
    {"intake_list_drafts", 9, 0},
    {"intake_list_templates", 9, kNoArguments},
    {"intake_list_versions", 9, 0},
    {"intake_load_sample_data", 9, 0},
    {"intake_propagate_to_hub", 9, kNotCalledByFrontEnd},
    {"intake_restore_version", 9, 0},
    {"intake_save_detail", 9, 0},
    {"intake_save_draft", 9, 0},
    {"intake_save_settings", 9, kNotCalledByFrontEnd},
    {"intake_save_version", 9, 0},
    {"intake_search_clients", 9, 0},
    {"import_web_intake_pack", 46, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
