#include "services/docgen/export_footer.hpp"

#include <cstdio>

#include "services/docgen/docx_build.hpp"

namespace tb::docgen {

std::string export_footer_text(std::string_view tool, std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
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

void add_pdf_export_footer(PdfReport& report, std::string_view tool) {
    report.flow.push_back({export_footer_text(tool), 8, false, true});
    report.flow.push_back({std::string(kExportDisclaimer), 8, false, true});
}

Result<std::string> add_docx_export_footer(std::string_view docx, std::string_view tool) {
    return append_docx_paragraphs(docx, {{export_footer_text(tool), 16, false, true},
                                         {std::string(kExportDisclaimer), 16, false, true}});
}

}  // namespace tb::docgen
