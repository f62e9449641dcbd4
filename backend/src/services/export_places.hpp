#pragma once
// Where exports may go. An export folder (the firm's in the settings, or a
// tool's own in its settings row) is where the firm's files go out, never a
// place the program keeps as its own: not the data folder nor anything in it
// (a file written there passes for the program's, and goes into every
// backup), nor the vault's copies and backups, nor one of the program's own
// files. The folder is judged when it is saved, by the core's settings and by
// every tool's, and again when an export is about to write into it, for a
// folder stored before the rule. The default export folder stands wherever
// the profile folder lies (a test's, a browser check's, lies inside its data
// folder), and so does the data folder's "exports", which an export takes of
// its own choosing when the folder named is no full path.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/exports_folder.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/template_records.hpp"

namespace tb::exports {

// The check of `folder` (trimmed) as an export folder, beside the places the
// settings `s` name: Validation "Export folder cannot be used: <folder> is
// inside the program's data folder", "... is one of the program's own files"
// or "... is in the data-safety vault's copies or backups", each followed by
// `change_it` (empty for a save: the user is changing it there). Blank text,
// text that is no path, a folder that is no full path (left to the save's own
// check, which says so) and the default export folder pass.
Result<void> check_export_folder_place(const settings::AppSettings& s, const std::filesystem::path& data_dir,
                                       std::string_view folder, std::string_view change_it = {});

// A tool's settings save, for the tool's own export folder as sent: refused as
// check_export_folder_place refuses it, beside the firm's stored settings.
// A folder unchanged from the one stored (as the tool's plugin publishes it)
// is left as it was: an export refuses it while it stands.
Result<void> check_tool_export_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                      std::string_view tool_id, const std::optional<std::string>& folder);

// The export folder `usable_exports_folder(s, own)` gives an export, refused
// when it lies in one of the program's own places, with the words of
// check_export_folder_place and where to change it: "Choose another export
// folder in Settings." for the firm's folder, "Choose another export folder
// in this tool's settings." for a tool's own. Nothing is made.
Result<std::filesystem::path> checked_exports_folder(const settings::AppSettings& s,
                                                     const std::filesystem::path& data_dir,
                                                     const std::optional<std::string>& own = std::nullopt);

// The same for the folder a tool's document settings chose
// (`DocSettingsBase::output_folder`).
Result<void> check_document_folder(const templates::DocSettingsBase& d, const std::filesystem::path& data_dir);

// The matter's folder in that folder (docgen::tool_exports_dir), made once
// check_document_folder passes it.
Result<std::filesystem::path> document_exports_dir(const templates::DocSettingsBase& d,
                                                   const std::filesystem::path& data_dir, std::string_view matter_id,
                                                   std::string_view matter_title, std::string_view prefix);

// The folder every export of the core and the tools writes into: the folder
// checked_exports_folder gives (a choice that is no full path gives the data
// folder's "exports" instead), created with its parents. The refusals of
// checked_exports_folder; Io when it cannot be made.
Result<std::string> service_exports_folder(const settings::AppSettings& s, const std::filesystem::path& data_dir,
                                           const std::optional<std::string>& own = std::nullopt);

}  // namespace tb::exports
