// Writing the searches documents and the export package into the matter's
// export folder, logging each export and filing it among the matter's
// documents (when the case hub files exports automatically).
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "json/dispatch_bridge.hpp"
#include "json/args.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/db/attachments_store.hpp"
#include "modules/searches_due_diligence/db/exports_log.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "modules/searches_due_diligence/docgen/export_context.hpp"
#include "modules/searches_due_diligence/docgen/export_types.hpp"
#include "modules/searches_due_diligence/docgen/package.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/export_places.hpp"
#include "services/export_steps.hpp"
#include "services/exports_folder.hpp"
#include "base/file_names.hpp"
#include "services/matter_files.hpp"
#include "base/text_fold.hpp"

namespace tb::sdd {
namespace {

namespace fs = std::filesystem;

// What an export is made from, read in its first step (a package's
// attachments too).
struct ExportSource {
    SddDetail detail;
    SddExportContext ctx;
    std::string title;
    std::optional<std::string> reference;
    std::vector<SddAttachment> attachments;
};

Result<ExportSource> load_source(db::Connection& c, const std::string& matter_id) {
    ExportSource s;
    TB_TRY(s.detail, load_sdd_detail(c, matter_id));
    TB_TRY(s.ctx, load_sdd_export_context(c));
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.reference, repo::get_matter_reference(c, matter_id));
    return s;
}

// The file `file_name` in the matter's folder,
// "searches-due-diligence_<first 40 characters of the title>_<matter id>"
// under the export folder, which is made when missing; every character of
// the title that is no letter or digit becomes "_", so the title can never
// lead out of the folder.
Result<fs::path> sdd_export_file_path(AppState& state, const ExportSource& s, const std::string& file_name) {
    TB_TRY(std::string base, exports::service_exports_folder(s.ctx.app_settings, state.data_dir(), s.ctx.tool_folder));
    const fs::path folder = fs::path(base) / (std::string(kToolId) + "_" + text::replace_non_alphanumeric(s.title, '_', 40) +
                                              "_" + s.detail.matter_id);
    if (!files::path_is_inside(base, folder)) return AppError::validation("Invalid export folder for this matter");
    TB_TRY(fs::path made, exports::made_folder(folder, exports::FolderRefusal::reason));
    return made / file_name;
}

// Logs the export, then files it; a filing failure never fails the export.
Result<void> log_and_file(db::Connection& c, AppState& state, const std::string& matter_id,
                          const std::string& export_type, const fs::path& path, const std::string& file_name,
                          const std::string& manifest) {
    TB_TRY_VOID(insert_sdd_export(c, matter_id, export_type, path.string(), manifest));
    auto m = repo::read_matter(c, matter_id);
    const std::optional<std::string> profile = m.ok() ? m.value().profile_id : std::nullopt;
    (void)db::in_contained_savepoint(c, "searches", [&](db::Connection& conn) {
        return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, export_type, path.string(),
                                       file_name, profile, state.sync_events());
    });
    return {};
}

// Made with the writer free (export_in_steps); the log row and the filing
// follow in a short write.
template <class Read>
Result<args::ExportResult> export_written(AppState& state, const std::string& matter_id, Read&& read,
                                          const std::function<Result<WrittenExport>(const ExportSource&)>& make) {
    return export_in_steps(
        state, std::forward<Read>(read), make,
        [&](db::Connection& c, const ExportSource&, const WrittenExport& w) -> Result<args::ExportResult> {
            TB_TRY_VOID(log_and_file(c, state, matter_id, w.kind, w.path, w.file_name, w.manifest));
            return args::ExportResult{files::path_text(w.path), w.files};
        });
}

Result<args::ExportResult> sdd_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return export_written(
        state, matter_id, [&](db::Connection& c) { return load_source(c, matter_id); },
        [&](const ExportSource& s) -> Result<WrittenExport> {
            const SddExportType* type = find_sdd_export_type(export_type);
            if (!type) return AppError::validation("Unknown export type: " + export_type);
            // A chase letter with no search to chase would ask the other side for nothing.
            if (export_type.rfind("chase_letter", 0) == 0 && sdd_outstanding_searches_text(s.detail).empty())
                return AppError::validation(
                    "Nothing to chase: no search on this matter is ordered and awaiting its results. Mark the "
                    "searches ordered before writing a chase letter.");
            auto bytes = type->build(s.detail, s.ctx.inputs, s.reference);
            if (!bytes.ok()) return AppError::other(bytes.error().message());
            const std::string file_name(type->file_name);
            TB_TRY(const fs::path path, sdd_export_file_path(state, s, file_name));
            TB_TRY_VOID(files::write_file_replacing(path, bytes.value()));
            return WrittenExport{path, export_type, file_name, sdd_document_manifest(s.detail, export_type, file_name),
                                 {file_name}};
        });
}

Result<args::ExportResult> sdd_export_zip(AppState& state, std::string matter_id, bool include_attachments) {
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    auto read = [&](db::Connection& c) -> Result<ExportSource> {
        TB_TRY(ExportSource s, load_source(c, matter_id));
        TB_TRY(s.attachments, list_sdd_attachment_rows(c, matter_id));
        return s;
    };
    return export_written(state, matter_id, read, [&](const ExportSource& s) -> Result<WrittenExport> {
        TB_TRY(SddPackage package, build_sdd_package(s.detail, s.ctx.inputs, s.reference, s.attachments,
                                                     include_attachments, folders));
        const std::string file_name(kPackageFileName);
        TB_TRY(const fs::path path, sdd_export_file_path(state, s, file_name));
        TB_TRY_VOID(files::write_file_replacing(path, package.zip));
        return WrittenExport{path, "zip", file_name, package.manifest, {file_name}};
    });
}

}  // namespace

TB_COMMANDS(sdd_exports) {
    reg.command("sdd_export_document", sdd_export_document, "matterId", "exportType");
    reg.command("sdd_export_zip", sdd_export_zip, "matterId", "includeAttachments");
}

}  // namespace tb::sdd
