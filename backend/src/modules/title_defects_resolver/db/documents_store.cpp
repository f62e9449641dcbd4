/*
 * Supplies the title tool's own parts of the shared document work: the two report exports, the
 * lookup of built-in library texts and the archive listing. kTdrDocuments holds tdr_report and
 * tdr_library_body as function pointers, so their signatures must keep matching the types
 * DocumentParts expects. The listing and the library accessor go the other way and forward to
 * TdrDocumentWork. The template table's registration is a namespace-scope constant that no
 * function here refers to.
 */
#include "modules/title_defects_resolver/db/documents_store.hpp"

#include "json/describe.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/engine/severity.hpp"
#include "services/defect_register/document_work_impl.hpp"
#include "services/defect_register/exports.hpp"
#include "services/tool_templates/template_table.hpp"

namespace tb::title {

namespace {

// The library's table, made on a new database from the template kit's
// declaration (022_title_defects_resolver shipped the same statement).
const tool_templates::TemplateTableRegistration kTemplateTable{
    tool_templates::template_table_of<TdrTool>("tdr", "022_title_defects_resolver", "investigation")};

}  // namespace

TB_JSON_RECORD_IMPL(TdrPreviewPage, ::tb::json::RecordOptions(), TB_F(html))

Result<defect_register::ReportFile> tdr_report(const TdrDocSettings& settings, const TdrMatterDetail& detail,
                                               const matter::Matter& matter, const std::string& export_type) {
    const bool severity = export_type == "severity_report_pdf";
    // An unknown type is refused before any scoring; past this point a type that is not the
    // severity report can only be the risk summary.
    if (!severity && export_type != "risk_summary_xlsx")
        return AppError::validation("Unknown export type: " + export_type);
    // Both exports draw on this one score, so the workbook and the PDF agree for the same detail.
    const TdrSeverityScore score = compute_tdr_severity(detail.defects);
    const auto& address = matter.case_profile.property_address;
    if (!severity) {
        TB_TRY(std::string bytes, defect_register::rendered(
                                      tdr_risk_summary_xlsx(detail.investigation_items.size(), score, matter.title)));
        return defect_register::ReportFile{"Title_Defect_Risk_Summary.xlsx", std::move(bytes)};
    }
    const std::string text =
        tdr_severity_report_text(score, detail.meta.investigation_status, matter.reference, address);
    TB_TRY(std::string bytes, defect_register::rendered(
                                  tdr_severity_report_pdf(score, text, settings, matter.reference, address)));
    return defect_register::ReportFile{"Title_Defect_Severity_Report.pdf", std::move(bytes)};
}

std::optional<std::string_view> tdr_library_body(std::string_view library_key) {
    // The match is exact, and the answer is a view of the catalogue's text, not a copy.
    for (const auto& e : library_catalogue())
        if (e.library_key == library_key) return e.body;
    return std::nullopt;
}

Result<std::vector<GeneratedDocument>> list_tdr_generated(db::Connection& c, const std::string& matter_id) {
    return TdrDocumentWork::documents().list(c, matter_id);
}

const tool_templates::TemplateLibrary<TdrTool>& tdr_library() { return TdrDocumentWork::library(); }

}  // namespace tb::title

TB_DEFECT_REGISTER_DOCUMENTS(tb::title::kTdrDocuments)
