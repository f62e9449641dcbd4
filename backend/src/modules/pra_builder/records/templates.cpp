/*
 * Turns the builder's template records into JSON text and back. The macros bind each record's
 * fields to their JSON keys, and the two writers and the pack reader work through those bindings,
 * so a field left out of its list never reaches a file.
 */
#include "modules/pra_builder/records/templates.hpp"

#include "json/describe.hpp"
#include "json/pretty.hpp"

namespace tb::pra {

using ::tb::json::RecordOptions;

// The same two texts are spelled out again in template_type_text and template_type_from_stored;
// the three must change together.
TB_JSON_ENUM_IMPL(TemplateType, "cover_letter", "fee_note")

TB_JSON_RECORD_IMPL(CustomTemplate, RecordOptions(), TB_F(id), TB_F(name), TB_F(template_type), TB_F(content),
                    TB_F(is_default), TB_F(created_at), TB_F(updated_at))

TB_JSON_RECORD_IMPL(CreateCustomTemplateInput, RecordOptions(), TB_F(name), TB_F(template_type), TB_F(content),
                    TB_F(is_default))

TB_JSON_RECORD_IMPL(UpdateCustomTemplateInput, RecordOptions(), TB_F(id), TB_F(name), TB_F(content), TB_F(is_default))

TB_JSON_RECORD_IMPL(CustomTemplatePack, RecordOptions(), TB_F(format), TB_F(version), TB_F(exported_at),
                    TB_F(template_).rename("template"))

TB_JSON_RECORD_IMPL(ExportFileResult, RecordOptions(), TB_F(file_path), TB_F(file_name), TB_F(also_written))
TB_JSON_RECORD_IMPL(PraExportManifest, RecordOptions(), TB_F(exported_at), TB_F(app_version), TB_F(matter_id),
                    TB_F(matter_title), TB_F(files))

std::string_view template_type_text(TemplateType t) {
    return t == TemplateType::fee_note ? "fee_note" : "cover_letter";
}

// Cannot fail: an empty or unknown text, say "Fee_Note", gives cover_letter.
TemplateType template_type_from_stored(std::string_view text) {
    return text == "fee_note" ? TemplateType::fee_note : TemplateType::cover_letter;
}

std::string write_template_pack(const CustomTemplatePack& pack) { return json::pretty_text(json::to_text(pack)); }
std::string write_pra_export_manifest(const PraExportManifest& manifest) {
    return json::pretty_text(json::to_text(manifest));
}

// Format and version come back as the file gave them, not compared here.
Result<CustomTemplatePack> read_template_pack(std::string_view text) { return json::from_text<CustomTemplatePack>(text); }

}  // namespace tb::pra
