/*
 * Writes the closing lines of an exported report. One list, made from the tool's rule, feeds both
 * the PDF and the Word writer, so both close in the same form, and an empty list leaves either
 * report as it was.
 */
#include "services/docgen/export_footer.hpp"

#include <cstdio>

#include "services/docgen/docx_build.hpp"

namespace tb::docgen {

std::string export_footer_text(std::string_view tool, std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    // Splits the instant into a UTC day and the time since its midnight. Flooring cuts the seconds
    // off, so 09:05:59 prints as 09:05.
    auto day = floor<days>(at);
    year_month_day ymd{day};
    hh_mm_ss hms{floor<minutes>(at - day)};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u %02d:%02d UTC", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()));
    static constexpr std::string_view kDot = " \xC2\xB7 ";
    std::string out = "Exported from Tollbrae";
    out += kDot;
    out += "tool: ";
    out += tool;
    out += kDot;
    out += "v";
    out += kAppVersion;
    out += kDot;
    out += stamp;
    return out;
}

std::string export_footer_text(std::string_view tool) {
    return export_footer_text(tool, std::chrono::system_clock::now());
}

std::vector<std::string> export_footer_lines(const ReportFooter& rule) {
    if (rule.footer == ExportFooter::none) return {};
    return {export_footer_text(rule.tool), std::string(kExportDisclaimer)};
}

void add_pdf_export_footer(PdfReport& report, const ReportFooter& rule) {
    for (auto& line : export_footer_lines(rule)) report.flow.push_back({std::move(line), 8, false, true});
}

Result<std::string> add_docx_export_footer(std::string_view docx, const ReportFooter& rule) {
    std::vector<DocxParagraph> lines;
    // Word counts font sizes in half-points, so 16 here matches the 8 of the PDF lines.
    for (auto& line : export_footer_lines(rule)) lines.push_back({std::move(line), 16, false, true});
    // Answered before append_docx_paragraphs is called, so with no lines to add the bytes are
    // copied without being read as a document.
    if (lines.empty()) return std::string(docx);
    return append_docx_paragraphs(docx, lines);
}

}  // namespace tb::docgen
