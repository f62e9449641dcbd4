// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in. The commands the tool shares with the other
// defect register are listed by the kit; this file gives what is its own.
#include "lib/catalogue.hpp"
#include "services/defect_register/command_catalogue.hpp"

namespace tb {
namespace {

const defect_register::CommandCatalogue<CatalogueEntry> kCatalogue{
    {"tdr", 20, kNoArguments, kNotCalledByFrontEnd},
    {{"execute_push"}, {"list_push_actions"}, {"sync_to_rot"}},
    // What the front end does not call. The scenarios tab stores a what-if
    // before it runs it, so `save_scenario` is called; the hub counts each
    // case's open defects (`list_defects`), and a built-in template reads as
    // customised against its shipped snapshot (`list_template_versions`).
    {"batch_generate", "bulk_save_investigation_items", "delete_scenario", "delete_template", "detect_placeholders",
     "get_defect", "get_generated_document", "get_preview_html", "list_investigation_items",
     "list_versions", "push_special_condition", "push_to_rot", "push_undertaking",
     "save_investigation_item", "save_resolution", "save_template_version", "save_version", "toggle_favourite",
     "upload_docx_template", "upsert_template"},
    // The bulk save is answered by the handler itself.
    {{"bulk_save_investigation_items", kAnsweredByHandler}}};

const CatalogueRegistration kRegistration{kCatalogue.entries()};

}  // namespace
}  // namespace tb
