// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"cfs_calculate_stamp_duty", 11, 0},
    {"sd_calculate", 15, 0},
    {"sd_compare_scenarios", 15, 0},
    {"sd_export_zip", 15, 0},
    {"sd_get_default_exports_path", 15, kNoArguments},
    {"sd_get_detail", 15, 0},
    {"sd_get_matter_context", 15, 0},
    {"sd_get_rate_table", 15, kNoArguments},
    {"sd_get_settings", 15, kNoArguments},
    {"sd_load_sample_data", 15, 0},
    {"sd_save_detail", 15, 0},
    {"sd_save_settings", 15, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
