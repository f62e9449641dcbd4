// The closing statement's command table, in the order the shell lists them.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/closing_statement/commands/commands.hpp"
#include "services/exports_folder.hpp"

namespace tb::closing {

// Ties each command name to its function and to the names of its arguments. The names stand in the
// order of the function's parameters after AppState, so swapping two parameters means swapping the
// names here as well.
TB_COMMANDS(closing_statement) {
    reg.command("cs_get_detail", cs_get_detail, "matterId");
    reg.command("cs_save_detail", cs_save_detail, "detail");
    reg.command("cs_load_sample_data", cs_load_sample_data, "matterId");
    reg.command("cs_get_matter_context", cs_get_matter_context, "matterId");
    reg.command("cs_apply_context", cs_apply_context, "matterId", "import");
    // The handler carries the suffix _command because cs_calculate itself is the engine function
    // it calls; the same goes for cs_what_if.
    reg.command("cs_calculate", cs_calculate_command, "detail");
    reg.command("cs_what_if", cs_what_if_command, "detail", "scenarios");
    reg.command("cs_evaluate_checklist", cs_evaluate_checklist, "matterId");
    reg.command("cs_list_warnings", cs_list_warnings, "matterId");
    reg.command("cs_get_preview_html", cs_get_preview_html, "matterId");
    reg.command("cs_export_document", cs_export_document, "matterId", "exportType");
    reg.command("cs_export_zip", cs_export_zip, "matterId");
    reg.command("cs_list_versions", cs_list_versions, "matterId");
    reg.command("cs_save_version", cs_save_version, "matterId", "label");
    reg.command("cs_restore_version", cs_restore_version, "versionId");
    reg.command("cs_get_settings", cs_get_settings);
    reg.command("cs_save_settings", cs_save_settings, "settings");
    // The one handler taken from the shared exports service, which is why commands.hpp declares
    // seventeen functions for eighteen commands.
    reg.command("cs_get_default_exports_path", exports::resolve_default_exports_path);
}

}  // namespace tb::closing
