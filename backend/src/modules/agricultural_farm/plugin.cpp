// The agricultural and farm transactions tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "db/seed_texts.hpp"
#include "modules/agricultural_farm/commands/generation.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/db/library.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/db/seeds.hpp"
#include "modules/agricultural_farm/db/work.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/defect_register/firm_fields.hpp"
#include "services/defect_register/plugin.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/tool_plugin.hpp"
#include "services/tool_templates/prepared_document.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::farm {

namespace {

// The built-in templates' texts, with the placeholders their bodies hold.
std::optional<db::BuiltinText> template_text(std::string_view key) {
    auto body = template_body(key);
    if (!body) return std::nullopt;
    auto detected = tool_templates::detect_text_placeholders(*body, defect_register::placeholder_field);
    return db::BuiltinText{std::string(*body), json::to_text(detected), {}};
}

std::optional<db::BuiltinText> library_text(std::string_view key) {
    if (auto body = library_body(key)) return db::BuiltinText{std::string(*body), "[]", {}};
    return std::nullopt;
}

// A firm template scoped to this tool: the letters fields with the tool's
// own on top.
std::optional<firm_templates::FieldValues> firm_template_fields(db::Connection& c, const std::string& matter_id,
                                                                const settings::AppSettings& s,
                                                                const settings::BrandingSettings& b) {
    return defect_register::firm_template_fields<AftMatterDetail>(
        c, matter_id, s, b, "aft_matter_meta",
        [](db::Connection& conn, const std::string& id) { return load_aft_detail(conn, id); },
        [&](const AftMatterDetail& detail) {
            return aft_render_context(c, matter_id, s, b, detail, aft_resolution_texts(c, matter_id));
        });
}

// The firm's own Word file in place of a template, and one document from a
// template, both by key (services/published/template_tools.hpp).
published::TemplateTool template_tool() {
    return {
        .replace_with_firm_file =
            [](db::Connection& c, const std::filesystem::path& data_dir, const std::string& key,
               const std::string& docx) { return aft_library().replace_by_key(c, data_dir, key, docx); },
        .generate_from_key =
            [](db::Connection& c, AppState& state, const std::string& matter_id, const std::string& key,
               const std::string& actor) {
                return tool_templates::generate_from_key(c, aft_library(), matter_id, key, actor,
                                                         [&](const AftGenerateDocumentInput& in) {
                                                             return produce_aft_document(c, state, in);
                                                         });
            },
        .prepare_from_key = tool_templates::publish_prepare_from_key<AftTool>(aft_library, prepare_aft, store_aft),
    };
}

}  // namespace

TB_TOOL_PLUGIN(agricultural_farm) {
    return defect_register::tool_plugin(
        {.id = kToolId, .table_prefix = "aft_", .registry_order = 180, .enabled_by_default = false, .sample_order = 140,
         .seed_order = 190, .firm_template_scope_order = 60},
        {{std::string(db::catalogue::farm_templates), template_text}, {std::string(db::catalogue::farm_library), library_text}},
        seed_defaults, load_aft_sample, firm_template_fields, template_tool());
}

}  // namespace tb::farm
