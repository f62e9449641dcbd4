// The requisitions documents leaving the system: one document, or all eleven
// as one ZIP package, written into the matter's export folder, logged in
// `rot_exports` and filed among the matter's documents.
//
// A file is written whole under a temporary name and then renamed, so a
// failure at any point leaves either the previous file or none, never a
// partial one; and the log row is written in the same transaction as the
// rest, after the file, so a row never names a file that was not written.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/db/tables.hpp"
#include "modules/requisitions_on_title/docgen/documents.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/export_places.hpp"
#include "services/export_steps.hpp"
#include "services/exports_folder.hpp"
#include "base/file_names.hpp"
#include "services/matter_files.hpp"

namespace tb::rot {
namespace {

// What every export of the tool is made with: the firm's details and the
// requisitions settings the letters print, and the base folder the matter's
// export folder lies in.
struct RotExportContext {
    RotLetterContext letter;
    std::filesystem::path base_folder;
};

// The application settings, the branding and the requisitions settings, read
// in that order through the connection the export holds; the first failure
// is the export's.
Result<RotExportContext> load_rot_export_context(db::Connection& c, AppState& state) {
    RotExportContext ctx;
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY_VOID(repo::read_branding(c));
    TB_TRY(RotSettings rs, read_rot_settings(c));
    ctx.letter.firm_name = app.firm.firm_name;
    ctx.letter.address_line1 = app.firm.address_line1;
    if (!app.firm.address_line2.empty()) ctx.letter.address_line2 = app.firm.address_line2;
    ctx.letter.disclaimer_text = rs.disclaimer_text;
    ctx.letter.rejoinder_prefix = rs.rejoinder_prefix;
    ctx.letter.chase_template = rs.chase_template;
    ctx.letter.cover_letter_template = rs.cover_letter_template;
    ctx.letter.today = docgen::document_day_words();
    TB_TRY(auto base, exports::service_exports_folder(app, state.data_dir(), rs.export_folder_path));
    ctx.base_folder = base;
    return ctx;
}

// Everything a document of the matter is written from, read in the export's
// first step.
struct ExportSource {
    RotMatterDetail detail;
    RotExportContext ctx;
    std::string title;
    Reference reference;
    ChaseLog chase_log;
};

Result<ExportSource> load_source(db::Connection& c, AppState& state, const std::string& matter_id) {
    ExportSource s;
    TB_TRY(s.detail, load_rot_detail(c, matter_id));
    TB_TRY(s.ctx, load_rot_export_context(c, state));
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.reference, repo::get_matter_reference(c, matter_id));
    TB_TRY(s.chase_log, list_rot_chase_log(c, matter_id));
    return s;
}

// The manifests: compact JSON, keys in the order given (which is also their
// alphabetical order, as every package manifest of the program has it).
std::string compact(const nlohmann::ordered_json& v) {
    return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<std::string> write_document(const RotExportType& t, const ExportSource& s) {
    auto bytes = t.write(s.detail, s.ctx.letter, s.chase_log, s.reference);
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

// Made with the writer free (export_in_steps); the log row and the filing
// follow in a short write.
Result<args::ExportResult> export_written(AppState& state, const std::string& matter_id,
                                          const std::function<Result<WrittenExport>(const ExportSource&)>& make) {
    return export_in_steps(
        state, [&](db::Connection& c) { return load_source(c, state, matter_id); }, make,
        [&](db::Connection& c, const ExportSource&, const WrittenExport& w) -> Result<args::ExportResult> {
            TB_TRY_VOID(insert_rot_export(c, matter_id, w.kind, w.path.string(), w.manifest));
            file_written_export(c, state, matter_id, kToolId, "requisitions", w);
            return args::ExportResult{files::path_text(w.path), w.files};
        });
}

Result<args::ExportResult> rot_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return export_written(state, matter_id, [&](const ExportSource& s) -> Result<WrittenExport> {
        const RotExportType* type = find_rot_export_type(export_type);
        if (!type) return AppError::validation("Unknown export type: " + export_type);
        TB_TRY(std::string bytes, write_document(*type, s));
        TB_TRY(auto folder, rot_export_dir(state.data_dir(), s.ctx.base_folder.string(), matter_id, s.title));
        const std::string file_name = type->file_name;
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, bytes));
        nlohmann::ordered_json manifest{{"export_type", export_type}, {"filename", file_name}, {"matter_id", matter_id}};
        return WrittenExport{path, export_type, file_name, compact(manifest), {file_name}};
    });
}

Result<args::ExportResult> rot_export_zip(AppState& state, std::string matter_id) {
    return export_written(state, matter_id, [&](const ExportSource& s) -> Result<WrittenExport> {
        docgen::ExportEntries entries;
        std::vector<std::string> files;
        for (const auto& t : rot_export_types()) {
            TB_TRY(std::string bytes, write_document(t, s));
            entries.emplace_back(t.file_name, std::move(bytes));
            files.emplace_back(t.file_name);
        }
        nlohmann::ordered_json manifest{
            {"catalog_version", s.detail.meta.catalog_version}, {"files", files}, {"matter_id", matter_id}};
        const std::string manifest_text = compact(manifest);
        TB_TRY(std::string zip, docgen::build_export_zip(entries, manifest_text));
        TB_TRY(auto folder, rot_export_dir(state.data_dir(), s.ctx.base_folder.string(), matter_id, s.title));
        // Named by the matter as the user knows it: the package leaves the
        // program (downloaded, mailed), where an id says nothing.
        const std::string file_name =
            files::matter_file_stem(s.reference.value_or(""), s.title) + "_requisitions_package.zip";
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, zip));
        files.emplace_back("manifest.json");
        return WrittenExport{path, "zip", file_name, manifest_text, std::move(files)};
    });
}

}  // namespace

TB_COMMANDS(requisitions_exports) {
    reg.command("rot_export_document", rot_export_document, "matterId", "exportType");
    reg.command("rot_export_zip", rot_export_zip, "matterId");
}

}  // namespace tb::rot
