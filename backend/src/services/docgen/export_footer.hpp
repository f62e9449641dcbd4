#pragma once
// The two closing lines of an exported report: where it came from, and that
// it is no legal advice. Whether a tool's reports carry them is the tool's
// own rule, given here so that every writer of its reports follows it.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::docgen {

inline constexpr std::string_view kAppVersion = "1.0.2";
inline constexpr std::string_view kExportDisclaimer =
    "Practice tool only \xE2\x80\x94 not legal advice. Solicitor review required before issue or filing.";

// How a tool's reports close: with the export line and the disclaimer, or,
// for a tool whose papers close with lines of their own (their disclaimer,
// the rules they were worked under), with nothing more.
enum class ExportFooter { export_line, none };

// A tool's rule, declared once beside its writers: the PDF, the Word file and
// the workbook of one tool pass the same rule, so they never disagree.
struct ReportFooter {
    // The tool's id as the tool list knows it, the same in every
    // installation whatever the screens call the tool.
    std::string_view tool;
    ExportFooter footer = ExportFooter::export_line;
};

// "Exported from Tollbrae · tool: <tool> · v1.0.2 · 2025-03-04 09:05 UTC".
std::string export_footer_text(std::string_view tool);
std::string export_footer_text(std::string_view tool, std::chrono::system_clock::time_point at);

// The lines the rule closes a report with, in order: the export line and the
// disclaimer, or none.
std::vector<std::string> export_footer_lines(const ReportFooter& rule);

// Appends the rule's lines, 8 pt italic, to the report.
void add_pdf_export_footer(PdfReport& report, const ReportFooter& rule);

// Appends the rule's lines as body paragraphs (one italic 8 pt run each) to
// the end of a DOCX report; with none the document is answered unchanged.
// Errors: Archive, Other.
Result<std::string> add_docx_export_footer(std::string_view docx, const ReportFooter& rule);

}  // namespace tb::docgen
