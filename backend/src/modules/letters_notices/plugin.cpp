// The letters and notices tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "json/json.hpp"
#include "modules/letters_notices/commands/generation.hpp"
#include "modules/letters_notices/db/seeds.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/docgen/generate.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "modules/letters_notices/engine/placeholder_aliases.hpp"
#include "repositories/sqlite/new_matter_tools.hpp"
#include "services/letters_context.hpp"
#include "services/tool_plugin.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::letters {

namespace {

using MT = matter::MatterType;

// The settings read whole, as every other reader reads them: a row that does
// not read (or none) attaches nothing.
bool attaches_to_new_matters(db::Connection& c, matter::MatterType) {
    auto s = get_lng_settings(c);
    return s.ok() && s.value().auto_attach_to_new_matters;
}

// Firm-template and official form exports land in this tool's folder of the
// matter and print its disclaimer. The settings are read whole, as the
// letters themselves read them: a row that does not read, or none, stops the
// export with the database's words rather than sending the files elsewhere.
Result<firm_templates::TemplateOutputSettings> template_output_settings(db::Connection& c) {
    TB_TRY(auto s, get_lng_settings(c));
    return firm_templates::TemplateOutputSettings{std::move(s.default_exports_path), std::move(s.disclaimer_text)};
}

// The body of a built-in letter and the placeholders the tokeniser finds in it.
std::optional<db::BuiltinText> letter_text(std::string_view key) {
    const BuiltinLetterTemplate* b = find_builtin_letter_template(key);
    if (!b) return std::nullopt;
    return db::BuiltinText{b->body, json::to_text(letters_context::letter_placeholder_records(b->body)), {}};
}

// The letters context (with what the other tools publish) is the one every
// template of the program fills from; the tool registers it as the source.
const bool kFieldSource = [] {
    letters_context::set_placeholder_aliases(letter_placeholder_aliases());
    firm_templates::set_letters_field_source({letters_context::lng_render_context, nullptr});
    return true;
}();


// The demonstration pack's sample for a matter: its letters record made sure
// of, so the letters workspace opens on it as on a matter already worked.
// The letters themselves come from the firm's templates.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(load_lng_meta(c, matter_id));
    return {};
}

// The firm's own Word file in place of a template, and one document from a
// template, both by key (services/published/template_tools.hpp).
published::TemplateTool template_tool() {
    published::TemplateTool tool =
        tool_templates::publish_template_tool<LngTool>(lng_library, produce_letter, prepare_letter, store_letter);
    // The letter's Word file alone, for work that converts it elsewhere.
    tool.word_from_key = [](db::Connection& c, AppState& state, const std::string& matter_id, const std::string& key,
                            const std::string& actor) {
        return tool_templates::word_from_key(
            c, lng_library(), matter_id, key, actor, [&](const GenerateLetterInput& in) -> Result<std::string> {
                TB_TRY(LngDocSettings d, load_lng_doc_settings(c));
                return lng_letter_docx(c, state.data_dir(), d, in);
            });
    };
    return tool;
}

}  // namespace

TB_TOOL_PLUGIN(letters_notices) {
    return {
        .id = "letters-notices",
        .registry_order = 120,
        .sample_order = 110,
        .default_for = {{MT::probate_estate_sale, 6}, {MT::probate_administration, 2}, {MT::will_estate_planning, 2},
                        {MT::litigation_general, 2}, {MT::family_law, 3}},
        .seed_order = 130,
        .seed = seed_lng_settings,
        .text_catalogues = {{std::string(db::catalogue::letters), letter_text}},
        .auto_attach_order = 30,
        .auto_attach = attaches_to_new_matters,
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM lng_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .firm_template_scope_order = 10,
        .firm_template_output = firm_templates::TemplateOutput{"letters-notices", template_output_settings, "letters-notices"},
        .template_tool = template_tool(),
        .matter_work = {.table_prefix = "lng_"},
    };
}

}  // namespace tb::letters
