// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"pra_create_custom_template", 18, 0},
    {"pra_delete_custom_template", 18, 0},
    {"pra_export_all_custom_templates", 18, 0},
    {"pra_export_custom_template", 18, 0},
    {"pra_export_docx", 18, 0},
    {"pra_export_pdf", 18, 0},
    {"pra_export_zip", 18, 0},
    {"pra_get_default_exports_path", 18, kNoArguments},
    {"pra_get_detail", 18, 0},
    {"pra_get_export_folder", 18, 0},
    {"pra_import_custom_template", 18, 0},
    {"pra_list_custom_templates", 18, 0},
    {"pra_load_sample_data", 18, 0},
    {"pra_save_detail", 18, 0},
    {"pra_set_default_custom_template", 18, 0},
    {"pra_update_custom_template", 18, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
