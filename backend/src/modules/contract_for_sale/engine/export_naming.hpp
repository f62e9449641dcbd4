#pragma once
// Where a contract export is written. The path comes from the page's save
// location, else from the firm's export folder; a file name typed on the page
// is reduced to a plain name; and a file is never put in the root of the
// file system.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "services/output_files.hpp"

namespace tb::cfs {

// The six export types, in the order the export screen offers them.
inline constexpr std::string_view kExportTypes[] = {"contract_pdf",     "contract_docx",    "searches_pdf",
                                                     "searches_docx",    "requisitions_pdf", "requisitions_docx"};
bool is_known_export_type(std::string_view export_type);
// Contract exports are held back while the contract has errors.
bool is_contract_export(std::string_view export_type);

// "<prefix>_<address part>.<extension>": "Contract", "Searches_Summary",
// "Requisitions" (else "Document"); the address with every character that is
// not a letter or digit (of any script) as "_", cut to 40 characters.
std::string default_export_file_name(std::string_view export_type, std::string_view property_address);

// Whether the output path leaves the folder to the export folder (it is
// empty or relative), so the caller must name that folder.
bool export_path_needs_folder(std::string_view output_path);

// The checks of files::check_output_path for an output path given (a blank
// one passes), made on the file when the path names one (it ends in ".pdf",
// ".docx" or ".zip") and on the folder to write into otherwise. An existing
// folder is refused ("<path> is a folder; give a file name") unless
// `into_folder`, for an export that names its file itself.
Result<void> check_export_output_path(const files::ProgramFolders& places, std::string_view output_path,
                                      bool into_folder);

// The full path to write:
// - the file name is the page's name reduced to a plain name, or the default
//   name when none is given or nothing usable is left of it;
// - an empty output path means the export folder; a relative one lies inside it;
// - an output path ending in a separator is a folder, one ending in ".pdf",
//   ".docx" or ".zip" is the file itself, anything else a folder;
// - a path directly in the root of the file system is refused.
Result<std::string> resolve_export_path(std::string_view output_path, const std::optional<std::string>& file_name,
                                        const std::string& default_name, const std::filesystem::path& export_folder);

}  // namespace tb::cfs
