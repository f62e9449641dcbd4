// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"cs_apply_context", 17, 0},
    {"cs_calculate", 17, 0},
    {"cs_evaluate_checklist", 17, 0},
    {"cs_export_document", 17, 0},
    {"cs_export_zip", 17, 0},
    {"cs_get_default_exports_path", 17, kNoArguments},
    {"cs_get_detail", 17, 0},
    {"cs_get_matter_context", 17, 0},
    {"cs_get_preview_html", 17, 0},
    {"cs_get_settings", 17, kNoArguments},
    {"cs_list_versions", 17, 0},
    {"cs_list_warnings", 17, 0},
    {"cs_load_sample_data", 17, 0},
    {"cs_restore_version", 17, 0},
    {"cs_save_detail", 17, 0},
    {"cs_save_settings", 17, 0},
    {"cs_save_version", 17, 0},
    {"cs_what_if", 17, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
