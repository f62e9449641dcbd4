#pragma once
// The one rule for every folder a setting keeps: the firm's and each tool's
// export folder, the data-safety vault and the sync folder. The same rule
// judges the folder when a save stores it and again when the program is
// about to write into it (for a folder an older build stored), so that what
// is stored is what is used and nothing is ever written anywhere else:
//
// - The text is used without the white space at its ends (spaces, U+00A0 and
//   the other Unicode spaces); text of nothing but white space names no
//   folder (the next in line, or the default, is used). A save stores the
//   folder so trimmed.
// - A folder holding a control character (a NUL would make the system write
//   at the text before it; tabs and line breaks included, C1 controls too),
//   a line or paragraph separator, or a mark or override that turns the text
//   around (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069: the
//   folder shown would not be the folder written to) is refused.
// - A folder that is not a full path: an export folder stands for "exports"
//   in the data folder; the vault and the sync folder are refused (they
//   would land wherever the program was started).
// - The program's own places are refused: the data folder and what lies in
//   it (for an export folder, its "exports" and what lies in that excepted),
//   the program's own files, the vault's copies and backups and the export
//   folder's backups.
// Every refusal is Validation, in words naming the setting and the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "services/output_files.hpp"

namespace tb::folders {

// Which setting a folder is.
enum class Setting { export_folder, vault, sync };

// "Export folder", "Data safety folder", "Sync folder".
std::string_view label(Setting setting);

// The folder a setting's stored text names, as it is used: trimmed of white
// space at both ends; none when nothing else is left (or nothing is stored).
std::optional<std::string> setting_text(const std::optional<std::string>& stored);

// What a folder that is not a full path means.
enum class Relative {
    as_the_setting_says,  // an export folder: "exports" in the data folder; the vault, the sync folder: refused
    refused,              // refused for any setting (a tool whose folder must be a full path)
};

// What a folder is judged beside.
struct Judged {
    // The program's own places, one set for each settings document in play
    // (a save judges the folder beside the places of the settings stored and
    // of those it stores), as data_safety::program_folders gives them.
    std::vector<files::ProgramFolders> places;
    // The setting's own default folder, which passes wherever it lies (a
    // profile folder inside the data folder puts it there).
    std::filesystem::path default_folder;
    // Where to change a folder refused at its use ("" at a save).
    std::string then;
    Relative relative = Relative::as_the_setting_says;
};

// The folder the setting's `stored` text names, judged by the rule: none
// when it names no folder; otherwise the folder to write into, or the
// refusal followed by `then`. With Relative::refused, a relative folder is
// answered as it is (trimmed) for the caller's own refusal.
Result<std::optional<std::filesystem::path>> folder_in_use(Setting setting, const std::optional<std::string>& stored,
                                                           const std::filesystem::path& data_dir,
                                                           const Judged& beside);

}  // namespace tb::folders
