// The register leaving the system: one document, or the package of five with
// its manifest, written into the matter's export folder, logged in
// `ur_exports` and filed among the matter's documents; and the preview page.
//
// A file is written whole under a temporary name and then renamed, and the
// log row is written in the command's transaction after the file, so a row
// never names a file that was not written.
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/docgen/tool_exports.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/db/library.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/docgen/documents.hpp"
#include "modules/undertakings_register/engine/letters.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/matter_files.hpp"
#include "services/export_steps.hpp"
#include "services/read_db.hpp"

namespace tb::undertakings {
namespace {

Result<UrDocumentSource> load_source(db::Connection& c, AppState& state, const std::string& matter_id) {
    UrDocumentSource s;
    TB_TRY(s.detail, load_ur_detail(c, matter_id));
    TB_TRY(s.settings, read_ur_settings(c));
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    s.ctx.firm_name = app.firm.firm_name;
    s.ctx.letterhead_footer = branding.letterhead_footer;
    TB_TRY(s.ctx.exports_folder, exports::service_exports_folder(app, state.data_dir(), s.settings.export_folder_path));
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.reference, repo::get_matter_reference(c, matter_id));
    return s;
}

// "undertakings-register_<first 40 characters of the title, made safe>_<id>".
Result<std::filesystem::path> matter_export_folder(const UrDocumentSource& s, const std::string& matter_id) {
    const auto folder = std::filesystem::path(s.ctx.exports_folder) / docgen::tool_folder_name(kToolId, s.title, matter_id);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return AppError::io("Cannot create export folder " + folder.string() + ": " + ec.message());
    return folder;
}

Result<std::string> written(Result<std::string> bytes) {
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

std::string one_document_manifest(const std::string& type, const std::string& file_name, const std::string& matter_id) {
    nlohmann::ordered_json m{{"catalog_version", kCatalogVersion},
                             {"export_type", type},
                             {"filename", file_name},
                             {"matter_id", matter_id}};
    return m.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Made with the writer free (export_in_steps); the log row and the filing
// follow in a short write.
Result<args::ExportResult> export_written(AppState& state, const std::string& matter_id,
                                          const std::function<Result<WrittenExport>(const UrDocumentSource&)>& make) {
    return export_in_steps(
        state, [&](db::Connection& c) { return load_source(c, state, matter_id); }, make,
        [&](db::Connection& c, const UrDocumentSource&, const WrittenExport& w) -> Result<args::ExportResult> {
            TB_TRY_VOID(insert_ur_export(c, matter_id, w.kind, w.path.string(), w.manifest));
            file_written_export(c, state, matter_id, kToolId, "undertakings", w);
            return args::ExportResult{w.path.string(), w.files};
        });
}

Result<args::ExportResult> ur_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return export_written(state, matter_id, [&](const UrDocumentSource& s) -> Result<WrittenExport> {
        const UrExportType* type = find_ur_export_type(export_type);
        if (!type) return AppError::validation("Unknown export type: " + export_type);
        // A chase letter with no undertaking to chase would ask the other side for nothing.
        if (export_type.rfind("chase_letter", 0) == 0 && !has_outstanding_undertakings(s.detail))
            return AppError::validation(
                "Nothing to chase: this matter has no active or pending undertaking. Record one, or mark one active, "
                "before writing a chase letter.");
        TB_TRY(std::string bytes, written(type->write(s)));
        TB_TRY(auto folder, matter_export_folder(s, matter_id));
        const std::string file_name(type->file_name);
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, bytes));
        return WrittenExport{path, export_type, file_name, one_document_manifest(export_type, file_name, matter_id),
                             {file_name}};
    });
}

Result<args::ExportResult> ur_export_zip(AppState& state, std::string matter_id) {
    return export_written(state, matter_id, [&](const UrDocumentSource& s) -> Result<WrittenExport> {
        docgen::ExportEntries entries;
        std::vector<std::string> names;
        for (const auto& t : ur_package_types()) {
            TB_TRY(std::string bytes, written(t.write(s)));
            entries.emplace_back(std::string(t.file_name), std::move(bytes));
            names.emplace_back(t.file_name);
        }
        const std::string manifest = build_ur_export_manifest(matter_id, names);
        TB_TRY(std::string zip, written(docgen::build_export_zip(entries, manifest)));
        TB_TRY(auto folder, matter_export_folder(s, matter_id));
        const std::string file_name = "Undertakings_Register_Export.zip";
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, zip));
        names.emplace_back("manifest.json");
        return WrittenExport{path, "zip", file_name, manifest, std::move(names)};
    });
}

Result<UrPreview> ur_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(UrDocumentSource s, load_source(db.conn(), state, matter_id));
    return render_ur_register_html(s);
}

}  // namespace

TB_COMMANDS(undertakings_exports) {
    reg.command("ur_export_document", ur_export_document, "matterId", "exportType");
    reg.command("ur_export_zip", ur_export_zip, "matterId");
    reg.command("ur_get_preview_html", ur_get_preview_html, "matterId");
}

}  // namespace tb::undertakings
