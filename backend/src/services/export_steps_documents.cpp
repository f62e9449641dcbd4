#include "services/export_steps_documents.hpp"

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/tool_exports.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"

namespace tb::document_exports {

namespace fs = std::filesystem;

namespace {

// {catalog_version, export_type, filename, matter_id}, compact.
std::string one_document_manifest(std::string_view catalog_version, const std::string& type,
                                  const std::string& file_name, const std::string& matter_id) {
    nlohmann::ordered_json m{{"catalog_version", catalog_version},
                             {"export_type", type},
                             {"filename", file_name},
                             {"matter_id", matter_id}};
    return m.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<fs::path> written_in_folder(const DocumentExportsTool& tool, const fs::path& exports_folder,
                                   const std::string& title, const std::string& matter_id, const std::string& file_name,
                                   std::string_view bytes) {
    TB_TRY(auto folder,
           tool.folder ? tool.folder(exports_folder, matter_id, title)
                       : exports::made_folder(exports_folder / docgen::tool_folder_name(tool.tool_id, title, matter_id),
                                              exports::FolderRefusal::cannot_create));
    // An earlier export of the same name is another log row's file: it is
    // kept, and this one takes the first free numbered name beside it.
    return files::write_new_file(files::OutputGuard{}, folder / file_name, bytes);
}

}  // namespace

Result<std::string> produced(Result<std::string> bytes) {
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

Result<WrittenExport> write_one(const DocumentExportsTool& tool, const fs::path& exports_folder,
                                const std::string& title, const std::string& matter_id, const std::string& export_type,
                                std::string_view file_name, Result<std::string> bytes) {
    TB_TRY(std::string made, produced(std::move(bytes)));
    TB_TRY(auto path, written_in_folder(tool, exports_folder, title, matter_id, std::string(file_name), made));
    const std::string name = files::path_text(path.filename());
    // Filed under the document's own name whatever number the folder gave
    // it, so the matter's documents hold it again as its next version.
    return WrittenExport{path, export_type, std::string(file_name),
                         one_document_manifest(tool.catalog_version, export_type, name, matter_id), {name}};
}

Result<WrittenExport> write_package(const DocumentExportsTool& tool, const fs::path& exports_folder,
                                    const std::string& title, const std::string& matter_id,
                                    std::vector<std::pair<std::string, std::string>> entries,
                                    std::string_view zip_name) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.first);
    const std::string manifest = docgen::build_export_manifest(matter_id, tool.tool_id, names,
                                                                docgen::ManifestVersion::catalogue(tool.catalog_version));
    TB_TRY(std::string zip, produced(docgen::build_export_zip(entries, manifest)));
    TB_TRY(auto path, written_in_folder(tool, exports_folder, title, matter_id, std::string(zip_name), zip));
    names.emplace_back("manifest.json");
    // Filed under the package's own name whatever number the folder gave it,
    // so the matter's documents hold it again as its next version.
    return WrittenExport{path, "zip", std::string(zip_name), manifest, std::move(names)};
}

Result<args::ExportResult> record(db::Connection& c, AppState& state, const DocumentExportsTool& tool,
                                  const std::string& matter_id, const WrittenExport& w) {
    TB_TRY_VOID(tool.log(c, matter_id, w.kind, w.path.string(), w.manifest));
    file_written_export(c, state, matter_id, tool.tool_id, tool.area, w);
    return args::ExportResult{files::path_text(w.path), w.files};
}

}  // namespace tb::document_exports
