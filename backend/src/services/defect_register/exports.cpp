#include "services/defect_register/exports.hpp"

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/defect_register/documents.hpp"
#include "services/docgen/export_zip.hpp"

namespace tb::defect_register {

namespace fs = std::filesystem;

Result<void> record_export(db::Connection& c, const ExportPlace& place, const std::string& matter_id,
                           const std::string& export_type, const std::string& file_path,
                           const std::optional<std::string>& manifest) {
    TB_TRY_VOID(c.execute("INSERT INTO " + std::string(place.exports_table) +
                              " (id, matter_id, export_type, file_path, manifest_json, created_at) VALUES (?1, ?2, "
                              "?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, export_type, file_path, manifest, db::now_rfc3339()));
    return {};
}

Result<templates::ExportResult> write_export(db::Connection& c, const ExportPlace& place, const fs::path& folder,
                                             const std::string& name, const std::string& bytes,
                                             const std::string& matter_id, const std::string& export_type,
                                             const std::optional<std::string>& manifest) {
    const fs::path path = folder / name;
    TB_TRY_VOID(files::write_file_replacing(path, bytes));
    TB_TRY_VOID(record_export(c, place, matter_id, export_type, files::path_text(path), manifest));
    return templates::ExportResult{files::path_text(path), {name}};
}

const TemplateExport* find_template_export(std::string_view export_type) {
    for (const auto& type : kTemplateExports)
        if (export_type == type.type) return &type;
    return nullptr;
}

Result<std::string> template_id_of_key(db::Connection& c, std::string_view templates_table, const std::string& key) {
    return db::read_single(c,
                           "SELECT id FROM " + std::string(templates_table) +
                               " WHERE template_key = ?1 AND deleted_at IS NULL LIMIT 1",
                           db::col_text, key);
}

Result<std::string> rendered(Result<std::string> bytes) {
    if (!bytes.ok()) return AppError::other(bytes.error().detail());
    return bytes;
}

Result<templates::ExportResult> write_template_export(db::Connection& c, const ExportPlace& place,
                                                      const fs::path& folder, const std::string& name,
                                                      const TemplateExport& type, const std::string& matter_id,
                                                      Merged m, const RenderText& pdf, const RenderText& docx) {
    const std::string extension = type.extension;
    TB_TRY(std::string bytes, extension == "pdf" ? rendered(pdf(m.merged_text))
                              : m.filled_docx    ? Result<std::string>(std::move(*m.filled_docx))
                                                 : rendered(docx(m.merged_text)));
    return write_export(c, place, folder, name, bytes, matter_id, type.type,
                        template_manifest(type.type, matter_id, type.template_key));
}

Result<templates::PreviewResult> preview_of(db::Connection& c, Merged m, const std::string& disclaimer_text) {
    TB_TRY(auto app, repo::read_settings(c));
    templates::PreviewResult out;
    out.html = docgen::build_preview_page(m.merged_text, app.firm.firm_name, disclaimer_text);
    out.merged_text = std::move(m.merged_text);
    out.unresolved_placeholders = std::move(m.unresolved);
    return out;
}

Result<GeneratedFiles> write_generated_files(const fs::path& folder, const std::string& docx_name,
                                             const std::string& pdf_name, Merged& m, const RenderText& pdf,
                                             const RenderText& docx) {
    TB_TRY(std::string docx_bytes, m.filled_docx ? Result<std::string>(std::move(*m.filled_docx))
                                                 : rendered(docx(m.merged_text)));
    TB_TRY(std::string pdf_bytes, rendered(pdf(m.merged_text)));
    GeneratedFiles written{folder / docx_name, folder / pdf_name};
    TB_TRY_VOID(files::write_file_replacing(written.docx, docx_bytes));
    TB_TRY_VOID(files::write_file_replacing(written.pdf, pdf_bytes));
    return written;
}

Result<templates::ExportResult> build_export_bundle(db::Connection& c, const ExportPlace& place,
                                                    const fs::path& folder, const std::string& matter_id,
                                                    const std::vector<std::optional<std::string>>& document_paths,
                                                    const std::vector<std::string>& report_types,
                                                    const ReportExport& export_report) {
    // Entries keep their file's name; a name already in the package (the same
    // template twice in a day, by an earlier build) is numbered instead of
    // failing the whole package.
    PackageEntries package;
    for (const auto& doc : document_paths) {
        if (!doc) continue;
        auto bytes = files::read_file_whole(*doc);
        if (!bytes.ok()) continue;
        package.add(entry_name_of(*doc), std::move(bytes).value());
    }
    for (const auto& type : report_types) {
        std::optional<templates::ExportResult> out;
        (void)db::in_contained_savepoint(c, place.log_area, [&](db::Connection& conn) -> Result<void> {
            TB_TRY(templates::ExportResult r, export_report(conn, type));
            out = std::move(r);
            return {};
        });
        if (!out || out->files.empty()) continue;
        auto bytes = files::read_file_whole(out->path);
        if (!bytes.ok()) continue;
        package.add(out->files.front(), std::move(bytes).value());
    }
    std::vector<std::string> names = package.names();
    const std::string manifest = docgen::build_export_manifest(matter_id, place.tool_id, names);
    auto zip = docgen::build_export_zip(package.entries(), manifest);
    if (!zip.ok()) return AppError::other(zip.error().detail());
    TB_TRY(templates::ExportResult written, write_export(c, place, folder, std::string(place.bundle_file_name),
                                                         zip.value(), matter_id, "bundle", manifest));
    names.push_back("manifest.json");
    return templates::ExportResult{written.path, std::move(names)};
}

}  // namespace tb::defect_register
