// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"bundle_add_comment", 38, 0},
    {"bundle_apply_template", 38, 0},
    {"bundle_compute_index", 38, 0},
    {"bundle_create_bundle", 38, 0},
    {"bundle_evaluate_compliance", 38, 0},
    {"bundle_export_document", 38, 0},
    {"bundle_export_zip", 38, 0},
    {"bundle_get_default_exports_path", 38, kNoArguments},
    {"bundle_get_detail", 38, 0},
    {"bundle_get_preview_html", 38, 0},
    {"bundle_get_settings", 38, kNoArguments},
    {"bundle_import_files", 38, 0},
    {"bundle_import_matter_files", 38, 0},
    {"bundle_list_comments", 38, 0},
    {"bundle_list_templates", 38, kNoArguments},
    {"bundle_list_versions", 38, 0},
    {"bundle_load_sample_data", 38, 0},
    {"bundle_resolve_comment", 38, 0},
    {"bundle_restore_version", 38, 0},
    {"bundle_save_detail", 38, 0},
    {"bundle_save_settings", 38, 0},
    {"bundle_save_version", 38, 0},
    {"bundle_scan_pdf", 38, 0},
    {"bundle_set_active", 38, 0},
    {"bundle_suggest_documents", 38, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
