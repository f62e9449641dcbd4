// The title defects resolver tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp): the register's plugin, with the texts its seeding
// reads, the fields its firm templates merge and its templates by key as its document work
// makes them.
#include "modules/title_defects_resolver/db/seeds.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/defect_register/plugin.hpp"
#include "services/tool_plugin.hpp"

namespace tb::title {

TB_TOOL_PLUGIN(title_defects_resolver) {
    tools::ToolPlugin plugin = defect_register::tool_plugin(
        {.id = kToolId, .table_prefix = "tdr_", .registry_order = 80, .sample_order = 190, .seed_order = 180,
         .firm_template_scope_order = 50},
        {{std::string(db::catalogue::title_defect_templates), TdrDocumentWork::template_text},
         {std::string(db::catalogue::title_defect_library), TdrDocumentWork::library_text}},
        seed_tdr_settings, build_tdr_sample_data, TdrDocumentWork::firm_template_fields,
        TdrDocumentWork::template_tool());
    // The register's rows arriving with a matter are read as its saves read them.
    plugin.matter_work.checked =
        defect_register::row_checks<TitleDefect>("tdr_investigation_items", "tdr_defects", "tdr_resolutions");
    plugin.export_folder = [](db::Connection& c) {
        return exports::folder_setting(c, "SELECT default_exports_path FROM tdr_settings WHERE id = 'default'");
    };
    return plugin;
}

}  // namespace tb::title
