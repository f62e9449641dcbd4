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

// The firm, its letterhead and the register's own texts, read once for an
// export or the preview. The documents print the firm name, the disclaimer
// and the letterhead footer, and are written into `exports_folder`.
struct UrExportContext {
    std::string firm_name;
    std::string address_line1;
    std::optional<std::string> address_line2;  // none when the firm gives none
    std::string city;
    std::string county;
    std::string eircode;
    std::string phone;
    std::string email;
    std::string primary_color;
    std::string letterhead_footer;
    std::string disclaimer_text;
    std::string register_export_template;
    std::string chase_letter_template;
    std::string fulfilment_letter_template;
    std::string discharge_letter_template;
    std::string cover_letter_template;
    std::optional<std::string> export_folder_path;
    UrMode default_mode = UrMode::quick;
    bool restrict_register_by_profile = true;
    json::UtcDateTime updated_at;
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
