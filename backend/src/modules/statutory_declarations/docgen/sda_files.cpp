/*
 * Composes the folder name and file stem from cleaned titles, then looks in the folder for a Word
 * and PDF pair that is not taken. It only checks for files and creates none, so a returned pair is
 * not reserved.
 */
#include "modules/statutory_declarations/docgen/sda_files.hpp"

#include <cstdio>

#include "base/file_names.hpp"

namespace tb::declarations {

std::string sda_output_folder_name(std::string_view matter_title, std::string_view matter_id) {
    return "statutory-declarations_" + files::folder_safe_name(matter_title, 40) + "_" + std::string(matter_id);
}

std::string sda_file_stem(std::string_view title, std::chrono::year_month_day day) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return "Letter_" + files::folder_safe_name(title) + "_" + date;
}

DeclarationFiles sda_free_file_names(const std::filesystem::path& folder, std::string_view title,
                                     std::chrono::year_month_day day) {
    const std::string stem = sda_file_stem(title, day);
    // Both names carry the same n, and one existing file rules out the pair: if only the PDF
    // exists for n = 1, the Word file moves on to n = 2 as well.
    for (int n = 1;; ++n) {
        DeclarationFiles f{folder / files::numbered_file_name(stem + ".docx", n),
                           folder / files::numbered_file_name(stem + ".pdf", n)};
        std::error_code e1, e2;
        if (!std::filesystem::exists(f.docx, e1) && !std::filesystem::exists(f.pdf, e2)) return f;
    }
}

}  // namespace tb::declarations
