// The will drafter tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/will_drafter/commands/generation.hpp"
#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/db/sample.hpp"
#include "modules/will_drafter/db/seeds.hpp"
#include "modules/will_drafter/docgen/documents.hpp"
#include "modules/will_drafter/engine/texts.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/drafting/draft_rows.hpp"
#include "services/tool_plugin.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::wills {

namespace {

// The demonstration pack's will: announced like any change, the pack telling
// the page once it is done.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(WillDraftDetail d, load_will_sample_data(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), no_page_events());
}

// A firm template filed under the tool fills with the will documents' own
// fields; a will that cannot be read holds nothing readable.
std::optional<firm_templates::FieldValues> scope_fields(db::Connection& c, const std::string& matter_id,
                                                        const settings::AppSettings& s,
                                                        const settings::BrandingSettings& b) {
    auto fields = build_will_fill_context(c, matter_id, s, b);
    if (!fields.ok()) return std::nullopt;
    return std::move(fields).value();
}

// The firm's own Word file in place of a template, and one document from a
// template, both by key (services/published/template_tools.hpp).
published::TemplateTool template_tool() {
    return tool_templates::publish_template_tool<WdTool>(wd_library, produce_will_document, prepare_will, store_will);
}

}  // namespace

TB_TOOL_PLUGIN(will_drafter) {
    return {
        .id = kToolId,
        .registry_order = 140,
        .enabled_by_default = false,
        .sample_order = 30,
        .seed_order = 160,
        .seed = seed_will_drafter,
        .text_catalogues = {{std::string(db::catalogue::will_texts), will_catalogue_text}},
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM wd_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .firm_template_scope_order = 20,
        .merge_fields = scope_fields,
        .template_tool = template_tool(),
        .matter_work = {.table_prefix = "wd_",
                        .checked = {{.table = "wd_matter_meta", .check = drafting::check_meta_row}},
                        .sent_as_read = {{.table = "wd_matter_meta", .read = drafting::read_travelling_meta_row}}},
    };
}

}  // namespace tb::wills
