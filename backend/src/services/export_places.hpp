#pragma once
// Where exports may go. An export folder (the firm's in the settings, or a
// tool's own in its settings row) is held to the one rule of every folder a
// setting keeps (services/folder_rule.hpp): used trimmed, blank for none, a
// relative one standing for "exports" in the data folder, and never a place
// the program keeps as its own (the data folder and what lies in it, its
// "exports" excepted, nor the vault's copies and backups, nor one of the
// program's own files). The folder is judged when it is saved, by the core's
// settings and by every tool's, and again when an export is about to write
// into it, for a folder stored before the rule. The default export folder
// stands wherever the profile folder lies (a test's, a browser check's, lies
// inside its data folder).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/exports_folder.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/template_records.hpp"
#include "services/folder_rule.hpp"

namespace tb::exports {

// The firm's settings save: the export folder of `incoming` is kept as
// typed (used trimmed, none when blank). When it differs from the one `stored` it passes the
// rule (folders::folder_in_use), beside the places of the settings sent
// (they may move the vault too), and is made, or can be, a folder
// (Validation "Export folder cannot be used: <folder>: <reason>"). An
// unchanged folder (stored before the rule) is left as it was: an export
// refuses it while it stands, saying where to change it.
Result<void> check_firm_export_folder(settings::AppSettings& incoming, const settings::AppSettings& stored,
                                      const std::filesystem::path& data_dir);

// How a tool keeps the text of its own export folder: trimmed (none when
// blank), or exactly as the caller sent it (an empty text stays an empty
// text) for a tool whose settings store the folder unchanged; either way it
// is used trimmed, a blank one standing for none.
enum class FolderText { trimmed, as_sent };

// A tool's settings save, for the tool's own export folder as sent: kept as
// `text` says, and refused as the rule refuses it, beside the firm's stored
// settings. A folder unchanged from the one stored (as the tool's plugin
// publishes it) is left as it was, as the firm's is.
Result<void> check_tool_export_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                      std::string_view tool_id, std::optional<std::string>& folder,
                                      FolderText text = FolderText::trimmed);

// The export folder an export writes into: the firm's when it is not blank,
// else the tool's own `own` when that is not blank, else the default, each
// as the rule uses it (a relative folder stands for "exports" in the data
// folder, unless `relative` says the caller refuses it: it is then answered
// as it is). The one chosen is refused as the rule refuses it, followed by
// where to change it: "Choose another export folder in
// Settings." for the firm's folder, "Choose another export folder in this
// tool's settings." for a tool's own. A folder that cannot be used never
// gives way to another: the export is refused, and nothing is made.
Result<std::filesystem::path> checked_exports_folder(
    const settings::AppSettings& s, const std::filesystem::path& data_dir,
    const std::optional<std::string>& own = std::nullopt,
    folders::Relative relative = folders::Relative::as_the_setting_says);

// The same for the folder a tool's document settings chose (the firm's
// export folder and the tool's own kept in `DocSettingsBase`).
Result<std::filesystem::path> checked_document_folder(const templates::DocSettingsBase& d,
                                                      const std::filesystem::path& data_dir);
Result<void> check_document_folder(const templates::DocSettingsBase& d, const std::filesystem::path& data_dir);

// The matter's folder in that folder (docgen::tool_exports_dir), made once
// checked_document_folder passes it.
Result<std::filesystem::path> document_exports_dir(const templates::DocSettingsBase& d,
                                                   const std::filesystem::path& data_dir, std::string_view matter_id,
                                                   std::string_view matter_title, std::string_view prefix);

// The folder every export of the core and the tools writes into: the folder
// checked_exports_folder gives, created with its parents. The refusals of
// checked_exports_folder; Io when it cannot be made.
Result<std::string> service_exports_folder(const settings::AppSettings& s, const std::filesystem::path& data_dir,
                                           const std::optional<std::string>& own = std::nullopt);

// What a command does with the export folder. An export writes into it, so
// the folder is judged and made first (service_exports_folder). A preview or
// a context read writes nothing there: it takes the folder as the settings
// choose it (usable_exports_folder), never judged and never refused, so a
// folder an export cannot use never keeps the page from showing; `shown`
// leaves a missing folder missing, `shown_and_made` makes it with its
// parents, a failure passed over (the export that writes there reports it).
enum class FolderUse { written, shown, shown_and_made };

// The folder as `use` takes it, as text: the refusals of
// service_exports_folder for `written`; for the others never a failure, and
// empty when no folder can be worked out (no home folder for the default).
Result<std::string> exports_folder_for(FolderUse use, const settings::AppSettings& s,
                                       const std::filesystem::path& data_dir,
                                       const std::optional<std::string>& own = std::nullopt);

}  // namespace tb::exports
