/*
 * Turns a merged template into a preview page or a Word and PDF pair, and keeps the database side
 * of exports: the row recorded for one and the lookup of its template. The merge itself happens
 * earlier, in merge_template, whose Merged result is passed in here. Failures come back as Result
 * errors, and a step that fails ends the function there.
 */
#include "services/defect_register/exports.hpp"

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/defect_register/documents.hpp"

namespace tb::defect_register {

namespace fs = std::filesystem;

Result<void> record_export(db::Connection& c, const ExportPlace& place, const std::string& matter_id,
                           const std::string& export_type, const std::string& file_path,
                           const std::optional<std::string>& manifest) {
    // SQL cannot bind a table name as a parameter, so it is joined into the text; the values are
    // bound.
    TB_TRY_VOID(c.execute("INSERT INTO " + std::string(place.exports_table) +
                              " (id, matter_id, export_type, file_path, manifest_json, created_at) VALUES (?1, ?2, "
                              "?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, export_type, file_path, manifest, db::now_rfc3339()));
    return {};
}

const TemplateExport* find_template_export(std::string_view export_type) {
    // The whole text must match: "client_update_pdf" is found, "client_update" gives nullptr. The
    // pointer leads into a constant table, so it stays valid and the caller frees nothing.
    for (const auto& type : kTemplateExports)
        if (export_type == type.type) return &type;
    return nullptr;
}

Result<std::string> template_id_of_key(db::Connection& c, std::string_view templates_table, const std::string& key) {
    return db::read_single(c,
                           "SELECT id FROM " + std::string(templates_table) +
                               " WHERE template_key = ?1 AND deleted_at IS NULL ORDER BY sort_order, id LIMIT 1",
                           db::col_text, key);
}

Result<std::string> rendered(Result<std::string> bytes) {
    if (!bytes.ok()) return AppError::other(bytes.error().detail());
    return bytes;
}

Result<templates::PreviewResult> preview_of(db::Connection& c, Merged m, const std::string& disclaimer_text) {
    TB_TRY(auto app, repo::read_settings(c));
    templates::PreviewResult out;
    // The page prints the merged text as typed, only escaped: a line in bold
    // marks shows its marks, as the user wrote them.
    out.html = docgen::build_preview_page(m.merged_text, app.firm.firm_name, disclaimer_text);
    // Moved only now, because the page above is built from the same text.
    out.merged_text = std::move(m.merged_text);
    out.unresolved_placeholders = std::move(m.unresolved);
    return out;
}

Result<GeneratedFiles> write_generated_files(const fs::path& folder, const std::string& docx_name,
                                             const std::string& pdf_name, Merged& m, const RenderText& pdf,
                                             const RenderText& docx) {
    // The filled file's bytes are moved out of m, while merged_text stays whole for the PDF and
    // for fill_generated_row afterwards.
    TB_TRY(std::string docx_bytes, m.filled_docx ? Result<std::string>(std::move(*m.filled_docx))
                                                 : rendered(docx(m.merged_text)));
    TB_TRY(std::string pdf_bytes, rendered(pdf(m.merged_text)));
    GeneratedFiles written{folder / docx_name, folder / pdf_name};
    // Both documents are already rendered at this point, so a renderer that fails leaves neither
    // file written.
    TB_TRY_VOID(files::write_file_replacing(written.docx, docx_bytes));
    TB_TRY_VOID(files::write_file_replacing(written.pdf, pdf_bytes));
    return written;
}

}  // namespace tb::defect_register
