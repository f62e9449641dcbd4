// The leasehold and multi-unit developments tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/leasehold_mud/commands/generation.hpp"
#include "modules/leasehold_mud/db/library.hpp"
#include "modules/leasehold_mud/db/publication.hpp"
#include "modules/leasehold_mud/db/seeds.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/tool_plugin.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::leasehold {

namespace {

// The demonstration pack's leasehold file: announced like any change, the
// pack telling the page once it is done.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(LmudMatterDetail d, build_lmud_sample_data(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), no_page_events());
}

// A firm template filed under the tool fills with the leasehold documents' own fields.
std::optional<firm_templates::FieldValues> scope_fields(db::Connection& c, const std::string& matter_id,
                                                        const settings::AppSettings& s,
                                                        const settings::BrandingSettings& b) {
    return lmud_render_context(c, matter_id, s, b);
}


// The firm's own Word file in place of a template, and one document from a
// template, both by key (services/published/template_tools.hpp).
published::TemplateTool template_tool() {
    return tool_templates::publish_template_tool<LmudTool>(lmud_library, produce_lmud_document, prepare_lmud, store_lmud);
}

}  // namespace

TB_TOOL_PLUGIN(leasehold_mud) {
    return {
        .id = kToolId,
        .registry_order = 100,
        .sample_order = 60,
        .seed_order = 150,
        .seed = seed_lmud_settings,
        .text_catalogues = {{std::string(db::catalogue::leasehold), builtin_template_text}},
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM lmud_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .firm_template_scope_order = 40,
        .merge_fields = scope_fields,
        .dated_facts_order = 110,
        .dated_facts = {.label = "Leasehold & MUD",
                        .read = read_leasehold_dated_facts,
                        .changed_since = leasehold_changed_since},
        .template_tool = template_tool(),
        .matter_work = {.table_prefix = "lmud_"},
    };
}

}  // namespace tb::leasehold
