#pragma once
// Where a matter's declarations are written and under which names:
// "statutory-declarations_<title slug>_<matter id>" in the export folder,
// "Letter_<title>_<YYYYMMDD>.docx" and ".pdf" inside it.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace tb::declarations {

// "statutory-declarations_" + the first 40 characters of the title with
// everything but letters and digits made "_" + "_" + the matter id.
std::string sda_output_folder_name(std::string_view matter_title, std::string_view matter_id);

// "Letter_<title>_<YYYYMMDD>" (no extension).
std::string sda_file_stem(std::string_view title, std::chrono::year_month_day day);

struct DeclarationFiles {
    std::filesystem::path docx;
    std::filesystem::path pdf;
};
// The pair of names for a new declaration in `folder` (the template tools'
// shared rule): the plain stem when neither file exists, else "<stem> (2)", "<stem> (3)", ... the first pair
// that is free. An earlier declaration of the same title on the same day
// keeps its own files.
DeclarationFiles sda_free_file_names(const std::filesystem::path& folder, std::string_view title,
                                     std::chrono::year_month_day day);

}  // namespace tb::declarations
