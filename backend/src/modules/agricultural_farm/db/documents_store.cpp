/*
 * Gives the shared document work what is particular to the farm: the merge fields with their
 * values, the entitlements text, the audit log listing and the report files. The functions are
 * reached through kAftDocuments, the constant in the header that names them and that the macro at
 * the end receives. Rendering a text goes through aft_render_context, which calls
 * entitlements_summary; an export goes through aft_report, which picks a renderer by the export
 * type. None of them keeps state between calls.
 */
#include "modules/agricultural_farm/db/documents_store.hpp"

#include <cstdio>

#include "modules/agricultural_farm/db/library.hpp"
#include "services/defect_register/audit.hpp"
#include "services/defect_register/document_work_impl.hpp"
#include "services/defect_register/exports.hpp"
#include "services/defect_register/firm_fields.hpp"
#include "services/docgen/document_day.hpp"
#include "services/tool_templates/template_table.hpp"
#include "base/euro_text.hpp"

namespace tb::farm {

namespace {

// The library's table, made on a new database from the template kit's
// declaration (023_agricultural_farm shipped the same statement).
const tool_templates::TemplateTableRegistration kTemplateTable{
    tool_templates::template_table_of<AftTool>("aft", "023_agricultural_farm", "investigation")};

}  // namespace

// The key added here must be the one aft_render_context sets. If the two differ, the editor offers
// a field that no value is filled in for.
std::vector<firm_templates::FieldCatalogEntry> aft_available_fields() {
    auto fields = defect_register::register_field_catalogue("Aft");
    fields.push_back(firm_templates::catalogue_field("entitlements_summary", "Entitlements summary", "Entitlements", "Aft"));
    return fields;
}

namespace {

// Two decimals, half away from zero, never a negative zero.
std::string hectares(double v) {
    // Adding 0.0 turns a stored -0.0 into plain zero before it is formatted.
    std::string s = money::fixed_decimals(v + 0.0, 2);
    // A small negative such as -0.001 is not zero before rounding, so the addition above cannot
    // help it; its sign is taken off in the text instead.
    if (s == "-0.00") s = "0.00";
    return s;
}

}  // namespace

// The declared area is printed as entered, while the other two areas are summed here and rounded
// only when printed. Parcels of 32.14 and 16.42 give "LPIS parcels: 2 (48.56 ha total)"; an empty
// list gives "0 (0.00 ha total)". The three figures are not compared with each other.
std::string entitlements_summary(const EntitlementsInfo& e) {
    double lpis = 0, bps = 0;
    for (const auto& p : e.lpis_parcels) lpis += p.hectares;
    for (const auto& b : e.bps_entitlements) bps += b.hectares_claimed;
    std::string out = "Declared area: " + hectares(e.total_hectares_declared) + " ha\nLPIS parcels: " +
                      std::to_string(e.lpis_parcels.size()) + " (" + hectares(lpis) + " ha total)\nBISS entitlements: " +
                      std::to_string(e.bps_entitlements.size()) + " (" + hectares(bps) + " ha claimed)";
    // Presence decides, not content: a reference that is set but empty still prints its label.
    if (e.single_farm_payment_ref) out += "\nDepartment of Agriculture ref: " + *e.single_farm_payment_ref;
    if (e.nitrates_zone) out += "\nNitrates zone: " + *e.nitrates_zone;
    // The flag governs the line, so a licence reference held without it is not printed.
    if (e.forestry_present)
        out += "\nForestry present — licence ref: " + e.forestry_licence_ref.value_or("not recorded");
    return out;
}

defect_register::RenderContext aft_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, const AftMatterDetail& detail,
                                 const std::string& resolution_text) {
    defect_register::RenderContext ctx = defect_register::matter_fields(c, matter_id, s, b, docgen::document_day_words(),
                                                       std::string(json::enum_name(detail.meta.investigation_status)));
    defect_register::add_defect_fields(ctx, detail.defects, resolution_text, "\t");
    ctx["entitlements_summary"] = entitlements_summary(detail.entitlements);
    return ctx;
}

// The settings are read first because they hold the archive restriction. If that read fails, the
// call ends with its error and no log is listed.
Result<std::vector<AftAuditEntry>> list_aft_audit_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                                      const std::optional<std::string>& viewer_profile_id,
                                                      bool viewer_is_master) {
    TB_TRY(AftSettings settings, get_aft_settings(c));
    return defect_register::list_audit_log<AftAuditEntry>(c, defect_register::Tables{"aft"},
                                                          settings.restrict_archive_by_profile, matter_id,
                                                          viewer_profile_id, viewer_is_master);
}

// Each branch renders the whole file in memory before giving it a fixed name, so a failed render
// answers with its error and no file. The PDF and Word checklists take the same arguments and must
// be changed together to keep the same content.
Result<defect_register::ReportFile> aft_report(const AftDocSettings& settings, const AftMatterDetail& detail,
                                               const matter::Matter& matter, const std::string& export_type) {
    const auto& address = matter.case_profile.property_address;
    if (export_type == "risk_summary_xlsx") {
        TB_TRY(std::string bytes, defect_register::rendered(aft_risk_summary_xlsx(detail, matter.title)));
        return defect_register::ReportFile{"Farm_Transaction_Risk_Summary.xlsx", std::move(bytes)};
    }
    if (export_type == "forestry_checklist_pdf") {
        TB_TRY(std::string bytes, defect_register::rendered(forestry_checklist_pdf(
                                      settings, detail.investigation_items, matter.reference, address)));
        return defect_register::ReportFile{"Forestry_Licence_Checklist.pdf", std::move(bytes)};
    }
    if (export_type == "forestry_checklist_docx") {
        TB_TRY(std::string bytes, defect_register::rendered(forestry_checklist_docx(
                                      settings, detail.investigation_items, matter.reference, address)));
        return defect_register::ReportFile{"Forestry_Licence_Checklist.docx", std::move(bytes)};
    }
    // The types are compared exactly, so an empty string or one in other letter case ends here
    // too.
    return AppError::validation("Unknown export type: " + export_type);
}

const AftDocumentStore& aft_documents() { return AftDocumentWork::documents(); }

const tool_templates::TemplateLibrary<AftTool>& aft_library() { return AftDocumentWork::library(); }

}  // namespace tb::farm

TB_DEFECT_REGISTER_DOCUMENTS(tb::farm::kAftDocuments)
