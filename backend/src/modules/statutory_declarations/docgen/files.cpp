/*
 * Builds folder and file names for declarations by handing the work to the shared docgen helpers,
 * adding the tool id or the "Letter" prefix and a compact date. The stem function passes an empty
 * folder, while the free-name function passes the real one and puts both extensions on the one
 * stem it gets back.
 */
#include "modules/statutory_declarations/docgen/files.hpp"

#include <cstdio>

#include "modules/statutory_declarations/tool_id.hpp"
#include "services/tool_exports.hpp"

namespace tb::declarations {

namespace {

std::string yyyymmdd(std::chrono::year_month_day day) {
    char date[16];
    // 5 March 2024 gives "20240305": zero padding keeps the parts at fixed places.
    std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return date;
}

}  // namespace

std::string sda_output_folder_name(std::string_view matter_title, std::string_view matter_id) {
    return docgen::tool_folder_name(kToolId, matter_title, matter_id);
}

std::string sda_file_stem(std::string_view title, std::chrono::year_month_day day) {
    return docgen::unique_document_stem({}, "Letter", title, yyyymmdd(day), {});
}

DeclarationFiles sda_free_file_names(const std::filesystem::path& folder, std::string_view title,
                                     std::chrono::year_month_day day) {
    const std::string stem = docgen::unique_document_stem(folder, "Letter", title, yyyymmdd(day));
    return {folder / (stem + ".docx"), folder / (stem + ".pdf")};
}

}  // namespace tb::declarations
