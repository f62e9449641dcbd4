// The agricultural and farm transactions tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "db/seed_texts.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/db/seeds.hpp"
#include "modules/agricultural_farm/db/work.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/tool_plugin.hpp"

namespace tb::farm {

namespace {

// The demonstration pack's farm: announced like any change, the pack telling
// the page once it is done.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(AftMatterDetail d, load_aft_sample(c, matter_id));
    TB_TRY_VOID(repo::touch_matter(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), no_page_events());
}

// The built-in templates' and library's texts, the fields of a firm template
// scoped to the tool and its templates by key, as the register's document
// work makes them over the farm's parts.
constexpr auto& template_text = AftDocumentWork::template_text;
constexpr auto& library_text = AftDocumentWork::library_text;
constexpr auto& firm_template_fields = AftDocumentWork::firm_template_fields;
constexpr auto& template_tool = AftDocumentWork::template_tool;

}  // namespace

TB_TOOL_PLUGIN(agricultural_farm) {
    return {
        .id = kToolId,
        .registry_order = 180,
        .enabled_by_default = false,
        .sample_order = 140,
        .seed_order = 190,
        .seed = seed_defaults,
        .text_catalogues = {{std::string(db::catalogue::farm_templates), template_text},
                            {std::string(db::catalogue::farm_library), library_text}},
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .sample_loader = load_sample,
        .firm_template_scope_order = 60,
        .merge_fields = firm_template_fields,
        .template_tool = template_tool(),
        .matter_work = {.table_prefix = "aft_"},
    };
}

}  // namespace tb::farm
