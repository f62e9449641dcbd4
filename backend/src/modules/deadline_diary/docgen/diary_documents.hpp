#pragma once
// The diary's documents for one matter: the three firm-editable letters
// (summary report, chase letter, critical path report) as PDF and Word, the
// deadlines workbook, the case diary calendar, the HTML preview, and the
// export types that name them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "modules/deadline_diary/records/diary_detail.hpp"
#include "modules/deadline_diary/records/diary_settings.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

inline constexpr const char* kCatalogVersion = "2026.1";

// The firm-wide side of an export: letterhead, brand colour, folder.
struct DiaryExportContext {
    std::string firm_name;
    std::string primary_color;
    std::string letterhead_footer;
    // Absolute and made for an export; for the preview, which writes
    // nothing, as the settings choose it, neither judged nor made.
    std::string exports_folder;
};

// Everything one matter's documents are made from.
struct DiaryDocSource {
    DdMatterDetail detail;
    DdSettings settings;
    DiaryExportContext ctx;
    std::string title;
    std::optional<std::string> reference;
};

// The eight placeholders filled in order, each over the text the one before
// produced; any other "{{…}}" stays.
std::string render_dd_template(std::string_view tmpl, const DdMatterDetail& detail, const DdSettings& settings,
                               const std::optional<std::string>& matter_reference, const std::string& matter_title);

// "- <title> [<status>] — <due or "no due date">", one per deadline.
std::vector<std::string> render_deadlines_summary_lines(const std::vector<Deadline>& deadlines);
// The preview's table rows; every value escaped.
std::vector<std::string> render_preview_deadline_rows(const std::vector<Deadline>& deadlines);

Result<std::string> write_diary_pdf(const DiaryDocSource& s, std::string_view heading, std::string_view body);
Result<std::string> write_diary_docx(const DiaryDocSource& s, std::string_view heading, std::string_view body);
// The sheet "Deadlines"; Other with the workbook library's message.
Result<std::string> write_deadlines_workbook(const DdMatterDetail& detail, const std::string& matter_title);

// The file an export is written as: the stem of its base type (the type
// without its "_pdf" or "_docx" form) and the extension; "Export" for a
// base the diary does not know.
std::string diary_export_file_name(std::string_view base_type, std::string_view extension);

struct DiaryExportType {
    std::string_view id;
    std::string file_name;
    Result<std::string> (*write)(const DiaryDocSource&);
};
// The type of that exact id, or none.
const DiaryExportType* find_diary_export_type(std::string_view id);
// The six documents of the package, in package order.
std::vector<const DiaryExportType*> diary_package_types();

struct DiaryPreview {
    std::string html;
    DiaryStats stats;
};
TB_JSON_RECORD(DiaryPreview)

// The page; a brand colour that is not "#rrggbb" gives the default navy, so
// a stored value can never break out of the style sheet.
std::string render_diary_preview_html(const DiaryDocSource& s);

}  // namespace tb::diary
