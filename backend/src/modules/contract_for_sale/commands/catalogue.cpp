// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"cfs_clear_contract_template", 11, kNoArguments},
    {"cfs_compare_documents", 11, 0},
    {"cfs_compute_completion", 11, 0},
    {"cfs_delete_special_condition", 11, 0},
    {"cfs_export_document", 11, 0},
    {"cfs_export_sample_contract_template", 11, kAnsweredByHandler},
    {"cfs_get_contract_preview", 11, 0},
    {"cfs_get_contract_template_path", 11, kNoArguments | kAnsweredByHandler},
    {"cfs_get_matter", 11, 0},
    {"cfs_get_placeholder_help", 11, kNoArguments},
    {"cfs_list_exports", 11, 0},
    {"cfs_list_special_conditions", 11, kNoArguments},
    {"cfs_load_sample_data", 11, 0},
    {"cfs_save_contract_template", 11, 0},
    {"cfs_save_matter", 11, 0},
    {"cfs_upsert_special_condition", 11, kAnsweredByHandler},
    {"cfs_validate_matter_data", 11, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
