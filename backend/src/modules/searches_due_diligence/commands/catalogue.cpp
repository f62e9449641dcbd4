// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"sdd_apply_context", 13, 0},
    {"sdd_attach_file", 13, 0},
    {"sdd_delete_attachment", 13, 0},
    {"sdd_delete_common_issue", 13, kNotCalledByFrontEnd},
    {"sdd_evaluate", 13, 0},
    {"sdd_export_document", 13, 0},
    {"sdd_export_zip", 13, 0},
    {"sdd_format_requisition_clipboard", 13, kAnsweredByHandler},
    {"sdd_get_default_exports_path", 13, kNoArguments},
    {"sdd_get_detail", 13, 0},
    {"sdd_get_matter_context", 13, 0},
    {"sdd_get_preview_html", 13, 0},
    {"sdd_get_settings", 13, kNoArguments},
    {"sdd_list_attachments", 13, 0},
    {"sdd_list_common_issues", 13, kNoArguments},
    {"sdd_list_versions", 13, 0},
    {"sdd_load_sample_data", 13, 0},
    {"sdd_restore_version", 13, 0},
    {"sdd_save_detail", 13, 0},
    {"sdd_save_settings", 13, 0},
    {"sdd_save_version", 13, 0},
    {"sdd_upsert_common_issue", 13, kNotCalledByFrontEnd},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
