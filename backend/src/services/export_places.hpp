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
// folder).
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

// The one rule for an export folder as it is stored, applied when a settings
// save changes it and again when an export is about to write into it, so
// that what is stored is what an export uses and the two never drift apart.
// Blank text (nothing, or only spaces) names no folder and passes: the next
// in line is used (the tool's own, then the default). Otherwise Validation,
// each followed by `change_it` (empty for a save: the user is changing it
// there):
//   "Export folder cannot be used: it contains a control character" (a NUL
//     would make the system write at the text before it);
//   "Export folder cannot be used: \" x\" begins or ends with a space"
//     (trimmed it would be another folder than the one shown);
//   "Export folder must be a full path (from the root of a disk): x" (it
//     would land wherever the program was started);
//   "Export folder cannot be used: <folder> is inside the program's data
//     folder", "... is one of the program's own files" or "... is in the
//     data-safety vault's copies or backups", beside the places the
//     settings `s` name. The default export folder passes wherever it lies.
Result<void> check_export_folder(const settings::AppSettings& s, const std::filesystem::path& data_dir,
                                 std::string_view folder, std::string_view change_it = {});

// The firm's settings save: the export folder of `incoming`, when it differs
// from the one `stored`, passes check_export_folder (beside the vault the
// settings sent name: they may move it too) and is made, or can be, a folder
// (Validation "Export folder cannot be used: <folder>: <reason>"). An
// unchanged folder (stored before the rule) is left as it was: an export
// refuses it while it stands, saying where to change it.
Result<void> check_firm_export_folder(const settings::AppSettings& incoming, const settings::AppSettings& stored,
                                      const std::filesystem::path& data_dir);

// A tool's settings save, for the tool's own export folder as sent: refused
// as check_export_folder refuses it, beside the firm's stored settings. A
// folder unchanged from the one stored (as the tool's plugin publishes it)
// is left as it was, as the firm's is.
Result<void> check_tool_export_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                      std::string_view tool_id, const std::optional<std::string>& folder);

// The export folder an export writes into: the firm's when it is not blank,
// else the tool's own `own` when that is not blank, else the default, each
// as stored. The one chosen is refused as check_export_folder refuses it,
// followed by where to change it: "Choose another export folder in
// Settings." for the firm's folder, "Choose another export folder in this
// tool's settings." for a tool's own. A folder that cannot be used never
// gives way to another: the export is refused, and nothing is made.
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
// checked_exports_folder gives, created with its parents. The refusals of
// checked_exports_folder; Io when it cannot be made.
Result<std::string> service_exports_folder(const settings::AppSettings& s, const std::filesystem::path& data_dir,
                                           const std::optional<std::string>& own = std::nullopt);

}  // namespace tb::exports
