#pragma once
// What a defect register's typed exports and its export bundle share,
// whichever tool keeps the register: the row an export leaves in the tool's
// exports table, the template exports, and the files a generation writes
// (the steps that make and record an export are DocumentWork's). The tool
// says where through `ExportPlace`.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/file_names.hpp"
#include "db/sqlite.hpp"
#include "records/templates/template_records.hpp"
#include "services/defect_register/documents.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::defect_register {

// Where a register's exports go. `exports_table` is the tool's own constant
// table name (never anything a caller typed); `tool_id` names the tool in
// the bundle's manifest; `log_area` heads the line a report that fails to
// build leaves on standard error.
struct ExportPlace {
    std::string_view exports_table;
    std::string_view tool_id;
    std::string_view bundle_file_name;
    std::string_view log_area;
};

// One row of the exports table; `manifest` absent for a plain report.
Result<void> record_export(db::Connection& c, const ExportPlace& place, const std::string& matter_id,
                           const std::string& export_type, const std::string& file_path,
                           const std::optional<std::string>& manifest);

// An export a register makes from the live template of a key.
struct TemplateExport {
    const char* type;
    const char* template_key;
    const char* extension;  // "pdf" or "docx"
};
// The investigation report, the resolution pack and the client update, each
// as a PDF and as Word.
inline constexpr TemplateExport kTemplateExports[] = {
    {"investigation_report_pdf", "investigation_report", "pdf"},
    {"investigation_report_docx", "investigation_report", "docx"},
    {"resolution_pack_pdf", "targeted_requisitions", "pdf"},
    {"resolution_pack_docx", "targeted_requisitions", "docx"},
    {"client_update_pdf", "risk_advice_client", "pdf"},
    {"client_update_docx", "risk_advice_client", "docx"},
};
// The template export of that type; none for any other type.
const TemplateExport* find_template_export(std::string_view export_type);

// The id of the live template of `key` in `templates_table`, the tool's own
// constant table name (never anything a caller typed): of several, the first
// by sort order, then id, the one the library's `find_by_key` gives the
// demonstration's documents.
Result<std::string> template_id_of_key(db::Connection& c, std::string_view templates_table, const std::string& key);

// A renderer's failure as a plain error of its detail.
Result<std::string> rendered(Result<std::string> bytes);

// Renders merged text as a file of one kind.
using RenderText = std::function<Result<std::string>(const std::string& text)>;

// The preview of a merged template: its text as a page under the firm's
// name (read from the settings) and the tool's disclaimer, the text, and
// the placeholders left without a value.
Result<templates::PreviewResult> preview_of(db::Connection& c, Merged m, const std::string& disclaimer_text);

// A generation's two files, written in `folder` under the names given: the
// filled firm file where the template is one, else the merged text as Word;
// and the merged text as a PDF.
struct GeneratedFiles {
    std::filesystem::path docx, pdf;
};
Result<GeneratedFiles> write_generated_files(const std::filesystem::path& folder, const std::string& docx_name,
                                             const std::string& pdf_name, Merged& m, const RenderText& pdf,
                                             const RenderText& docx);

// A generated document's row takes the merged text, the two files and the
// snapshot of the fields it was made from.
template <class Generated>
void fill_generated_row(Generated& g, const Merged& m, const GeneratedFiles& written) {
    g.merged_text = m.merged_text;
    g.output_docx_path = files::path_text(written.docx);
    g.output_pdf_path = files::path_text(written.pdf);
    g.field_snapshot_hash = docgen::compute_field_snapshot_hash(m.ctx);
}

}  // namespace tb::defect_register
