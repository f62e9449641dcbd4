// The title defects resolver tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/title_defects_resolver/commands/generation.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/db/seeds.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/defect_register/firm_fields.hpp"
#include "services/defect_register/plugin.hpp"
#include "services/tool_plugin.hpp"
#include "services/tool_templates/prepared_document.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::title {

namespace {

// The built-in templates' texts, with the placeholders their bodies hold.
std::optional<db::BuiltinText> template_text(std::string_view key) {
    for (const auto& t : builtin_templates()) {
        if (t.template_key != key) continue;
        auto detected = tool_templates::detect_text_placeholders(t.body, map_placeholder_to_field);
        return db::BuiltinText{std::string(t.body), json::to_text(detected), {}};
    }
    return std::nullopt;
}

std::optional<db::BuiltinText> library_text(std::string_view key) {
    for (const auto& e : library_catalogue())
        if (e.library_key == key) return db::BuiltinText{std::string(e.body), "[]", {}};
    return std::nullopt;
}

// A firm template scoped to this tool: the letters fields with the tool's
// own on top.
std::optional<firm_templates::FieldValues> firm_template_fields(db::Connection& c, const std::string& matter_id,
                                                                const settings::AppSettings& s,
                                                                const settings::BrandingSettings& b) {
    return defect_register::firm_template_fields<TdrMatterDetail>(
        c, matter_id, s, b, "tdr_matter_meta",
        [](db::Connection& conn, const std::string& id) { return load_tdr_detail(conn, id); },
        [&](const TdrMatterDetail& detail) {
            return tdr_render_context(c, matter_id, s, b, detail, load_resolution_texts(c, matter_id));
        });
}


// The firm's own Word file in place of a template, and one document from a
// template, both by key (services/published/template_tools.hpp).
published::TemplateTool template_tool() {
    return {
        .replace_with_firm_file =
            [](db::Connection& c, const std::filesystem::path& data_dir, const std::string& key,
               const std::string& docx) { return tdr_library().replace_by_key(c, data_dir, key, docx); },
        .generate_from_key =
            [](db::Connection& c, AppState& state, const std::string& matter_id, const std::string& key,
               const std::string& actor) {
                return tool_templates::generate_from_key(c, tdr_library(), matter_id, key, actor,
                                                         [&](const GenerateDocumentInput& in) {
                                                             return produce_tdr_document(c, state, in);
                                                         });
            },
        .prepare_from_key = tool_templates::publish_prepare_from_key<TdrTool>(tdr_library, prepare_tdr, store_tdr),
    };
}

}  // namespace

TB_TOOL_PLUGIN(title_defects_resolver) {
    return defect_register::tool_plugin(
        {.id = kToolId, .table_prefix = "tdr_", .registry_order = 80, .sample_order = 190, .seed_order = 180,
         .firm_template_scope_order = 50},
        {{std::string(db::catalogue::title_defect_templates), template_text},
         {std::string(db::catalogue::title_defect_library), library_text}},
        seed_defaults, build_tdr_sample_data, firm_template_fields, template_tool());
}

}  // namespace tb::title
