// The export package of a matter's stamp duty calculation: the advice letter,
// the computation report and the payment instructions (each as PDF and Word
// file), the draft return prefill, the workbook and "manifest.json" last, in
// one ZIP in the matter's stamp duty export folder. Every scenario is
// calculated afresh at the document's execution date, as the workspace shows
// it: a file never saved since it was opened (no stored result) exports the
// duty on its screen instead of refusing. The documents are made in
// memory first, with the writer free, so a failing one leaves nothing on
// disk; the log row and the filing commit together.
#include <nlohmann/json.hpp>

#include "json/dispatch_bridge.hpp"
#include "base/file_names.hpp"
#include "lib/dispatch.hpp"
#include "modules/stamp_duty/db/store.hpp"
#include "modules/stamp_duty/docgen/docx.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "modules/stamp_duty/docgen/pdfs.hpp"
#include "modules/stamp_duty/docgen/workbook.hpp"
#include "modules/stamp_duty/engine/export_data.hpp"
#include "modules/stamp_duty/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "records/templates/template_records.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/export_steps.hpp"
#include "services/matter_files.hpp"

namespace tb::stamp_duty {
namespace {

constexpr const char* kFilingFallbackName = "stamp_duty_package.zip";

// The manifest: compact, keys in alphabetical order.
std::string package_manifest(const std::vector<std::string>& files, const std::string& matter_id,
                             const std::string& rules_version) {
    nlohmann::json m = nlohmann::json::object();
    m["files"] = files;
    m["matter_id"] = matter_id;
    m["rules_version"] = rules_version;
    return m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What the package is made from, read in the export's first step.
struct PackageSource {
    StampDutyDetail detail;
    CalculationResult result;
    StampDutyDocumentContext ctx;
    std::string title;
    std::optional<std::string> reference;
    std::optional<std::string> profile_id;
};

Result<PackageSource> read_package_source(db::Connection& c, AppState& state, const std::string& matter_id) {
    PackageSource src;
    TB_TRY(src.detail, load_sd_matter_data(c, matter_id));
    recalculate_scenarios(src.detail);
    const Scenario* primary = primary_scenario(src.detail);
    if (!primary || !primary->result) return AppError::validation("No primary calculation result");
    src.result = *primary->result;
    TB_TRY(src.ctx, load_sd_document_context(c, state.data_dir()));
    TB_TRY(src.title, repo::get_matter_title(c, matter_id));
    TB_TRY(src.reference, repo::get_matter_reference(c, matter_id));
    if (auto m = repo::read_matter(c, matter_id); m.ok()) src.profile_id = m.value().profile_id;
    return src;
}

Result<WrittenExport> write_package(AppState& state, const std::string& matter_id, const PackageSource& src) {
    const StampDutyDetail& d = src.detail;
    const CalculationResult& result = src.result;
    const StampDutyDocumentContext& ctx = src.ctx;
    const std::optional<std::string>& reference = src.reference;
    const auto calculated = scenarios_with_results(d.scenarios);

    docgen::ExportEntries entries;
    TB_TRY(std::string advice_pdf, sd_advice_letter_pdf(d, result, ctx, reference));
    entries.emplace_back("Advice_Letter.pdf", std::move(advice_pdf));
    TB_TRY(std::string advice_docx, advice_letter_docx(d, result, ctx, reference));
    entries.emplace_back("Advice_Letter.docx", std::move(advice_docx));
    TB_TRY(std::string report_pdf, sd_computation_report_pdf(d, result, ctx, reference));
    entries.emplace_back("Computation_Report.pdf", std::move(report_pdf));
    TB_TRY(std::string report_docx, computation_report_docx(d, result, ctx, reference));
    entries.emplace_back("Computation_Report.docx", std::move(report_docx));
    TB_TRY(std::string pay_pdf, sd_payment_instructions_pdf(result, ctx, reference));
    entries.emplace_back("Payment_Instructions.pdf", std::move(pay_pdf));
    TB_TRY(std::string pay_docx, payment_instructions_docx(result, ctx, reference));
    entries.emplace_back("Payment_Instructions.docx", std::move(pay_docx));
    TB_TRY(std::string prefill_pdf, sd_return_prefill_pdf(build_return_prefill(d, result, reference), ctx));
    entries.emplace_back("ROS_Return_Prefill.pdf", std::move(prefill_pdf));
    TB_TRY(std::string workbook, calculation_breakdown_xlsx(d, calculated));
    entries.emplace_back("Calculation_Breakdown.xlsx", std::move(workbook));

    WrittenExport out;
    out.kind = "zip";
    for (const auto& e : entries) out.files.push_back(e.first);
    out.manifest = package_manifest(out.files, matter_id, result.rules_version);
    TB_TRY(std::string zip, docgen::build_export_zip(entries, out.manifest));
    out.files.emplace_back("manifest.json");

    TB_TRY(auto folder, sd_export_folder(state.data_dir(), ctx.export_folder, matter_id, src.title));
    // Named by the matter as the user knows it: the package leaves the
    // program (downloaded, mailed), where an id says nothing.
    const auto path = folder / (files::matter_file_stem(reference.value_or(""), src.title) + "_stamp_duty_package.zip");
    TB_TRY_VOID(files::write_file_replacing(path, zip));
    out.path = path;
    out.file_name = path.filename().empty() ? kFilingFallbackName : files::path_text(path.filename());
    return out;
}

// Made with the writer free (export_in_steps); the log row and the filing
// commit together afterwards.
Result<templates::ExportResult> sd_export_zip(AppState& state, std::string matter_id) {
    return export_in_steps(
        state, [&](db::Connection& c) { return read_package_source(c, state, matter_id); },
        [&](const PackageSource& src) { return write_package(state, matter_id, src); },
        [&](db::Connection& c, const PackageSource& src, const WrittenExport& w) -> Result<templates::ExportResult> {
            const std::string path_text = files::path_text(w.path);
            TB_TRY_VOID(record_sd_export(c, matter_id, w.kind, path_text, w.manifest));
            // Filing into the matter's documents is a convenience: its
            // failure leaves the export standing.
            TB_TRY_VOID(db::in_contained_savepoint(c, "stamp_duty", [&](db::Connection& conn) -> Result<void> {
                return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, w.kind, path_text,
                                               w.file_name, src.profile_id, state.sync_events());
            }));
            return templates::ExportResult{path_text, w.files};
        });
}

}  // namespace

TB_COMMANDS(stamp_duty_export) { reg.command("sd_export_zip", sd_export_zip, "matterId"); }

}  // namespace tb::stamp_duty
