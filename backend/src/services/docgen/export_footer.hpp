#pragma once
// The two closing lines of every exported report: where it came from, and
// that it is no legal advice.
#include <chrono>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::docgen {

inline constexpr std::string_view kAppVersion = "1.0.2";
inline constexpr std::string_view kExportDisclaimer =
    "Practice tool only \xE2\x80\x94 not legal advice. Solicitor review required before issue or filing.";

// "Exported from Tollbrae · tool: <tool> · v1.0.2 · 2025-03-04 09:05 UTC", where
// <tool> is the tool's id as the tool list knows it, the same in every
// installation whatever the screens call the tool.
std::string export_footer_text(std::string_view tool);
std::string export_footer_text(std::string_view tool, std::chrono::system_clock::time_point at);

// Appends the export line and the disclaimer, 8 pt italic, to the report.
void add_pdf_export_footer(PdfReport& report, std::string_view tool);

// Appends the export line and the disclaimer as body paragraphs (one italic
// 8 pt run each) to the end of a DOCX report. Errors: Archive, Other.
Result<std::string> add_docx_export_footer(std::string_view docx, std::string_view tool);

}  // namespace tb::docgen
