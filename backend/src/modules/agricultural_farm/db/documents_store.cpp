#include "modules/agricultural_farm/db/documents_store.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/agricultural_farm/db/library.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/defect_register/audit.hpp"
#include "services/defect_register/documents.hpp"
#include "services/defect_register/exports.hpp"
#include "services/defect_register/generation_impl.hpp"
#include "services/defect_register/firm_fields.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/docgen/document_day.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/tool_templates/generation.hpp"
#include "services/tool_templates/prepared_document.hpp"

namespace tb::farm {

namespace fs = std::filesystem;

std::vector<firm_templates::FieldCatalogEntry> aft_available_fields() {
    auto fields = defect_register::register_field_catalogue("Aft");
    fields.push_back({"entitlements_summary", "Entitlements summary", "", "Aft", "Entitlements"});
    return fields;
}

Result<AftDocSettings> load_aft_doc_settings(db::Connection& c) {
    return tool_templates::read_doc_settings(c, get_aft_settings);
}

namespace {

// Two decimals, half away from zero, never a negative zero.
std::string hectares(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v + 0.0);
    std::string s = buf;
    if (s == "-0.00") s = "0.00";
    return s;
}

}  // namespace

std::string entitlements_summary(const EntitlementsInfo& e) {
    double lpis = 0, bps = 0;
    for (const auto& p : e.lpis_parcels) lpis += p.hectares;
    for (const auto& b : e.bps_entitlements) bps += b.hectares_claimed;
    std::string out = "Declared area: " + hectares(e.total_hectares_declared) + " ha\nLPIS parcels: " +
                      std::to_string(e.lpis_parcels.size()) + " (" + hectares(lpis) + " ha total)\nBPS entitlements: " +
                      std::to_string(e.bps_entitlements.size()) + " (" + hectares(bps) + " ha claimed)";
    if (e.single_farm_payment_ref) out += "\nSingle Farm Payment ref: " + *e.single_farm_payment_ref;
    if (e.nitrates_zone) out += "\nNitrates zone: " + *e.nitrates_zone;
    if (e.forestry_present)
        out += "\nForestry present — licence ref: " + e.forestry_licence_ref.value_or("not recorded");
    return out;
}

RenderContext aft_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, const AftMatterDetail& detail,
                                 const std::string& resolution_text) {
    RenderContext ctx = defect_register::matter_fields(c, matter_id, s, b, docgen::document_day_text("%d %B %Y"),
                                                       std::string(json::enum_name(detail.meta.investigation_status)));
    defect_register::add_defect_fields(ctx, defect_register::defect_lines(detail.defects), resolution_text, "\t");
    ctx["entitlements_summary"] = entitlements_summary(detail.entitlements);
    return ctx;
}

std::string aft_resolution_texts(db::Connection& c, const std::string& matter_id) {
    return firm_templates::read_resolutions_text(c, "aft_resolutions", matter_id);
}

Result<fs::path> aft_exports_dir(const fs::path& data_dir, const std::optional<std::string>& export_folder,
                                 const std::string& matter_id, const std::string& matter_title) {
    return defect_register::matter_exports_dir(data_dir, export_folder, kToolId, matter_id, matter_title);
}

std::string aft_file_name(const std::string& stem, const std::string& extension) {
    return "aft_" + files::folder_safe_name(stem) + "_" + docgen::document_day_text("%Y%m%d") + "." + extension;
}

namespace {

std::vector<std::string> free_output_names(const fs::path& folder, const std::string& title,
                                           const std::vector<std::string>& extensions) {
    return defect_register::free_output_names(
        folder, [&](const std::string& ext) { return aft_file_name(title, ext); }, extensions);
}

using defect_register::rendered;

// A firm Word template used as it stands (no draft typed over it) is filled
// as a Word file; any other is merged as text.
Result<defect_register::Merged> merge_for_matter(db::Connection& c, const fs::path& data_dir, const AftTemplate& t,
                                                 const std::string& matter_id,
                                                 const std::optional<std::string>& draft) {
    TB_TRY(AftMatterDetail detail, load_aft_detail(c, matter_id));
    TB_TRY(auto inputs, tool_templates::read_merge_inputs(c, [&](const auto& app, const auto& branding) {
               return aft_render_context(c, matter_id, app, branding, detail, aft_resolution_texts(c, matter_id));
           }));
    return defect_register::merge_template(std::move(inputs.fields), aft_library().word_file(data_dir, t, draft),
                                           t.body_template, draft,
                                           t.placeholder_map, defect_register::placeholder_field);
}

constexpr defect_register::ExportPlace kExports{"aft_exports", kToolId, "aft_Export_Bundle.zip", "farm"};

}  // namespace

Result<PreviewResult> preview_aft_document(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                           const std::string& template_id, const std::optional<std::string>& draft) {
    TB_TRY(AftTemplate t, aft_library().get(c, template_id));
    TB_TRY(auto m, merge_for_matter(c, data_dir, t, matter_id, draft));
    TB_TRY(AftSettings tool, get_aft_settings(c));
    return defect_register::preview_of(c, std::move(m), tool.disclaimer_text);
}

namespace {
struct AftDocumentParts {
    static constexpr const char* templates_table = "aft_templates";
    static constexpr auto library = &aft_library;
    static constexpr auto documents = &aft_documents;
    static constexpr auto merge = &merge_for_matter;
    static constexpr auto exports_dir = &aft_exports_dir;
    static constexpr auto file_name = &aft_file_name;
    static constexpr auto render_pdf = &render_aft_text_pdf;
    static constexpr auto render_docx = &render_aft_text_docx;
};
}  // namespace

Result<AftPrepared> prepare_aft_document(db::Connection& c, const fs::path& data_dir, const AftDocSettings& settings,
                                         const AftGenerateDocumentInput& input) {
    return defect_register::prepare_document_of<AftDocumentParts, AftGeneratedDocument>(c, data_dir, settings, input);
}

Result<AftGeneratedDocument> store_aft_rows(db::Connection& c, const AftGeneratedDocument& g) {
    TB_TRY_VOID(aft_documents().record(c, g, true, "generate"));
    // The data document keeps its other keys (the entitlements among them).
    TB_TRY(std::string stored, db::read_single(c, "SELECT data_json FROM aft_matter_meta WHERE matter_id = ?1",
                                               db::col_text, g.matter_id));
    nlohmann::json data = nlohmann::json::parse(stored, nullptr, false);
    if (!data.is_object()) {
        std::fprintf(stderr, "[farm] stored data of matter %s is not a JSON object; the generation time is not kept\n",
                     g.matter_id.c_str());
    } else {
        // In the form the document's own `created_at` is answered in.
        data["last_generated_at"] = json::format_date_time(db::stored_utc(g.created_at));
        std::string text;
        json::write_value(text, data);
        TB_TRY_VOID(c.execute("UPDATE aft_matter_meta SET data_json = ?1, updated_at = ?2 WHERE matter_id = ?3", text,
                              g.created_at, g.matter_id));
    }
    return aft_documents().get(c, g.id);
}

Result<AftGeneratedDocument> generate_aft_document(db::Connection& c, const fs::path& data_dir,
                                                   const AftDocSettings& settings,
                                                   const AftGenerateDocumentInput& input) {
    return defect_register::generate_in_writer<AftPrepared>(c, data_dir, settings, input, prepare_aft_document,
                                                            store_aft_rows);
}

Result<std::vector<AftAuditEntry>> list_aft_audit_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                                      const std::optional<std::string>& viewer_profile_id,
                                                      bool viewer_is_master) {
    TB_TRY(AftSettings settings, get_aft_settings(c));
    std::string sql =
        "SELECT a.id, a.matter_id, a.generated_document_id, a.defect_id, a.template_id, a.action, a.actor_profile_id, "
        "a.details_json, a.created_at FROM aft_audit_log a LEFT JOIN matters m ON m.id = a.matter_id WHERE 1 = 1";
    std::vector<std::string> binds;
    if (settings.restrict_archive_by_profile && !viewer_is_master) {
        // As the archive: nobody signed in sees no one's entries.
        if (!viewer_profile_id) return std::vector<AftAuditEntry>{};
        binds.push_back(*viewer_profile_id);
        sql += " AND m.profile_id = ?" + std::to_string(binds.size());
    }
    if (matter_id) {
        binds.push_back(*matter_id);
        sql += " AND a.matter_id = ?" + std::to_string(binds.size());
    }
    sql += " ORDER BY a.created_at DESC, a.rowid DESC LIMIT 500";
    TB_TRY(db::Statement s, c.prepare(sql));
    for (std::size_t i = 0; i < binds.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), binds[i]));
    std::vector<AftAuditEntry> out;
    for (;;) {
        TB_TRY(bool has, s.step());
        if (!has) break;
        TB_TRY(AftAuditEntry e, defect_register::read_audit_entry<AftAuditEntry>(s.row()));
        out.push_back(std::move(e));
    }
    return out;
}

namespace {

Result<ExportResult> render_aft_export_template(db::Connection& c, const fs::path& data_dir,
                                                const AftDocSettings& settings, const matter::Matter& matter,
                                                const defect_register::TemplateExport& type) {
    TB_TRY(std::string template_id, defect_register::template_id_of_key(c, "aft_templates", type.template_key));
    TB_TRY(AftTemplate t, aft_library().get(c, template_id));
    TB_TRY(auto m, merge_for_matter(c, data_dir, t, matter.id, std::nullopt));
    TB_TRY(fs::path folder, aft_exports_dir(data_dir, settings.output_folder, matter.id, matter.title));
    // A day's second export of a type keeps the first one's file.
    const std::string name = free_output_names(folder, t.title, {type.extension}).front();
    return defect_register::write_template_export(
        c, kExports, folder, name, type, matter.id, std::move(m),
        [&](const std::string& text) { return render_aft_text_pdf(t.title, text, settings); },
        [&](const std::string& text) { return render_aft_text_docx(t.title, text, settings); });
}

}  // namespace

Result<ExportResult> export_aft_document(db::Connection& c, const fs::path& data_dir, const AftDocSettings& settings,
                                         const std::string& matter_id, const std::string& export_type) {
    TB_TRY(AftMatterDetail detail, load_aft_detail(c, matter_id));
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    if (const auto* type = defect_register::find_template_export(export_type))
        return render_aft_export_template(c, data_dir, settings, matter, *type);
    std::string name;
    Result<std::string> bytes = std::string();
    const auto& address = matter.case_profile.property_address;
    if (export_type == "risk_summary_xlsx") {
        name = "Farm_Transaction_Risk_Summary.xlsx";
        bytes = aft_risk_summary_xlsx(detail, matter.title);
    } else if (export_type == "forestry_checklist_pdf") {
        name = "Forestry_Licence_Checklist.pdf";
        bytes = forestry_checklist_pdf(settings, detail.investigation_items, matter.reference, address);
    } else if (export_type == "forestry_checklist_docx") {
        name = "Forestry_Licence_Checklist.docx";
        bytes = forestry_checklist_docx(settings, detail.investigation_items, matter.reference, address);
    } else {
        return AppError::validation("Unknown export type: " + export_type);
    }
    TB_TRY(std::string content, rendered(std::move(bytes)));
    TB_TRY(fs::path folder, aft_exports_dir(data_dir, settings.output_folder, matter_id, matter.title));
    return defect_register::write_export(c, kExports, folder, name, content, matter_id, export_type, std::nullopt);
}

Result<ExportResult> build_aft_export_bundle(db::Connection& c, const fs::path& data_dir,
                                             const std::string& matter_id,
                                             const std::optional<std::string>& export_folder) {
    TB_TRY(AftDocSettings settings, load_aft_doc_settings(c));
    TB_TRY(auto generated, aft_documents().list(c, matter_id));
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    TB_TRY(fs::path folder, aft_exports_dir(data_dir, export_folder, matter_id, matter.title));

    std::vector<std::optional<std::string>> documents;
    for (const auto& g : generated) documents.push_back(g.output_docx_path);
    return defect_register::build_export_bundle(
        c, kExports, folder, matter_id, documents, {"forestry_checklist_pdf", "risk_summary_xlsx"},
        [&](db::Connection& conn, const std::string& type) {
            return export_aft_document(conn, data_dir, settings, matter_id, type);
        });
}

Result<std::string> aft_preview_html(db::Connection& c, const std::string& matter_id) {
    TB_TRY(AftMatterDetail detail, load_aft_detail(c, matter_id));
    TB_TRY(AftDocSettings settings, load_aft_doc_settings(c));
    auto label = [](DefectRiskLevel r) {
        switch (r) {
            case DefectRiskLevel::low: return "Low";
            case DefectRiskLevel::medium: return "Medium";
            case DefectRiskLevel::high: return "High";
            case DefectRiskLevel::critical: return "Critical";
        }
        return "Medium";
    };
    std::string lines;
    for (const auto& d : detail.defects)
        lines += (lines.empty() ? "- " : "\n- ") + d.title + " [" + label(d.risk_level) + "]";
    const std::string body = "Agricultural Farm Investigation — " + matter_id + "\n\nOpen defects: " +
                             std::to_string(detail.wip.open_defects) + "\nCritical: " +
                             std::to_string(detail.wip.critical_defects) + "\n\n" + lines;
    return docgen::build_preview_page(body, settings.firm_name, settings.settings.disclaimer_text);
}

}  // namespace tb::farm
