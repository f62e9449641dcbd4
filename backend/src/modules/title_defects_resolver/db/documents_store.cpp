#include "modules/title_defects_resolver/db/documents_store.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/severity.hpp"
#include "modules/title_defects_resolver/engine/clock.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/defect_register/documents.hpp"
#include "services/defect_register/exports.hpp"
#include "services/defect_register/generation_impl.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/tool_templates/generation.hpp"
#include "services/tool_templates/prepared_document.hpp"

namespace tb::title {

namespace fs = std::filesystem;

Result<TdrDocSettings> load_tdr_doc_settings(db::Connection& c) {
    return tool_templates::read_doc_settings(c, get_tdr_settings);
}

Result<fs::path> tdr_exports_dir(const fs::path& data_dir, const std::optional<std::string>& export_folder,
                                 const std::string& matter_id, const std::string& matter_title) {
    return defect_register::matter_exports_dir(data_dir, export_folder, kToolId, matter_id, matter_title);
}

std::string tdr_output_file_name(const std::string& title, const std::string& extension) {
    return "TDR_" + files::folder_safe_name(title) + "_" + tdr_today_text("%Y%m%d") + "." + extension;
}

std::string load_resolution_texts(db::Connection& c, const std::string& matter_id) {
    return firm_templates::read_resolutions_text(c, "tdr_resolutions", matter_id);
}

namespace {

// The day's names of a template's outputs, numbered until none is taken.
std::vector<std::string> free_output_names(const fs::path& folder, const std::string& title,
                                           const std::vector<std::string>& extensions) {
    return defect_register::free_output_names(
        folder, [&](const std::string& ext) { return tdr_output_file_name(title, ext); }, extensions);
}

using defect_register::rendered;

using MergedTemplate = defect_register::Merged;

// A firm Word template used as it stands (no draft typed over it) is filled
// as a Word file; any other is merged as text.
Result<MergedTemplate> merge_for_matter(db::Connection& c, const fs::path& data_dir, const TdrTemplate& t,
                                        const std::string& matter_id, const std::optional<std::string>& draft) {
    TB_TRY(TdrMatterDetail detail, load_tdr_detail(c, matter_id));
    TB_TRY(auto inputs, tool_templates::read_merge_inputs(c, [&](const auto& app, const auto& branding) {
               return tdr_render_context(c, matter_id, app, branding, detail, load_resolution_texts(c, matter_id));
           }));
    return defect_register::merge_template(std::move(inputs.fields), tdr_library().word_file(data_dir, t, draft),
                                           t.body_template, draft,
                                           t.placeholder_map, map_placeholder_to_field);
}

}  // namespace

Result<PreviewResult> preview_tdr_document(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                           const std::string& template_id, const std::optional<std::string>& draft) {
    TB_TRY(TdrTemplate t, tdr_library().get(c, template_id));
    TB_TRY(MergedTemplate m, merge_for_matter(c, data_dir, t, matter_id, draft));
    TB_TRY(TdrSettings tool, get_tdr_settings(c));
    return defect_register::preview_of(c, std::move(m), tool.disclaimer_text);
}

namespace {
struct TdrDocumentParts {
    static constexpr const char* templates_table = "tdr_templates";
    static constexpr auto library = &tdr_library;
    static constexpr auto documents = &tdr_documents;
    static constexpr auto merge = &merge_for_matter;
    static constexpr auto exports_dir = &tdr_exports_dir;
    static constexpr auto file_name = &tdr_output_file_name;
    static constexpr auto render_pdf = &render_tdr_text_pdf;
    static constexpr auto render_docx = &render_tdr_text_docx;
};
}  // namespace

Result<TdrPrepared> prepare_tdr_document(db::Connection& c, const fs::path& data_dir, const TdrDocSettings& settings,
                                         const GenerateDocumentInput& input) {
    return defect_register::prepare_document_of<TdrDocumentParts, GeneratedDocument>(c, data_dir, settings, input);
}

Result<GeneratedDocument> store_tdr_rows(db::Connection& c, const GeneratedDocument& g) {
    TB_TRY_VOID(tdr_documents().record(c, g, true, "generate"));
    nlohmann::json meta = nlohmann::json::object();
    meta["last_generated_at"] = g.created_at;
    TB_TRY_VOID(c.execute("UPDATE tdr_matter_meta SET data_json = ?1, updated_at = ?2 WHERE matter_id = ?3",
                          meta.dump(), g.created_at, g.matter_id));
    return tdr_documents().get(c, g.id);
}

Result<GeneratedDocument> generate_tdr_document(db::Connection& c, const fs::path& data_dir,
                                                const TdrDocSettings& settings, const GenerateDocumentInput& input) {
    return defect_register::generate_in_writer<TdrPrepared>(c, data_dir, settings, input, prepare_tdr_document,
                                                            store_tdr_rows);
}

namespace {

constexpr defect_register::ExportPlace kExports{"tdr_exports", kToolId, "TDR_Export_Bundle.zip", "title_defects"};

Result<ExportResult> render_tdr_export_template(db::Connection& c, const fs::path& data_dir,
                                                const TdrDocSettings& settings, const matter::Matter& matter,
                                                const defect_register::TemplateExport& type) {
    TB_TRY(std::string template_id, defect_register::template_id_of_key(c, "tdr_templates", type.template_key));
    TB_TRY(TdrTemplate t, tdr_library().get(c, template_id));
    TB_TRY(MergedTemplate m, merge_for_matter(c, data_dir, t, matter.id, std::nullopt));
    TB_TRY(fs::path folder, tdr_exports_dir(data_dir, settings.output_folder, matter.id, matter.title));
    const std::string name = free_output_names(folder, t.title, {type.extension}).front();
    return defect_register::write_template_export(
        c, kExports, folder, name, type, matter.id, std::move(m),
        [&](const std::string& text) { return render_tdr_text_pdf(t.title, text, settings); },
        [&](const std::string& text) { return render_tdr_text_docx(t.title, text, settings); });
}

}  // namespace

Result<ExportResult> export_tdr_document(db::Connection& c, const fs::path& data_dir, const TdrDocSettings& settings,
                                         const std::string& matter_id, const std::string& export_type) {
    TB_TRY(TdrMatterDetail detail, load_tdr_detail(c, matter_id));
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    if (const auto* type = defect_register::find_template_export(export_type))
        return render_tdr_export_template(c, data_dir, settings, matter, *type);
    const bool severity = export_type == "severity_report_pdf";
    if (!severity && export_type != "risk_summary_xlsx")
        return AppError::validation("Unknown export type: " + export_type);

    const TdrSeverityScore score = compute_tdr_severity(detail.defects);
    const auto& address = matter.case_profile.property_address;
    TB_TRY(fs::path folder, tdr_exports_dir(data_dir, settings.output_folder, matter_id, matter.title));
    const std::string name = severity ? "Title_Defect_Severity_Report.pdf" : "Title_Defect_Risk_Summary.xlsx";
    TB_TRY(std::string bytes,
           severity ? rendered(tdr_severity_report_pdf(
                          score, tdr_severity_report_text(score, detail.meta.investigation_status, matter.reference, address),
                          settings, matter.reference, address))
                    : rendered(tdr_risk_summary_xlsx(detail.investigation_items.size(), score, matter.title)));
    return defect_register::write_export(c, kExports, folder, name, bytes, matter_id, export_type, std::nullopt);
}

Result<ExportResult> build_tdr_export_bundle(db::Connection& c, const fs::path& data_dir,
                                             const std::string& matter_id,
                                             const std::optional<std::string>& export_folder) {
    TB_TRY(TdrDocSettings settings, load_tdr_doc_settings(c));
    TB_TRY(auto generated, tdr_documents().list(c, matter_id));
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    TB_TRY(fs::path folder, tdr_exports_dir(data_dir, export_folder, matter_id, matter.title));

    std::vector<std::optional<std::string>> documents;
    for (const auto& g : generated) documents.push_back(g.output_docx_path);
    return defect_register::build_export_bundle(
        c, kExports, folder, matter_id, documents, {"severity_report_pdf", "risk_summary_xlsx"},
        [&](db::Connection& conn, const std::string& type) {
            return export_tdr_document(conn, data_dir, settings, matter_id, type);
        });
}

Result<std::string> tdr_preview_html(db::Connection& c, const std::string& matter_id) {
    TB_TRY(TdrMatterDetail detail, load_tdr_detail(c, matter_id));
    TB_TRY(TdrDocSettings settings, load_tdr_doc_settings(c));
    std::string lines;
    for (const auto& d : detail.defects)
        lines += (lines.empty() ? "- " : "\n- ") + d.title + " [" + risk_display_name(d.risk_level) + "]";
    const std::string body = "Title Defects Investigation — " + matter_id + "\n\nOpen defects: " +
                             std::to_string(detail.wip.open_defects) + "\nCritical: " +
                             std::to_string(detail.wip.critical_defects) + "\n\n" + lines;
    return docgen::build_preview_page(body, settings.firm_name, settings.settings.disclaimer_text);
}

}  // namespace tb::title
