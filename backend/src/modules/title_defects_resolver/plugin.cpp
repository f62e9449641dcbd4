// The title defects resolver tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/title_defects_resolver/db/seeds.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/tool_plugin.hpp"

namespace tb::title {

namespace {

// The demonstration pack's title defects: announced like any change, the
// pack telling the page once it is done.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(TdrMatterDetail d, build_tdr_sample_data(c, matter_id));
    TB_TRY_VOID(repo::touch_matter(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), no_page_events());
}

// What the register's document work makes over the tool's parts: the
// texts its seeding reads, the fields a firm template scoped to the tool
// merges, and its templates by key.
constexpr auto& template_text = TdrDocumentWork::template_text;
constexpr auto& library_text = TdrDocumentWork::library_text;
constexpr auto& firm_template_fields = TdrDocumentWork::firm_template_fields;
constexpr auto& template_tool = TdrDocumentWork::template_tool;

}  // namespace

TB_TOOL_PLUGIN(title_defects_resolver) {
    return {
        .id = kToolId,
        .registry_order = 80,
        .sample_order = 190,
        .seed_order = 180,
        .seed = seed_defaults,
        .text_catalogues = {{std::string(db::catalogue::title_defect_templates), template_text},
                            {std::string(db::catalogue::title_defect_library), library_text}},
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .sample_loader = load_sample,
        .firm_template_scope_order = 50,
        .merge_fields = firm_template_fields,
        .template_tool = template_tool(),
        .matter_work = {.table_prefix = "tdr_"},
    };
}

}  // namespace tb::title
