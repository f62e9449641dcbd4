// The statement's documents leaving the system: the preview, one document,
// and the package of all eight with its manifest. Files land in
// "closing-statement_<title>_<matter id>" under the export folder, are
// logged, and are filed among the matter's documents.
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "modules/closing_statement/commands/commands.hpp"
#include "modules/closing_statement/db/store.hpp"
#include "modules/closing_statement/docgen/documents.hpp"
#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "modules/closing_statement/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_places.hpp"
#include "services/export_steps.hpp"
#include "services/exports_folder.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"

namespace tb::closing {

namespace {

using DocumentFn = Result<std::string> (*)(const CsDetail&, const CsDocumentContext&);

// One exportable document. `export_type` is what a caller asks for and what the export log stores,
// `file_name` names the file both on disk and inside the package, and `make` builds the bytes in
// memory.
struct ExportKind {
    std::string_view export_type;
    std::string_view file_name;
    DocumentFn make;
};

// Fits cs_calculations_xlsx, which takes the statement alone, to the DocumentFn signature so that
// the workbook can sit in the same table as the others.
Result<std::string> workbook(const CsDetail& d, const CsDocumentContext&) { return cs_calculations_xlsx(d); }

// In package order.
constexpr ExportKind kExportKinds[] = {
    {"closing_statement_pdf", "Closing_Statement_Professional.pdf", closing_statement_pdf},
    {"closing_statement_docx", "Closing_Statement_Professional.docx", closing_statement_docx},
    {"client_summary_pdf", "Client_Summary.pdf", client_summary_pdf},
    {"client_summary_docx", "Client_Summary.docx", client_summary_docx},
    {"apportionment_pdf", "Apportionment_Breakdown.pdf", apportionment_breakdown_pdf},
    {"apportionment_docx", "Apportionment_Breakdown.docx", apportionment_breakdown_docx},
    {"calculations_xlsx", "Calculations.xlsx", workbook},
    {"funds_flow_pdf", "Funds_Flow_Diagram.pdf", funds_flow_diagram_pdf},
};

// The matter's statement as it stands, recalculated (not stored), with what
// its documents need around it.
struct ExportSource {
    CsDetail detail;
    CsDocumentContext ctx;
    std::string title;
    std::filesystem::path base_folder;
};

// Gathers in one read what the makers use, since they are handed an ExportSource and no
// connection. A failure at any step ends the export before a document is built.
Result<ExportSource> load_source(db::Connection& c, AppState& state, const std::string& matter_id) {
    ExportSource s;
    TB_TRY(CsDetail loaded, load_cs_detail(c, matter_id));
    // Recalculated for today, so the documents show figures worked out now and not those last
    // saved.
    s.detail = cs_calculate(std::move(loaded), cs_today()).detail;
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(s.ctx.settings, get_cs_settings(c));
    s.ctx.firm_name = app.firm.firm_name;
    s.ctx.address_line1 = app.firm.address_line1;
    // Must come after both settings reads: it takes the firm-wide settings and the tool's own
    // `export_folder_path`, which is not filled in before get_cs_settings has answered.
    TB_TRY(auto base, exports::service_exports_folder(app, state.data_dir(), s.ctx.settings.export_folder_path));
    s.base_folder = base;
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.ctx.reference, repo::get_matter_reference(c, matter_id));
    return s;
}

// Answers the folder, not a file: the base folder joined with a name built from the tool id, title
// and matter id. Both exports call it only once their bytes exist, so an unknown type or a failed
// document returns before the folder is asked for.
Result<std::filesystem::path> cs_export_file_path(const ExportSource& s) {
    return exports::made_folder(s.base_folder / docgen::tool_folder_name(kToolId, s.title, s.detail.matter_id),
                                exports::FolderRefusal::path_and_os_error);
}

// Rewraps a maker's error as AppError::other, keeping its message but not its kind. Both exports
// build through here, so their failures read alike.
Result<std::string> make_document(const ExportKind& k, const ExportSource& s) {
    auto bytes = k.make(s.detail, s.ctx);
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

// An absent value becomes JSON null, so its key stays in the manifest.
nlohmann::json opt_text(const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); }

// Compact, keys in byte order.
std::string manifest_text(const nlohmann::json& m) {
    std::string out;
    json::write_value(out, m);
    return out;
}

// Logs the export and files it among the matter's documents; a failed filing
// never fails the export. An export is no new work: time billing logs
// nothing for it.
Result<void> log_and_file(db::Connection& c, AppState& state, const std::string& matter_id,
                          const std::string& export_type, const std::filesystem::path& path,
                          const std::string& file_name, const std::string& manifest) {
    TB_TRY_VOID(insert_cs_export(c, matter_id, export_type, path.string(), manifest));
    // The log row is written before this savepoint opens, so undoing a failed filing leaves it in
    // place. The matter is read for its `profile_id`, which the filing takes.
    TB_TRY_VOID(db::in_contained_savepoint(c, "closing_statement", [&](db::Connection& conn) -> Result<void> {
        TB_TRY(auto m, repo::read_matter(conn, matter_id));
        return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, export_type, path.string(),
                                       file_name, m.profile_id, state.sync_events());
    }));
    return ok();
}

}  // namespace

// Calculates in memory and renders; the result is not saved, and the export log gets no row.
Result<CsPreview> cs_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(CsDetail d, load_cs_detail(db.conn(), matter_id));
    return cs_preview_html(cs_calculate(std::move(d), cs_today()).detail, cs_today());
}

namespace {

// Made with the writer free (export_in_steps); the log row, the filing and
// the time entry follow in a short write.
Result<CsExportResult> export_written(AppState& state, const std::string& matter_id,
                                      const std::function<Result<WrittenExport>(const ExportSource&)>& make) {
    // The first callback reads, `make` builds and writes the file with no connection in hand, and
    // the last records it. The file is thus on disk before its log row exists, and a `make` that
    // fails leaves no row.
    return export_in_steps(
        state, [&](db::Connection& c) { return load_source(c, state, matter_id); }, make,
        [&](db::Connection& c, const ExportSource&, const WrittenExport& w) -> Result<CsExportResult> {
            TB_TRY_VOID(log_and_file(c, state, matter_id, w.kind, w.path, w.file_name, w.manifest));
            return CsExportResult{files::path_text(w.path), w.files};
        });
}

}  // namespace

Result<CsExportResult> cs_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return export_written(state, matter_id, [&](const ExportSource& s) -> Result<WrittenExport> {
        const ExportKind* kind = nullptr;
        // Export types differ from row to row, so at most one matches. "zip" has no row: asking
        // this command for it is a validation error, as the package has its own command.
        for (const auto& k : kExportKinds)
            if (k.export_type == export_type) kind = &k;
        if (!kind) return AppError::validation("Unknown export type: " + export_type);
        TB_TRY(std::string bytes, make_document(*kind, s));
        TB_TRY(auto folder, cs_export_file_path(s));
        const std::string file_name(kind->file_name);
        const auto path = folder / file_name;
        // The file name is fixed for each type, so exporting the same document again replaces the
        // earlier file while the folder stays the same.
        TB_TRY_VOID(files::write_file_replacing(path, bytes));
        // A single document's manifest goes to the export log and not into the folder.
        // `rules_version` is null when there is no calculated statement, a case
        // apportionment_breakdown_docx accepts.
        const nlohmann::json manifest = {
            {"completion_date", opt_text(s.detail.meta.completion_date)},
            {"export_type", export_type},
            {"filename", file_name},
            {"matter_id", matter_id},
            {"rules_version", s.detail.statement ? nlohmann::json(s.detail.statement->rules_version) : nlohmann::json()}};
        return WrittenExport{path, export_type, file_name, manifest_text(manifest), {file_name}};
    });
}

Result<CsExportResult> cs_export_zip(AppState& state, std::string matter_id) {
    return export_written(state, matter_id, [&](const ExportSource& s) -> Result<WrittenExport> {
        std::vector<docgen::ZipEntry> entries;
        std::vector<std::string> names;
        // All eight are built before anything is written, so one failure ends the package with no
        // file written.
        for (const auto& k : kExportKinds) {
            TB_TRY(std::string bytes, make_document(k, s));
            entries.push_back({std::string(k.file_name), std::move(bytes)});
            names.emplace_back(k.file_name);
        }
        const nlohmann::json manifest = {
            {"completion_date", opt_text(s.detail.meta.completion_date)},
            {"files", names},
            {"matter_id", matter_id},
            {"matter_reference", opt_text(s.ctx.reference)},
            {"rules_version", s.detail.statement ? nlohmann::json(s.detail.statement->rules_version) : nlohmann::json()},
            {"vendor_liable_notice", s.detail.meta.vendor_liable_notice}};
        const std::string manifest_json = manifest_text(manifest);
        // Added after the manifest text is fixed: the manifest lists the eight documents, while
        // the archive and the answer hold nine names, "manifest.json" being the last.
        entries.push_back({"manifest.json", manifest_json});
        names.emplace_back("manifest.json");
        TB_TRY(std::string zip, docgen::write_zip(entries));
        TB_TRY(auto folder, cs_export_file_path(s));
        // Named by the matter as the user knows it: the package leaves the
        // program (downloaded, mailed), where an id says nothing.
        const std::string file_name =
            files::matter_file_stem(s.ctx.reference.value_or(""), s.title) + "_closing_statement_package.zip";
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, zip));
        return WrittenExport{path, "zip", file_name, manifest_json, names};
    });
}

}  // namespace tb::closing
