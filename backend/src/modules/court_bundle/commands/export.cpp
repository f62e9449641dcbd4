// The bundle leaving the tool: the compliance check, the scan of one PDF,
// the single documents (merged bundle, index PDF, index workbook), the ZIP
// package with its manifest, and the preview page.
//
// Every export works on the workspace as loaded with its index settled (it
// counts the index document's own pages) and its compliance evaluated, in
// memory. The merging, redacting and writing happen on a reader, outside the
// database writer, so a save elsewhere never waits behind a long bundle: the
// file is written whole under a working name, and only a short write
// transaction renames it into place and stores its `cb_exports` row. When
// the workspace or the settings changed meanwhile the export is stale: its
// file is dropped and it is made again from the new reading. A row never
// names a file that was not written and no half-made file or package is
// ever left behind. The copy filed among the matter's documents is made and
// flushed before the writer is taken as well, so that inside it the filing
// only names it.
#include <malloc.h>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/shown_value.hpp"
#include "base/staged_file.hpp"
#include "db/sqlite.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/court_bundle/commands/commit.hpp"
#include "modules/court_bundle/commands/outside_writer.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/compliance.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/output.hpp"
#include "modules/court_bundle/tool_id.hpp"
#include "services/docgen/document_day.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/tool_exports.hpp"
#include "services/matter_files.hpp"
#include "services/caller_file.hpp"
#include "services/read_db.hpp"

namespace tb::court_bundle {

namespace {

namespace fs = std::filesystem;

// The workspace ready for output, with what the documents print of the
// matter and the firm.
struct Source {
    BundleWorkspaceDetail detail;
    ComplianceReport report;
    std::string index_pdf;
    std::string title;
    std::optional<std::string> reference;
    BundleOutputSettings output;
    // Whether exports are filed among the matter's documents.
    bool files_exports = true;
    // What the export was made from, compared again before it is stored.
    std::string stamp;
    // A document picked from disk is read as a caller's file.
    files::ProgramFolders folders;
};

// The stored inputs of an export and what the documents print of the matter
// and the firm: any change to them makes an export made meanwhile stale.
Result<std::string> inputs_stamp(db::Connection& c, AppState& state, const std::string& matter_id,
                                 exports::FolderUse use = exports::FolderUse::written) {
    TB_TRY(std::string stamp, workspace_stamp(c, matter_id));
    TB_TRY(BundleOutputSettings output, load_bundle_output_settings(c, state.data_dir(), use));
    return stamp + "|" + output.firm.firm_name + "|" + output.exports_dir;
}

// The preview takes the export folder as the settings choose it (`use`):
// it writes nothing there, so a folder an export would refuse never keeps
// the page from showing.
Result<Source> load_source(db::Connection& c, AppState& state, const std::string& matter_id,
                           exports::FolderUse use = exports::FolderUse::written) {
    Source s;
    TB_TRY(s.detail, load_bundle_detail(c, matter_id));
    TB_TRY(s.output, load_bundle_output_settings(c, state.data_dir(), use));
    TB_TRY(auto app, repo::read_settings(c));
    s.files_exports = app.case_hub.auto_archive_exports;
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.reference, repo::get_matter_reference(c, matter_id));
    TB_TRY(s.index_pdf, settle_bundle_index(s.detail, s.title, s.reference));
    TB_TRY(s.folders, files::program_folders(c, state.data_dir()));
    s.report = evaluate_bundle_compliance(s.detail, &s.folders);
    TB_TRY(s.stamp, inputs_stamp(c, state, matter_id, use));
    return s;
}

// The export details: compact, keys in alphabetical order.
std::string export_details(const Source& s, const std::string& matter_id, const std::string& type,
                           const std::optional<std::string>& file_name, const std::vector<std::string>& files) {
    nlohmann::ordered_json m;
    m["bundle_id"] = s.detail.active_bundle_id;
    m["can_export"] = s.report.can_export;
    m["catalog_version"] = s.detail.meta.catalog_version;
    m["export_type"] = type;
    if (file_name) m["filename"] = *file_name;
    else m["files"] = files;
    m["matter_id"] = matter_id;
    return m.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Files the export among the matter's documents (from its copy in
// `prepared`, when that is still as the export); a failed filing cannot fail
// the export. An export is no new work: time billing logs nothing for it.
void file_export(db::Connection& c, AppState& state, const std::string& matter_id, const std::string& kind,
                 const fs::path& path, const std::string& file_name, repo::PreparedCopies& prepared) {
    const repo::UsePreparedCopies use(prepared);
    auto m = repo::read_matter(c, matter_id);
    const std::optional<std::string> profile = m.ok() ? m.value().profile_id : std::nullopt;
    (void)db::in_contained_savepoint(c, "court_bundle", [&](db::Connection& conn) -> Result<void> {
        return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, kind, path.string(), file_name,
                                       profile, state.sync_events());
    });
}

constexpr const char* kCheckKeptChanging =
    "The bundle kept changing while its compliance was being checked; check it again once the edits are saved";

// The index is settled and every document's file opened and counted with
// the writer free; the report is stored with the index it was made on, and
// made again when the workspace changed meanwhile.
Result<ComplianceReport> bundle_evaluate_compliance(AppState& state, std::string matter_id) {
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    return made_outside_writer(
        state, kCheckKeptChanging,
        [&](db::Connection& reader) { return read_workspace(reader, matter_id); },
        [&](WorkspaceReading& r) -> Result<ComplianceReport> {
            TB_TRY_VOID(settle_bundle_index(r.detail, r.title, r.reference));
            r.detail.compliance = evaluate_bundle_compliance(r.detail, &folders);
            return *r.detail.compliance;
        },
        [&](db::Connection& c) { return workspace_stamp(c, matter_id); },
        [&](db::Connection& c, const WorkspaceReading& r, const ComplianceReport& report) -> Result<ComplianceReport> {
            TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, r.detail));
            TB_TRY_VOID(commit_workspace(c, state, stored));
            return report;
        });
}

// The file is opened and checked as a caller's file, and the file checked is
// what is scanned.
Result<PdfScanResult> bundle_scan_pdf(AppState& state, std::string path) {
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    auto opened = files::CallerFile::open(folders, path);
    if (!opened.ok()) {
        const AppError& e = opened.error();
        if (e.detail().rfind("Not allowed", 0) == 0) return e;
        if (e.kind() == AppError::Kind::NotFound || e.detail().rfind("Invalid path", 0) == 0)
            return AppError::validation("File not found: " + text::shown_path(path));
        return AppError::other("PDF load failed: " + e.detail());  // a folder, a device: no PDF
    }
    TB_TRY(PdfScanResult scanned, scan_pdf_file(opened.value().opened_path()));
    scanned.title_hint = title_hint_of(path);
    return scanned;
}

struct Made {
    std::string file_name;
    std::string bytes;
    std::string kind;                // what the export log and the filing call it
    std::vector<std::string> names;  // the files the answer lists
};

Result<Made> make_document(const Source& s, const std::string& type) {
    if (type == "index_pdf") return Made{"Bundle_Index.pdf", s.index_pdf};
    if (type == "bundle_pdf") {
        TB_TRY(std::string pdf, build_merged_bundle_pdf(s.detail, s.index_pdf, s.folders));
        return Made{"Court_Bundle.pdf", std::move(pdf)};
    }
    if (type == "index_xlsx") {
        TB_TRY(std::string book, write_bundle_index_workbook(s.detail, s.title));
        return Made{"Bundle_Index.xlsx", std::move(book)};
    }
    return AppError::validation("Unknown export type: " + type);
}

constexpr const char* kKeptChanging =
    "The bundle kept changing while its export was being made; export it again once the edits are saved";

// An export's file written whole under a working name, with the copy its
// filing among the matter's documents will take.
struct StagedExport {
    fs::path path;
    Made made;
    files::StagedFile file;
    std::unique_ptr<repo::PreparedCopies> prepared;
};

// Reads the workspace on a reader, makes the file with `make` outside the
// writer and writes it under a working name, then takes the writer only to
// check that nothing it was made from changed, rename it into place and
// store `record`'s rows. A stale attempt keeps nothing and starts again.
template <class Make, class Record>
Result<args::ExportResult> export_outside_writer(AppState& state, const std::string& matter_id, Make&& make,
                                                 Record&& record) {
    return made_outside_writer(
        state, kKeptChanging, [&](db::Connection& reader) { return load_source(reader, state, matter_id); },
        [&](const Source& s) -> Result<StagedExport> {
            TB_TRY(Made made, make(s));
            TB_TRY(auto folder, bundle_exports_dir(state.data_dir(), s.output.exports_dir, s.title, matter_id));
            const auto path = folder / made.file_name;
            TB_TRY(auto file, files::StagedFile::write(path, made.bytes));
            made.bytes.clear();
            // The filed copy is made from the staged file: placing it keeps its
            // size and time, so the filing takes the copy as one of the export.
            auto prepared = std::make_unique<repo::PreparedCopies>();
            if (s.files_exports) prepared->prepare(state.data_dir(), matter_id, path, file.working());
            // Merging left a great many small blocks free, which the allocator
            // gathers up at the next larger request: milliseconds of work that
            // would otherwise fall on the first read inside the writer.
            malloc_trim(0);
            return StagedExport{path, std::move(made), std::move(file), std::move(prepared)};
        },
        [&](db::Connection& c) { return inputs_stamp(c, state, matter_id); },
        [&](db::Connection& c, const Source& s, StagedExport& staged) -> Result<args::ExportResult> {
            TB_TRY_VOID(staged.file.place());
            TB_TRY_VOID(record(c, s, staged.path, staged.made.file_name));
            file_export(c, state, matter_id, staged.made.kind, staged.path, staged.made.file_name, *staged.prepared);
            return args::ExportResult{files::path_text(staged.path), staged.made.names};
        });
}

Result<args::ExportResult> bundle_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return export_outside_writer(
        state, matter_id,
        [&](const Source& s) -> Result<Made> {
            if (export_type == "bundle_pdf" && !s.report.can_export)
                return AppError::validation("Bundle has compliance errors — resolve before exporting merged PDF");
            TB_TRY(Made made, make_document(s, export_type));
            made.kind = export_type;
            made.names = {made.file_name};
            return made;
        },
        [&](db::Connection& c, const Source& s, const fs::path& path, const std::string& file_name) {
            return record_bundle_export(c, matter_id, s.detail.active_bundle_id, export_type, path.string(),
                                        export_details(s, matter_id, export_type, file_name, {}));
        });
}

// Every part is made or the command fails naming the part that could not be
// made: a package never leaves out a document silently. A bundle holding no
// document yet still packages its index, the merged file holding that alone.
Result<args::ExportResult> bundle_export_zip(AppState& state, std::string matter_id) {
    std::string manifest;
    return export_outside_writer(
        state, matter_id,
        [&](const Source& s) -> Result<Made> {
            docgen::ExportEntries entries;
            std::vector<std::string> names;
            constexpr std::pair<const char*, const char*> kParts[] = {
                {"bundle_pdf", "Court_Bundle.pdf"}, {"index_pdf", "Bundle_Index.pdf"}, {"index_xlsx", "Bundle_Index.xlsx"}};
            for (const auto& [type, file] : kParts) {
                auto made = make_document(s, type);
                if (!made.ok())
                    return AppError(made.error().kind(),
                                    std::string(file) + " could not be made: " + made.error().detail());
                Made part = std::move(made).value();
                names.push_back(part.file_name);
                entries.emplace_back(std::move(part.file_name), std::move(part.bytes));
            }
            manifest = export_details(s, matter_id, "zip", std::nullopt, names);
            auto zip = docgen::build_export_zip(entries, manifest);
            if (!zip.ok()) return AppError::other(zip.error().message());
            const std::string file_name = "Court_Bundle_Export.zip";
            return Made{file_name, std::move(zip).value(), "zip", {file_name}};
        },
        [&](db::Connection& c, const Source& s, const fs::path& path, const std::string&) {
            return record_bundle_export(c, matter_id, s.detail.active_bundle_id, "zip", path.string(), manifest);
        });
}

Result<BundlePreviewResult> bundle_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(Source s, load_source(db.conn(), state, matter_id, exports::FolderUse::shown_and_made));
    std::string html = render_bundle_preview_html(s.detail, s.report, s.output.firm.firm_name, s.output.settings, s.title,
                                                  s.reference, docgen::document_day_words());
    return BundlePreviewResult{std::move(html), s.report, s.detail.index_rows};
}

}  // namespace

TB_COMMANDS(court_bundle_exports) {
    reg.command("bundle_evaluate_compliance", bundle_evaluate_compliance, "matterId");
    reg.command("bundle_scan_pdf", bundle_scan_pdf, "path");
    reg.command("bundle_export_document", bundle_export_document, "matterId", "exportType");
    reg.command("bundle_export_zip", bundle_export_zip, "matterId");
    reg.command("bundle_get_preview_html", bundle_get_preview_html, "matterId");
}

}  // namespace tb::court_bundle
