// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"it_add_gift", 35, 0},
    {"it_calculate", 35, 0},
    {"it_compare_scenarios", 35, 0},
    {"it_delete_gift", 35, 0},
    {"it_evaluate", 35, 0},
    {"it_export_cat_return_mapping", 35, 0},
    {"it_export_document", 35, 0},
    {"it_export_zip", 35, 0},
    {"it_get_cat_return_mapping", 35, 0},
    {"it_get_checklist", 35, 0},
    {"it_get_default_exports_path", 35, kNoArguments},
    {"it_get_detail", 35, 0},
    {"it_get_matter_context", 35, 0},
    {"it_get_preview_html", 35, 0},
    {"it_get_settings", 35, kNoArguments},
    {"it_import_gifts_from_matter", 35, 0},
    {"it_list_gifts", 35, 0},
    {"it_list_versions", 35, 0},
    {"it_load_sample_data", 35, 0},
    {"it_restore_version", 35, 0},
    {"it_save_detail", 35, 0},
    {"it_save_settings", 35, 0},
    {"it_save_version", 35, 0},
    {"it_suggest_intestacy", 35, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
