// The family law separation tool in the core: everything it registers besides
// its commands (see services/tool_plugin.hpp).
#include "modules/family_law_separation/db/library.hpp"
#include "modules/family_law_separation/db/sample.hpp"
#include "modules/family_law_separation/db/seeds.hpp"
#include "modules/family_law_separation/docgen/documents.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/drafting/draft_rows.hpp"
#include "services/tool_plugin.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::family_law {

namespace {

// The demonstration pack's separation: announced like any change, the pack
// telling the page once it is done.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(FlsMatterDetail d, load_family_law_sample_data(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), no_page_events());
}

// A firm template filed under the tool fills with the separation record's
// fields; a record that cannot be read holds nothing readable.
std::optional<firm_templates::FieldValues> scope_fields(db::Connection& c, const std::string& matter_id,
                                                        const settings::AppSettings& s,
                                                        const settings::BrandingSettings& b) {
    auto fields = fls_docs().fill_context(c, matter_id, s, b);
    if (!fields.ok()) return std::nullopt;
    return std::move(fields).value();
}

// A firm's Word file in place of a library template, and one document from a
// template, both by key (services/published/template_tools.hpp).
published::TemplateTool template_tool() {
    return tool_templates::publish_template_tool<FlsTool>(fls_library, produce_fls_document, prepare_fls_document, store_fls_document);
}

}  // namespace

TB_TOOL_PLUGIN(family_law_separation) {
    return {
        .id = kToolId,
        .registry_order = 160,
        .enabled_by_default = false,
        .sample_order = 160,
        .seed_order = 200,
        .seed = seed_family_law,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM fls_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .firm_template_scope_order = 70,
        .merge_fields = scope_fields,
        .template_tool = template_tool(),
        .matter_work = {.table_prefix = "fls_",
                        .checked = {{.table = "fls_matter_meta", .check = drafting::check_meta_row}},
                        .sent_as_read = {{.table = "fls_matter_meta", .read = drafting::read_travelling_meta_row}}},
    };
}

}  // namespace tb::family_law
