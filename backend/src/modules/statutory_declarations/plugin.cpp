// The statutory declarations tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/statutory_declarations/commands/generation.hpp"
#include "modules/statutory_declarations/db/seeds.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/docgen/generate.hpp"
#include "modules/statutory_declarations/engine/builtins.hpp"
#include "modules/statutory_declarations/engine/placeholders.hpp"
#include "modules/statutory_declarations/tool_id.hpp"
#include "services/tool_plugin.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::declarations {

namespace {

using MT = matter::MatterType;

// The built-in declarations' texts, with the placeholders their bodies hold,
// their category and the matter types they are meant for.
std::optional<db::BuiltinText> declaration_text(std::string_view key) {
    auto d = find_builtin_declaration(key);
    if (!d) return std::nullopt;
    return db::BuiltinText{d->body, json::to_text(placeholder_patterns(d->body)),
                           {{"category", std::string(json::enum_name(d->category))},
                            {"matter_types_json", json::to_text(d->matter_types)}}};
}

// A demonstration matter that uses the tool gets its meta row.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(load_sda_sample_data(c, matter_id));
    return {};
}

// A firm template scoped to this tool is filled with a declaration's fields.
std::optional<firm_templates::FieldValues> firm_template_fields(db::Connection& c, const std::string& matter_id,
                                                                const settings::AppSettings& s,
                                                                const settings::BrandingSettings& b) {
    return sda_render_context(c, matter_id, s, b);
}


// The firm's own Word file in place of a template, and one document from a
// template, both by key (services/published/template_tools.hpp).
published::TemplateTool template_tool() {
    return tool_templates::publish_template_tool<SdaTool>(sda_library, produce_declaration, prepare_declaration, store_declaration);
}

}  // namespace

TB_TOOL_PLUGIN(statutory_declarations) {
    return {
        .id = kToolId,
        .registry_order = 110,
        .sample_order = 200,
        .default_for = {{MT::probate_administration, 4}},
        .seed_order = 140,
        .seed = seed_sda_settings,
        .text_catalogues = {{std::string(db::catalogue::declarations), declaration_text}},
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM sda_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .firm_template_scope_order = 30,
        .merge_fields = firm_template_fields,
        .template_tool = template_tool(),
        .matter_work = {.table_prefix = "sda_",
                        .linked = {{.table = "sda_execution_records", .column = "generated_declaration_id",
                                    .parent_table = "sda_generated_declarations"}}},
    };
}

}  // namespace tb::declarations
