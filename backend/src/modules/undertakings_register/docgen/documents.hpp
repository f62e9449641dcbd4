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
#include "records/templates/template_records.hpp"

namespace tb::undertakings {

// What the register's documents and preview are written from besides the
// matter: the firm's name, address, contact, colour and letterhead footer
// (the part every tool's documents read), the register's settings whole
// (the disclaimer and the five texts), and the folder its exports go to.
struct UrExportContext : templates::DocSettings<UrSettings> {
    // The firm's, else the register's own, else the default; judged and made
    // for an export; for the preview, as the settings choose it, made when
    // missing and never refused.
    std::string exports_folder;
};

// Everything one export is written from.
struct UrDocumentSource {
    UrMatterDetail detail;
    UrExportContext ctx;
    std::string title;
    std::optional<std::string> reference;
};

// "<disclaimer> | Catalog 2026.1 | <letterhead footer>".
std::string ur_footer_line(const UrDocumentSource& s);

// A text document under `heading`: the firm, the matter line, `body` (the
// template already filled) line by line, and the closing line.
Result<std::string> write_ur_text_pdf(const UrDocumentSource& s, std::string_view heading, std::string_view body);
Result<std::string> write_ur_text_docx(const UrDocumentSource& s, std::string_view heading, std::string_view body);
// The register text: the settings' register template filled, under
// "Undertakings Register".
Result<std::string> write_ur_register_pdf(const UrDocumentSource& s);
Result<std::string> write_ur_register_docx(const UrDocumentSource& s);
// A letter: `tmpl` filled, under `heading`.
Result<std::string> write_ur_letter_pdf(const UrDocumentSource& s, std::string_view tmpl, std::string_view heading);
Result<std::string> write_ur_letter_docx(const UrDocumentSource& s, std::string_view tmpl, std::string_view heading);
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
