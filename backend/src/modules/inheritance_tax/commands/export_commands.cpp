// The estate's files: one document by its export key, the package of five
// with its manifest, the IT38 mapping and its workbook, and the preview.
// Exports recalculate in memory (the stored document is left as it is),
// build every file in memory first so a failing one leaves nothing on disk,
// and log and file what they wrote in the same transaction.
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/inheritance_tax/db/store.hpp"
#include "modules/inheritance_tax/docgen/documents.hpp"
#include "modules/inheritance_tax/engine/calculate.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "records/templates/template_records.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/export_steps.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"

namespace tb::inheritance {
namespace {

enum class Format { pdf, docx, breakdown, mapping };

struct ExportKind {
    Format format;
    std::string title;
    std::string file_name;
    bool needs_clean_calculation;
};

struct BareKey {
    const char* key;
    const char* title;
};

constexpr BareKey kDocuments[] = {
    {"it15_style", "CAT Return Schedule (IT15 style)"},
    {"cat_summary", "CAT Summary"},
    {"affidavit_ca1", "Revenue Affidavit CA1"},
    {"affidavit_ca4", "Revenue Affidavit CA4"},
    {"valuation_report", "Valuation Summary"},
    {"grant_support", "Grant Application Support"},
    {"executor_letter", "Executor Letter to Beneficiaries"},
};

// The 19 export keys, matched exactly.
std::optional<ExportKind> export_kind(std::string_view key) {
    if (key == "breakdown_xlsx" || key == "calculations_xlsx")
        return ExportKind{Format::breakdown, "", "CAT_Breakdown.xlsx", false};
    if (key == "it38_mapping_xlsx") return ExportKind{Format::mapping, "", "IT38_CAT_Return_Mapping.xlsx", false};
    for (const auto& d : kDocuments) {
        const std::string bare = d.key;
        const bool clean = bare == "it15_style" || bare == "cat_summary";
        if (key == bare || key == bare + "_pdf")
            return ExportKind{Format::pdf, d.title, it_export_file_name(bare, "pdf"), clean};
        if ((bare == "it15_style" || bare == "cat_summary") && key == bare + "_docx")
            return ExportKind{Format::docx, d.title, it_export_file_name(bare, "docx"), clean};
    }
    return std::nullopt;
}

std::string compact(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

struct Loaded {
    InheritanceTaxDetail detail;
    ItDocContext ctx;
};

Result<Loaded> load_for_export(db::Connection& c, AppState& state, const std::string& matter_id) {
    TB_TRY(InheritanceTaxDetail d, load_it_detail(c, matter_id));
    // A death before the thresholds this tool holds has no figures: every
    // file here prints them, so none is made, as the calculation itself is
    // refused.
    if (auto why = calculation_refusal(d)) return AppError::validation(*why);
    calculate_estate(d);
    TB_TRY(ItDocContext ctx, load_it_doc_context(c, state.data_dir(), matter_id));
    return Loaded{std::move(d), std::move(ctx)};
}

// Writes the file into the matter's folder (the export's second step).
// `manifest` empty: the export is logged without one.
Result<WrittenExport> write_file(AppState& state, const Loaded& l, const std::string& file_name,
                                 const std::string& bytes, const std::string& export_type, std::string manifest,
                                 std::vector<std::string> entries) {
    TB_TRY(auto folder,
           make_it_export_folder(state.data_dir(), l.ctx.exports_folder, l.detail.matter_id, l.ctx.matter_title));
    const auto path = folder / file_name;
    TB_TRY_VOID(files::write_file_replacing(path, bytes));
    return WrittenExport{path, export_type, file_name, std::move(manifest), std::move(entries)};
}

enum class Filing { into_matter, log_only };

// Made with the writer free (export_in_steps); then logged and, unless it is
// the mapping workbook's own export, filed into the matter's documents in a
// short write (a filing failure leaves the export standing).
Result<templates::ExportResult> export_written(AppState& state, const std::string& matter_id,
                                               const std::function<Result<WrittenExport>(const Loaded&)>& make,
                                               Filing filing = Filing::into_matter) {
    return export_in_steps(
        state, [&](db::Connection& c) { return load_for_export(c, state, matter_id); }, make,
        [&](db::Connection& c, const Loaded&, const WrittenExport& w) -> Result<templates::ExportResult> {
            const std::string path_text = files::path_text(w.path);
            TB_TRY_VOID(log_it_export(c, matter_id, w.kind, path_text,
                                      w.manifest.empty() ? std::nullopt : std::optional<std::string>(w.manifest)));
            if (filing == Filing::log_only) return templates::ExportResult{path_text, w.files};
            std::optional<std::string> profile_id;
            if (auto m = repo::read_matter(c, matter_id); m.ok()) profile_id = m.value().profile_id;
            TB_TRY_VOID(db::in_contained_savepoint(c, "inheritance_tax", [&](db::Connection& conn) -> Result<void> {
                return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, w.kind, path_text,
                                               w.file_name, profile_id, state.sync_events());
            }));
            return templates::ExportResult{path_text, w.files};
        });
}

Result<std::string> mapping_workbook(const Loaded& l) {
    return write_it38_mapping_xlsx(build_cat_return_mapping(l.detail, l.ctx.matter_reference), l.ctx.matter_title);
}

Result<templates::ExportResult> it_export_document(AppState& state, std::string matter_id, std::string export_type) {
    const auto kind = export_kind(export_type);
    return export_written(state, matter_id, [&](const Loaded& l) -> Result<WrittenExport> {
        // The matter is looked up first: an unknown key for a matter that is
        // gone answers that the matter is not found.
        if (!kind) return AppError::validation("Unknown export type: " + export_type);
        const CatCalculationResult& calc = *l.detail.calculation;
        if (kind->needs_clean_calculation && !calc.can_export)
            return AppError::validation("Resolve calculation errors before exporting CAT documents");
        std::string bytes;
        switch (kind->format) {
            case Format::pdf: {
                TB_TRY(bytes, write_it_summary_pdf(l.detail, calc, l.ctx, kind->title));
                break;
            }
            case Format::docx: {
                TB_TRY(bytes, write_it_summary_docx(l.detail, calc, l.ctx, kind->title));
                break;
            }
            case Format::breakdown: {
                TB_TRY(bytes, write_cat_breakdown_xlsx(l.detail, l.ctx.matter_title));
                break;
            }
            case Format::mapping: {
                TB_TRY(bytes, mapping_workbook(l));
                break;
            }
        }
        nlohmann::json manifest = {{"can_export", calc.can_export},
                                   {"export_type", export_type},
                                   {"filename", kind->file_name},
                                   {"matter_id", matter_id},
                                   {"rules_version", calc.rules_version}};
        return write_file(state, l, kind->file_name, bytes, export_type, compact(manifest), {kind->file_name});
    });
}

Result<templates::ExportResult> it_export_zip(AppState& state, std::string matter_id) {
    return export_written(state, matter_id, [&](const Loaded& l) -> Result<WrittenExport> {
        const CatCalculationResult& calc = *l.detail.calculation;
        docgen::ExportEntries entries;
        TB_TRY(std::string summary_pdf, write_it_summary_pdf(l.detail, calc, l.ctx, "CAT Summary"));
        entries.emplace_back(it_export_file_name("cat_summary", "pdf"), std::move(summary_pdf));
        TB_TRY(std::string summary_docx, write_it_summary_docx(l.detail, calc, l.ctx, "CAT Summary"));
        entries.emplace_back(it_export_file_name("cat_summary", "docx"), std::move(summary_docx));
        TB_TRY(std::string grant, write_it_summary_pdf(l.detail, calc, l.ctx, "Grant Application Support"));
        entries.emplace_back(it_export_file_name("grant_support", "pdf"), std::move(grant));
        TB_TRY(std::string letter, write_it_summary_pdf(l.detail, calc, l.ctx, "Executor Letter to Beneficiaries"));
        entries.emplace_back(it_export_file_name("executor_letter", "pdf"), std::move(letter));
        TB_TRY(std::string breakdown, write_cat_breakdown_xlsx(l.detail, l.ctx.matter_title));
        entries.emplace_back("CAT_Breakdown.xlsx", std::move(breakdown));
        std::vector<std::string> files;
        for (const auto& e : entries) files.push_back(e.first);
        const std::string manifest = it_zip_manifest(matter_id, files);
        TB_TRY(std::string zip, docgen::build_export_zip(entries, manifest));
        files.emplace_back("manifest.json");
        return write_file(state, l, "Inheritance_Tax_Export.zip", zip, "zip", manifest, std::move(files));
    });
}

Result<CatReturnMapping> it_get_cat_return_mapping(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(InheritanceTaxDetail d, load_it_detail(db.conn(), matter_id));
    // Its total and each beneficiary's tax are the calculation's: for a death
    // before the thresholds held there is none, and a mapping would show a
    // liability of 0.00; it is refused as the calculation and the mapping's
    // workbook are.
    if (auto why = calculation_refusal(d)) return AppError::validation(*why);
    calculate_estate(d);
    TB_TRY(auto reference, repo::get_matter_reference(db.conn(), matter_id));
    return build_cat_return_mapping(d, reference);
}

// The preparer's working sheet: written and logged, not filed among the
// matter's documents (the same workbook asked for by its export key is).
Result<templates::ExportResult> it_export_cat_return_mapping(AppState& state, std::string matter_id) {
    return export_written(
        state, matter_id,
        [&](const Loaded& l) -> Result<WrittenExport> {
            TB_TRY(std::string bytes, mapping_workbook(l));
            const std::string name = "IT38_CAT_Return_Mapping.xlsx";
            return write_file(state, l, name, bytes, "it38_mapping_xlsx", std::string(), {name});
        },
        Filing::log_only);
}

Result<ItPreview> it_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(InheritanceTaxDetail d, load_it_detail(db.conn(), matter_id));
    TB_TRY(ItDocContext ctx,
           load_it_doc_context(db.conn(), state.data_dir(), matter_id, exports::FolderUse::shown_and_made));
    CatCalculationResult calc = calculate_cat(d);
    std::string html = it_preview_html(d, calc, ctx);
    return ItPreview{std::move(html), std::move(calc)};
}

}  // namespace

TB_COMMANDS(inheritance_tax_exports) {
    reg.command("it_get_preview_html", it_get_preview_html, "matterId");
    reg.command("it_export_document", it_export_document, "matterId", "exportType");
    reg.command("it_export_zip", it_export_zip, "matterId");
    reg.command("it_get_cat_return_mapping", it_get_cat_return_mapping, "matterId");
    reg.command("it_export_cat_return_mapping", it_export_cat_return_mapping, "matterId");
}

}  // namespace tb::inheritance
