#pragma once
// The register's documents, built in memory: the register text and the four
// letters (PDF and Word), the register table (PDF and Word), the workbook,
// the package manifest and the preview page.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "modules/undertakings_register/records/detail.hpp"
#include "modules/undertakings_register/records/results.hpp"
#include "modules/undertakings_register/records/settings.hpp"

namespace tb::undertakings {

// What every document prints besides the register: the firm and the footer.
struct UrExportContext {
    std::string firm_name;
    std::string letterhead_footer;
    std::string exports_folder;
};

// Everything one export is written from.
struct UrDocumentSource {
    UrMatterDetail detail;
    UrSettings settings;
    UrExportContext ctx;
    std::string title;
    std::optional<std::string> reference;
};

// "<disclaimer> | Catalog 2026.1 | <letterhead footer>".
std::string ur_footer_line(const UrDocumentSource& s);

// A text document (register or letter): the template filled, under `heading`.
Result<std::string> write_ur_text_pdf(const UrDocumentSource& s, std::string_view heading, std::string_view tmpl);
Result<std::string> write_ur_text_docx(const UrDocumentSource& s, std::string_view heading, std::string_view tmpl);
Result<std::string> write_ur_register_table_pdf(const UrDocumentSource& s);
Result<std::string> write_ur_register_table_docx(const UrDocumentSource& s);
Result<std::string> write_ur_register_xlsx(const UrDocumentSource& s);

// One export type of the single-document command.
struct UrExportType {
    std::string_view id;
    std::string_view file_name;
    Result<std::string> (*write)(const UrDocumentSource&);
};
// The type of that exact id, or none.
const UrExportType* find_ur_export_type(std::string_view id);
// The package entries, in package order ("manifest.json" not included).
const std::vector<UrExportType>& ur_package_types();

// The preview page with the matter's evaluation.
UrPreview build_ur_preview_html(const UrDocumentSource& s);

}  // namespace tb::undertakings
