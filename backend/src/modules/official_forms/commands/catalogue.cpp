// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in.
#include "lib/catalogue.hpp"

namespace tb {
namespace {

const CatalogueEntry kEntries[] = {
    {"of_export_document", 30, 0},
    {"of_fetch_form", 30, 0},
    {"of_generate_preview", 30, 0},
    {"of_get_form", 30, 0},
    {"of_list_forms", 30, 0},
    {"of_refresh_form", 30, 0},
    {"of_save_placeholder_map", 30, 0},
    {"of_upload_form", 30, 0},
};

const CatalogueRegistration kRegistration{kEntries};

}  // namespace
}  // namespace tb
