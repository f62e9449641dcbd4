// The agricultural and farm transactions tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp): the register's plugin, with the texts its seeding
// reads, the fields its firm templates merge and its templates by key as its document work
// makes them.
#include "db/seed_texts.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/db/seeds.hpp"
#include "modules/agricultural_farm/db/work.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/defect_register/plugin.hpp"
#include "services/tool_plugin.hpp"

namespace tb::farm {

TB_TOOL_PLUGIN(agricultural_farm) {
    tools::ToolPlugin plugin = defect_register::tool_plugin(
        {.id = kToolId, .table_prefix = "aft_", .registry_order = 180, .enabled_by_default = false, .sample_order = 140,
         .seed_order = 190, .firm_template_scope_order = 60},
        {{std::string(db::catalogue::farm_templates), AftDocumentWork::template_text},
         {std::string(db::catalogue::farm_library), AftDocumentWork::library_text}},
        seed_aft_settings, build_aft_sample_data, AftDocumentWork::firm_template_fields,
        AftDocumentWork::template_tool());
    // The register's rows arriving with a matter are read as its saves read them.
    plugin.matter_work.checked =
        defect_register::row_checks<FarmTrans>("aft_investigation_items", "aft_defects", "aft_resolutions");
    plugin.export_folder = [](db::Connection& c) {
        return exports::folder_setting(c, "SELECT default_exports_path FROM aft_settings WHERE id = 'default'");
    };
    return plugin;
}

}  // namespace tb::farm
