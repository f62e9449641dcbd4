/*
 * Gives the shared template answers their JSON form and builds the firm part of a tool's document
 * settings. The header's build_doc_settings calls build_doc_settings_base first, then moves the
 * tool's own record in beside the result.
 */
#include "records/templates/template_records.hpp"

#include "base/file_names.hpp"
#include "json/describe.hpp"
#include "records/settings/exports_folder.hpp"

namespace tb::templates {

// Names pair with the enumerators by position, so both lists must change together: builtin_docx is
// third in each.
TB_JSON_ENUM_IMPL(TemplateSourceType, "builtin_text", "uploaded_docx", "builtin_docx")
TB_JSON_RECORD_IMPL(BatchGenerateInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(template_ids),
                    TB_F(actor_profile_id))
TB_JSON_RECORD_IMPL(PreviewResult, ::tb::json::RecordOptions(), TB_F(html), TB_F(merged_text),
                    TB_F(unresolved_placeholders))
TB_JSON_RECORD_IMPL(BatchDocumentNote, ::tb::json::RecordOptions(), TB_F(template_id), TB_F(title), TB_F(stored),
                    TB_F(note))
TB_JSON_RECORD_IMPL(HtmlResult, ::tb::json::RecordOptions(), TB_F(html))
TB_JSON_RECORD_IMPL(ExportResult, ::tb::json::RecordOptions(), TB_F(path), TB_F(files))

DocSettingsBase build_doc_settings_base(const settings::AppSettings& app, const settings::BrandingSettings& branding,
                                        const std::optional<std::string>& tool_default_exports_path) {
    const auto& f = app.firm;
    DocSettingsBase d;
    d.firm_name = f.firm_name;
    d.address_line1 = f.address_line1;
    if (!f.address_line2.empty()) d.address_line2 = f.address_line2;
    d.city = f.city;
    d.county = f.county;
    d.eircode = f.eircode;
    d.phone = f.phone;
    d.email = f.email;
    d.primary_color = branding.primary_color;
    d.letterhead_footer = branding.letterhead_footer;
    // When no usable folder comes back, output_folder stays an empty string, and no error is
    // raised here.
    if (auto folder = exports::usable_exports_folder(app, tool_default_exports_path))
        d.output_folder = files::path_text(*folder);
    // Just these two parts are copied; the rest of folder_settings keeps its defaults, so the
    // firm's name must be read from d.firm_name, not from there.
    d.folder_settings.export_ = app.export_;
    d.folder_settings.data_safety = app.data_safety;
    d.own_folder = tool_default_exports_path;
    return d;
}

}  // namespace tb::templates
